#pragma once
// The interface of the engine's pseudo-random generators. Sequences must be
// identical on every machine and every run (journals replay them), so the
// generators are defined bit for bit and never use the C library's rand.
#include <cstdint>

class MRandomGenerator
{
public:
   /// 2^-31: maps a 31-bit draw onto [0, 1].
   static constexpr float kScale = 4.656613e-10f;

   virtual ~MRandomGenerator() = default;

   virtual void setSeed(int32_t seed) = 0;
   virtual int32_t randI() = 0;
   /// The next draw read as unsigned, times 2^-31. Draws of 31 bits give
   /// [0, 1]: the few largest round up to exactly 1.
   virtual float randF() { return static_cast<float>(static_cast<uint32_t>(randI())) * kScale; }
};
