/*
 * Checks StrConvert's parsing and formatting against C runtime behaviour. toFloat, toInt and
 * toBool run on fixed strings, and format and formatString write into buffers. formatFloat and
 * formatInt are compared with snprintf over hand-picked edge values and large random samples. For
 * each float, matchesPrintf also checks that the number formatFloat reports for its text, and the
 * one integralTextValue works out, equal strtod of the printf text bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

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
   // A decimal exponent beyond the double range gives infinity, not an error.
   EXPECT_TRUE(std::isinf(StrConvert::toFloat("1e999")));
}

TEST(StrConvert, IntParseWrapsLikeThe32BitRuntime)
{
   EXPECT_EQ(StrConvert::toInt(" 42abc"), 42);
   EXPECT_EQ(StrConvert::toInt("-17"), -17);
   EXPECT_EQ(StrConvert::toInt("3.7"), 3);
   EXPECT_EQ(StrConvert::toInt("x"), 0);
   // 4294967297 is 2^32 + 1, so keeping the low 32 bits leaves 1.
   EXPECT_EQ(StrConvert::toInt("4294967297"), 1);
}

TEST(StrConvert, BooleanParse)
{
   EXPECT_TRUE(StrConvert::toBool("TRUE"));
   // A nonzero number counts as true and "TRUE" matches regardless of case, but other words such
   // as "yes" are false.
   EXPECT_TRUE(StrConvert::toBool("0.5"));
   EXPECT_FALSE(StrConvert::toBool("yes"));
   EXPECT_FALSE(StrConvert::toBool("0"));
   EXPECT_FALSE(StrConvert::toBool(""));
}

TEST(StrConvert, FormattingUsesTheCDecimalPoint)
{
   EXPECT_EQ(StrConvert::fromFloat(0.5), "0.5");
   EXPECT_EQ(StrConvert::formatString("%f", 1.0), "1.000000");
   // With a width of 4 and one decimal, 59.94 rounds to "59.9", which already fills the width, so
   // no padding is added.
   EXPECT_EQ(StrConvert::formatString("%4.1f", 59.94), "59.9");
   char small[4];
   // In a 4-byte buffer only three digits fit before the terminator, and format returns 3, the
   // count it wrote rather than the full length.
   EXPECT_EQ(StrConvert::format(small, sizeof(small), "%d", 123456), 3);
   EXPECT_STREQ(small, "123");
}

// ---- formatInt / formatFloat against the C runtime ------------------------------------

namespace
{
/// Checks formatFloat against snprintf("%g") for one value; describes the
/// first difference so a failure names the exact bits.
::testing::AssertionResult matchesPrintf(double value)
{
   char expected[64];
   const int expectedLength = std::snprintf(expected, sizeof(expected), "%g", value);
   char actual[32];
   // The nonzero fill makes a missing terminator show up as junk, and the failure message bounds
   // the read with strnlen to the 32-byte buffer.
   std::memset(actual, 0x7f, sizeof(actual));
   bool valueKnown = false;
   double textValue = 0.0;
   // When formatFloat sets valueKnown, textValue must be the exact double the text parses back to.
   const uint32_t length = StrConvert::formatFloat(actual, value, valueKnown, textValue);
   char bits[64];
   std::snprintf(bits, sizeof(bits), "%a", value);
   // The number given with the text is the one the text reads back as, and
   // so is the one worked out for integral values without the text.
   const double parsed = std::strtod(expected, nullptr);
   // Comparing bytes rather than with == makes 0 and -0 differ, and lets a NaN match only an
   // identical NaN.
   if (valueKnown && std::memcmp(&parsed, &textValue, sizeof(parsed)) != 0)
      return ::testing::AssertionFailure() << bits << ": text \"" << expected << "\" reads as " << parsed
                                           << ", formatFloat gave " << textValue;
   double integral = 0.0;
   // A value counts as integral only when finite, whole and below 2^53 in magnitude, so 1e16 is
   // whole but not integral here.
   const bool isIntegral = std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 0x1p53;
   if (StrConvert::integralTextValue(value, integral) != isIntegral)
      return ::testing::AssertionFailure() << bits << ": integralTextValue gave " << !isIntegral;
   if (isIntegral && std::memcmp(&parsed, &integral, sizeof(parsed)) != 0)
      return ::testing::AssertionFailure() << bits << ": text \"" << expected << "\" reads as " << parsed
                                           << ", integralTextValue gave " << integral;
   if (static_cast<int>(length) == expectedLength && std::strcmp(actual, expected) == 0)
      return ::testing::AssertionSuccess();
   std::snprintf(bits, sizeof(bits), "%a", value);
   return ::testing::AssertionFailure() << bits << ": printf \"" << expected << "\", formatFloat \""
                                        << std::string(actual, strnlen(actual, sizeof(actual))) << "\" (length "
                                        << length << ")";
}

::testing::AssertionResult matchesPrintf(int32_t value)
{
   char expected[16];
   const int expectedLength = std::snprintf(expected, sizeof(expected), "%d", value);
   char actual[16];
   // 16 bytes hold the longest case, "-2147483648", which is 11 characters plus the terminator.
   const uint32_t length = StrConvert::formatInt(actual, value);
   if (static_cast<int>(length) == expectedLength && std::strcmp(actual, expected) == 0)
      return ::testing::AssertionSuccess();
   return ::testing::AssertionFailure() << value << ": formatInt \"" << actual << "\"";
}

double fromBits(uint64_t bits)
{
   // Copying the bits with memcpy turns an arbitrary pattern, including NaN payloads, into a
   // double without breaking aliasing rules.
   double value;
   std::memcpy(&value, &bits, sizeof(value));
   return value;
}

float floatFromBits(uint32_t bits)
{
   float value;
   std::memcpy(&value, &bits, sizeof(value));
   return value;
}
} // namespace

TEST(StrConvert, FormatFloatMatchesPrintfOnTrickyValues)
{
   const double nan = std::numeric_limits<double>::quiet_NaN();
   const double inf = std::numeric_limits<double>::infinity();
   const double cases[] = {
      0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 7.0, 999999.0, -999999.0, 1000000.0, -1000000.0, 1000001.0, 1234567.0,
      123456789012.0, 2147483647.0, -2147483648.0, 4294967295.0,
      // ties on the sixth digit of integers: even stays, odd goes up
      1000005.0, 1000015.0, 1000025.0, 1234565.0, 1234575.0, 9999994.0, 9999995.0, 9999996.0, 99999950.0,
      999999500000.0, 999998500000.0,
      // ties and near-ties with a fraction
      999999.5, 999998.5, 123456.5, 123457.5, 999999.4999999999, 99999.95, 99999.94999999999, 0.5, 1.5, 2.5,
      // decimal fractions that are not exact in binary
      0.1, 0.2, 0.1 + 0.2, 1.0 / 3.0, 100.0 / 3.0, 2.0 / 3.0, 12345.65, 0.000123456, 3.14159265358979,
      -2.718281828, 0.3, 1.1, 59.94, 0.001, 0.0001, 0.00009999995, 0.000099999949, 1e-5, 1.5e-5, 1e-9,
      std::nextafter(1e-9, 0.0), 1e-10, 1e-300,
      // powers of ten and the integral range limits
      1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 9007199254740992.0, 9007199254740994.0,
      9223372036854775808.0, 18446744073709551616.0, std::nextafter(18446744073709551616.0, 0.0),
      4503599627370495.5, 4503599627370496.0, 999999999999999.9, 1e300, -1e300,
      // the edges of the format
      std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
      std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(), nan, -nan,
      std::copysign(nan, -1.0), inf, -inf, fromBits(0x7ff0000000000001ull), fromBits(0xfff8000000000123ull),
      // floats as the float console type widens them
      static_cast<double>(0.1f), static_cast<double>(1e-5f), static_cast<double>(16777217.0f),
      static_cast<double>(3.4028235e38f)};
   for (double value : cases)
      EXPECT_TRUE(matchesPrintf(value));
}

TEST(StrConvert, FormatFloatGivesTheShortFormsScriptsSee)
{
   // %g keeps six significant digits, so 1000001 and 999999.5 both round to "1e+06", and exponents
   // get at least two digits, as in "1e-05".
   struct Case
   {
      double value;
      const char* text;
   } cases[] = {
      {1000000.0, "1e+06"},         {1000001.0, "1e+06"},     {1234567.0, "1.23457e+06"}, {2147483647.0, "2.14748e+09"},
      {123456789012.0, "1.23457e+11"}, {-0.0, "-0"},          {0.25, "0.25"},             {999999.5, "1e+06"},
      {0.0001, "0.0001"},           {1e-5, "1e-05"},          {1e100, "1e+100"},          {-1.5, "-1.5"},
   };
   for (const Case& c : cases)
   {
      char text[32];
      const uint32_t length = StrConvert::formatFloat(text, c.value);
      EXPECT_STREQ(text, c.text);
      EXPECT_EQ(length, std::strlen(c.text));
   }
   EXPECT_EQ(StrConvert::fromFloat(1234567.0), "1.23457e+06");
}

TEST(StrConvert, FormatFloatMatchesPrintfOnRandomValues)
{
   // A fixed seed makes every run check the same values.
   std::mt19937_64 rng(20261213);
   size_t failures = 0;
   // After ten failures the remaining values are no longer checked, which keeps a broken formatter
   // from flooding the output.
   auto check = [&](double value) {
      if (failures < 10)
      {
         ::testing::AssertionResult r = matchesPrintf(value);
         if (!r)
         {
            ++failures;
            ADD_FAILURE() << r.message();
         }
      }
   };
   constexpr int kRounds = 100000;
   for (int i = 0; i < kRounds; ++i)
   {
      const uint64_t r = rng();
      const double sign = (r & 1) ? -1.0 : 1.0;
      // integers of every magnitude up to 2^63
      const int width = static_cast<int>((r >> 1) % 64);
      // A width of 0 would shift by 64, which is undefined, so it yields 0; otherwise the top
      // width bits of a random word give an integer below 2^width.
      const uint64_t integer = width == 0 ? 0 : (rng() >> (64 - width));
      check(sign * static_cast<double>(integer));
      // Reducing modulo 10 million keeps integers to at most seven digits, where %g switches from
      // plain digits to exponent form.
      check(sign * static_cast<double>(static_cast<int64_t>(integer) % 10000000));
      // any bit pattern: NaNs, infinities, denormals, huge and tiny values
      check(fromBits(rng()));
      check(static_cast<double>(floatFromBits(static_cast<uint32_t>(rng()))));
      // short fractions
      const int64_t k = static_cast<int64_t>(rng() % 20000001) - 10000000;
      check(static_cast<double>(k) / 8.0);
      check(static_cast<double>(k) / 10.0);
      check(static_cast<double>(k % 100000) / 1000.0);
      check(static_cast<double>(k) / 1000.0);
      check(static_cast<double>(k % 1000) / 100000.0);
      // six-digit ties at every decimal position, and their neighbours
      const double tie = static_cast<double>(static_cast<int64_t>(rng() % 900000 + 100000) * 10 + 5);
      const int shift = static_cast<int>(rng() % 26) - 12;
      const double scaled = shift >= 0 ? tie * std::pow(10.0, shift) : tie / std::pow(10.0, -shift);
      check(sign * scaled);
      check(std::nextafter(scaled, 0.0));
      check(std::nextafter(scaled, 1e300));
      // near powers of ten, where the exponent of the output changes
      const double power = std::pow(10.0, static_cast<int>(rng() % 40) - 15);
      const double off = static_cast<double>(static_cast<int64_t>(rng() % 2001) - 1000);
      check(power * (1.0 + off * 1e-7));
      check(power + off);
      // uniform over a wide span of magnitudes
      check(sign * std::exp2(static_cast<double>(rng() % 200000) / 1000.0 - 60.0));
   }
}

TEST(StrConvert, FormatIntMatchesPrintf)
{
   const int32_t cases[] = {0, -1, 1, 9, 10, -10, 99, 100, 999999, 1000000, -1000000,
                            std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::min() + 1};
   for (int32_t value : cases)
      EXPECT_TRUE(matchesPrintf(value));
   std::mt19937 rng(42);
   size_t failures = 0;
   for (int i = 0; i < 200000 && failures < 10; ++i)
   {
      const uint32_t r = rng();
      // Shifting a random word right by its own low five bits spreads values over all sizes; a
      // shift of 20, for example, leaves at most 12 bits.
      const int32_t value = static_cast<int32_t>(r >> (r & 31));
      // Each round also checks a plain random 32-bit value, which is negative half the time.
      if (!matchesPrintf(value) || !matchesPrintf(static_cast<int32_t>(rng())))
      {
         ++failures;
         ADD_FAILURE() << "formatInt differs from printf for " << value;
      }
   }
}
