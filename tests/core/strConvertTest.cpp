#include <gtest/gtest.h>

#include <cmath>

#include "core/strConvert.h"

TEST(StrConvert, FloatParseFollowsCSemantics)
{
   struct Case
   {
      const char* text;
      double value;
   } cases[] = {
      {"1.5", 1.5}, {"  -2.25xyz", -2.25}, {"+3", 3.0}, {"abc", 0.0}, {"", 0.0},
      {"1e3", 1000.0}, {".5", 0.5}, {"0x10", 16.0}, {"--1", 0.0}, {"7.", 7.0},
   };
   for (const Case& c : cases)
      EXPECT_DOUBLE_EQ(StrConvert::toFloat(c.text), c.value) << c.text;
   EXPECT_TRUE(std::isinf(StrConvert::toFloat("1e999")));
}

TEST(StrConvert, IntParseWrapsLikeThe32BitRuntime)
{
   EXPECT_EQ(StrConvert::toInt(" 42abc"), 42);
   EXPECT_EQ(StrConvert::toInt("-17"), -17);
   EXPECT_EQ(StrConvert::toInt("3.7"), 3);
   EXPECT_EQ(StrConvert::toInt("x"), 0);
   EXPECT_EQ(StrConvert::toInt("4294967297"), 1);
}

TEST(StrConvert, BooleanParse)
{
   EXPECT_TRUE(StrConvert::toBool("TRUE"));
   EXPECT_TRUE(StrConvert::toBool("0.5"));
   EXPECT_FALSE(StrConvert::toBool("yes"));
   EXPECT_FALSE(StrConvert::toBool("0"));
   EXPECT_FALSE(StrConvert::toBool(""));
}

TEST(StrConvert, FormattingUsesTheCDecimalPoint)
{
   EXPECT_EQ(StrConvert::fromFloat(0.5), "0.5");
   EXPECT_EQ(StrConvert::formatString("%f", 1.0), "1.000000");
   EXPECT_EQ(StrConvert::formatString("%4.1f", 59.94), "59.9");
   char small[4];
   EXPECT_EQ(StrConvert::format(small, sizeof(small), "%d", 123456), 3);
   EXPECT_STREQ(small, "123");
}
