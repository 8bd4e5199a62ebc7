/*
 * Pins the integer generator's output for chosen seeds, including the states at the edge of its
 * two multiplication paths, a long run from seed 1, the seed chain used by default-constructed
 * generators, and how randF scales a draw.
 */
#include <gtest/gtest.h>

#include <vector>

#include "math/mRandomLCG.h"

namespace
{
std::vector<int32_t> draws(MRandomLCG& generator, size_t count)
{
   std::vector<int32_t> values;
   for (size_t i = 0; i < count; ++i)
      values.push_back(generator.randI());
   return values;
}
} // namespace

TEST(MRandomLCG, DrawsTheMinimalStandardSequence)
{
   struct Case
   {
      int32_t seed;
      std::vector<int32_t> expected;
   } cases[] = {
      {1, {16807, 282475249, 1622650073}},
      {29377, {493739239, 398577865, 896682062}},
      // Negative states wrap the 32-bit product and keep the remainder's sign.
      {-5, {-84035, -1412376245, 476695277, 1703517229}},
      {0, {0, 0}},
      {127773, {2147480811}},         // the largest state multiplied directly
      {127774, {13971}},              // the smallest through Schrage's form
      {2147483646, {2147466840}},
      {2147483647, {2147483647}},     // Schrage's zero result wraps to the modulus
   };
   for (const Case& c : cases)
   {
      MRandomLCG generator(c.seed);
      EXPECT_EQ(draws(generator, c.expected.size()), c.expected) << "seed " << c.seed;
   }
}

TEST(MRandomLCG, TenThousandthDrawFromOneIsThePublishedCheckValue)
{
   MRandomLCG generator(1);
   int32_t value = 0;
   for (int i = 0; i < 10000; ++i)
      value = generator.randI();
   EXPECT_EQ(value, 1043618065);
}

TEST(MRandomLCG, UnseededGeneratorsFollowTheSeedSequence)
{
   EXPECT_EQ(MRandomLCG::nextSequenceSeed(29377), 15336u);
   EXPECT_EQ(MRandomLCG::nextSequenceSeed(15336), 2525u);
   EXPECT_EQ(MRandomLCG::nextSequenceSeed(2525), 22453u);

   // Two generators built in a row without seeds: the second starts from nextSequenceSeed of the
   // first's state, and its state is at most 0x7FFF.
   MRandomLCG first;
   MRandomLCG second;
   EXPECT_EQ(static_cast<uint32_t>(second.getState()),
             MRandomLCG::nextSequenceSeed(static_cast<uint32_t>(first.getState())));
   EXPECT_LE(second.getState(), 0x7FFF);
}

TEST(MRandomLCG, RandFScalesTheDrawByTwoToTheMinus31)
{
   MRandomLCG generator(1);
   EXPECT_EQ(generator.randF(), 16807.0f / 2147483648.0f);
   // The largest draws round up to exactly 1.
   generator.setSeed(2147483647);
   EXPECT_EQ(generator.randF(), 1.0f);
}
