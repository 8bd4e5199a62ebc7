#pragma once
// The minimal standard generator (Park and Miller): multiplier 16807,
// modulus 2^31 - 1. The script generator and the 2D scene draw from it.
#include <cstdint>

#include "math/mRandomGenerator.h"

class MRandomLCG : public MRandomGenerator
{
public:
   /// Takes the next seed of the process-wide seed sequence, so generators
   /// made one after another start at different but repeatable states.
   MRandomLCG();
   explicit MRandomLCG(int32_t seed);

   void setSeed(int32_t seed) override { mState = seed; }
   int32_t randI() override;

   int32_t getState() const { return mState; }

   /// One Park-Miller step from a state; the generator's whole arithmetic.
   static int32_t step(int32_t state);
   /// One step of the seed sequence that default-constructed generators use.
   static uint32_t nextSequenceSeed(uint32_t previous);

private:
   int32_t mState;
};
