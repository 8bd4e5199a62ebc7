#include "math/mRandomLCG.h"

namespace
{
constexpr int32_t kMultiplier = 16807;
constexpr int32_t kModulus = 2147483647; // 2^31 - 1
constexpr int32_t kQuotient = 127773;    // modulus / multiplier
constexpr int32_t kRemainder = 2836;     // modulus % multiplier

// Where the seed sequence starts at program start.
uint32_t gSeedSequence = 29377;
} // namespace

int32_t MRandomLCG::step(int32_t state)
{
   if (state <= kQuotient)
   {
      // No overflow for 0..127773; smaller (negative) states wrap like the
      // 32-bit product they always were, and the remainder keeps the sign.
      auto product = static_cast<int32_t>(static_cast<int64_t>(state) * kMultiplier);
      return product % kModulus;
   }
   // Schrage's decomposition keeps the product inside 32 bits.
   int32_t next = (state % kQuotient) * kMultiplier - (state / kQuotient) * kRemainder;
   if (next <= 0)
      next += kModulus;
   return next;
}

uint32_t MRandomLCG::nextSequenceSeed(uint32_t previous)
{
   return ((previous * 22695477u + 1u) >> 16) & 0x7FFFu;
}

MRandomLCG::MRandomLCG()
{
   gSeedSequence = nextSequenceSeed(gSeedSequence);
   mState = static_cast<int32_t>(gSeedSequence);
}

MRandomLCG::MRandomLCG(int32_t seed) : mState(seed) {}

int32_t MRandomLCG::randI()
{
   mState = step(mState);
   return mState;
}
