#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "math/mTextScan.h"

TEST(MathTextScan, ReadsLikeACScanOfFloats)
{
   const struct
   {
      const char* text;
      int count;
      std::array<float, 3> values;
   } cases[] = {
      {"1 2 3", 3, {1, 2, 3}},
      {"  -1.5\t2e2\n.25 99", 3, {-1.5f, 200, 0.25f}},
      {"1 2", 2, {1, 2, 7}},        // unread positions keep their value
      {"1-2+3", 3, {1, -2, 3}},     // blanks between numbers are optional
      {"1 x 3", 1, {1, 7, 7}},      // stops at the first non-number
      {"", 0, {7, 7, 7}},
      {"1e 2", 1, {1, 7, 7}},       // an exponent without digits is not part of the number
      {"0x10 1.", 2, {16, 1, 7}},
      {"1,5 2", 1, {1, 7, 7}},      // no locale: a comma is not a decimal point
      {"1e39 -1e39", 2, {INFINITY, -INFINITY, 7}},
   };
   for (const auto& c : cases)
   {
      std::array<float, 3> values{7, 7, 7};
      EXPECT_EQ(Math::scanFloats(c.text, values), c.count) << c.text;
      EXPECT_EQ(values, c.values) << c.text;
   }
   std::array<float, 1> one{};
   EXPECT_EQ(Math::scanFloats(nullptr, one), 0);
}

TEST(MathTextScan, ReadsWholeNumbers)
{
   std::array<int32_t, 4> values{};
   EXPECT_EQ(Math::scanInts("10 -20 +3 4.5", values), 4);
   EXPECT_EQ(values, (std::array<int32_t, 4>{10, -20, 3, 4}));
   values = {};
   EXPECT_EQ(Math::scanInts("5 - 6", values), 1);
}
