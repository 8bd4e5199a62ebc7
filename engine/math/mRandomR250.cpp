#include "math/mRandomR250.h"

#include "math/mRandomLCG.h"

MRandomR250::MRandomR250(int32_t seed)
{
   setSeed(seed);
}

void MRandomR250::setSeed(int32_t seed)
{
   mSeed = seed;
   mIndex = 0;

   int32_t state = seed;
   for (uint32_t& word : mBuffer)
   {
      state = MRandomLCG::step(state);
      word = static_cast<uint32_t>(state);
   }
   // The minimal standard generator only fills 31 bits; a second pass
   // decides the top bits.
   for (uint32_t& word : mBuffer)
   {
      state = MRandomLCG::step(state);
      if (static_cast<uint32_t>(state) > 0x40000000u)
         word |= 0x80000000u;
   }
   // A diagonal of 32 words with one leading bit each makes the words
   // linearly independent, so the register can never fall into a short cycle.
   for (uint32_t k = 0; k < 32; ++k)
   {
      uint32_t& word = mBuffer[3 + 7 * k];
      word = (word & (0xFFFFFFFFu >> k)) | (0x80000000u >> k);
   }
}

int32_t MRandomR250::randI()
{
   size_t j = mIndex < 147 ? mIndex + 103 : mIndex - 147;
   mBuffer[mIndex] ^= mBuffer[j];
   auto result = static_cast<int32_t>(mBuffer[mIndex] >> 1);
   if (++mIndex == kWords)
      mIndex = 0;
   return result;
}
