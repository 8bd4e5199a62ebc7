/*
 * Checks the shift-register generator's words from fixed seeds, across the point where its index
 * wraps after 250 draws, that every word is non-negative, and that setSeed restarts the same
 * sequence.
 */
#include <gtest/gtest.h>

#include <vector>

#include "math/mRandomR250.h"

TEST(MRandomR250, DrawsTheShiftRegisterSequenceFromASeed)
{
   MRandomR250 generator(1);
   std::vector<int32_t> values;
   for (int i = 0; i < 300; ++i)
      values.push_back(generator.randI());
   EXPECT_EQ(values[0], 1265211465);
   EXPECT_EQ(values[1], 1102942504);
   EXPECT_EQ(values[2], 1422796899);
   EXPECT_EQ(values[3], 771759001);
   EXPECT_EQ(values[249], 664260393); // last word before the index wraps
   EXPECT_EQ(values[250], 8400);
   EXPECT_EQ(values[299], 1441639013);
   for (int32_t v : values)
      EXPECT_GE(v, 0);

   MRandomR250 other(12345);
   EXPECT_EQ(other.randI(), 1527253377);
   EXPECT_EQ(other.randI(), 1584689825);
   EXPECT_EQ(other.randI(), 2041530239);
}

TEST(MRandomR250, SetSeedRestartsTheSequence)
{
   MRandomR250 generator(7);
   int32_t first = generator.randI();
   generator.randI();
   // Reseeding with the same value must reset the whole register, so the draw after it repeats the
   // first one.
   generator.setSeed(7);
   EXPECT_EQ(generator.getSeed(), 7);
   EXPECT_EQ(generator.randI(), first);
}
