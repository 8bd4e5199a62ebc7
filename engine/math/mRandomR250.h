#pragma once
// Kirkpatrick and Stoll's R250 shift-register generator: 250 words combined
// by exclusive or, filled from the minimal standard generator.
#include <array>
#include <cstddef>
#include <cstdint>

#include "math/mRandomGenerator.h"

class MRandomR250 : public MRandomGenerator
{
public:
   explicit MRandomR250(int32_t seed);

   void setSeed(int32_t seed) override;
   /// 31-bit draws (never negative).
   int32_t randI() override;

   int32_t getSeed() const { return mSeed; }

private:
   static constexpr size_t kWords = 250;

   int32_t mSeed = 0;
   std::array<uint32_t, kWords> mBuffer{};
   size_t mIndex = 0;
};
