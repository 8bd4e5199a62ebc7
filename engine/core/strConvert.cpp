#include "core/strConvert.h"
#include "core/strUtil.h"

#include <cctype>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>

namespace
{
/// isspace in the "C" locale, without a library call per character.
inline bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The player never calls setlocale, so the C runtime stays in the "C" locale
// and printf-style formatting writes '.' as the decimal point. Parsing goes
// through from_chars, which ignores locales altogether.
int vformat(char* out, size_t size, const char* fmt, va_list args)
{
   return vsnprintf(out, size, fmt, args);
}

// The powers of ten a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

/// The short decimal texts scripts produce ("42", "0.5", "1e+06"): with at
/// most 15 digits and a power of ten up to 1e22 both operands are exact in a
/// double, so one multiply or divide gives the correctly rounded result the
/// general parser would. False (value untouched) for anything else.
bool quickDecimal(const char* text, double& value)
{
   const char* p = text;
   uint64_t mantissa = 0;
   int digits = 0;
   int exponent = 0;
   for (; *p >= '0' && *p <= '9'; ++p, ++digits)
      mantissa = mantissa * 10u + static_cast<uint64_t>(*p - '0');
   if (*p == '.')
      for (++p; *p >= '0' && *p <= '9'; ++p, ++digits, --exponent)
         mantissa = mantissa * 10u + static_cast<uint64_t>(*p - '0');
   if (digits == 0 || digits > 15)
      return false;
   if (*p == 'e' || *p == 'E')
   {
      ++p;
      bool negativeExponent = false;
      if (*p == '+' || *p == '-')
         negativeExponent = *p++ == '-';
      if (!(*p >= '0' && *p <= '9'))
         return false;
      int written = 0;
      for (int n = 0; *p >= '0' && *p <= '9'; ++p, ++n)
      {
         if (n >= 3)
            return false;
         written = written * 10 + (*p - '0');
      }
      exponent += negativeExponent ? -written : written;
   }
   if (*p != 0 || exponent < -22 || exponent > 22)
      return false;
   const double m = static_cast<double>(mantissa);
   value = exponent >= 0 ? m * kExactPowers[exponent] : m / kExactPowers[-exponent];
   return true;
}


// ---- number to text ---------------------------------------------------------------

__extension__ typedef unsigned __int128 Wide;

constexpr uint64_t kPow10[] = {1ull,
                               10ull,
                               100ull,
                               1000ull,
                               10000ull,
                               100000ull,
                               1000000ull,
                               10000000ull,
                               100000000ull,
                               1000000000ull,
                               10000000000ull,
                               100000000000ull,
                               1000000000000ull,
                               10000000000000ull,
                               100000000000000ull,
                               1000000000000000ull,
                               10000000000000000ull,
                               100000000000000000ull,
                               1000000000000000000ull,
                               10000000000000000000ull};

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

/// value / 10^k for k in 1..14: constant divisors become multiplications,
/// several times faster than a 64-bit division.
uint64_t dividePow10(uint64_t value, int k)
{
   switch (k)
   {
   case 1: return value / 10ull;
   case 2: return value / 100ull;
   case 3: return value / 1000ull;
   case 4: return value / 10000ull;
   case 5: return value / 100000ull;
   case 6: return value / 1000000ull;
   case 7: return value / 10000000ull;
   case 8: return value / 100000000ull;
   case 9: return value / 1000000000ull;
   case 10: return value / 10000000000ull;
   case 11: return value / 100000000000ull;
   case 12: return value / 1000000000000ull;
   case 13: return value / 10000000000000ull;
   default: return value / kPow10[k];
   }
}

/// Decimal digits of value, most significant first; returns the count.
uint32_t writeDigits(char* out, uint64_t value)
{
   char digits[20];
   char* p = digits + sizeof(digits);
   while (value >= 100)
   {
      const uint64_t pair = (value % 100) * 2;
      value /= 100;
      *--p = kDigitPairs[pair + 1];
      *--p = kDigitPairs[pair];
   }
   if (value >= 10)
   {
      *--p = kDigitPairs[value * 2 + 1];
      *--p = kDigitPairs[value * 2];
   }
   else
      *--p = static_cast<char>('0' + value);
   uint32_t length = 0;
   // A short copy loop: a library call costs more than these few bytes.
   while (p != digits + sizeof(digits))
      out[length++] = *p++;
   return length;
}

/// Writes "%g" of a value already rounded to six significant digits:
/// digits6 in [100000, 999999] and exponent the decimal exponent of its
/// first digit. out already holds the sign (length characters).
uint32_t writeSixDigits(char* out, uint32_t length, uint32_t digits6, int exponent)
{
   // Three digit pairs; the trailing zeros "%g" drops are counted from the
   // low pairs.
   const uint32_t high = digits6 / 10000;
   const uint32_t middle = digits6 / 100 % 100;
   const uint32_t low = digits6 % 100;
   const char d[6] = {kDigitPairs[high * 2],   kDigitPairs[high * 2 + 1], kDigitPairs[middle * 2],
                      kDigitPairs[middle * 2 + 1], kDigitPairs[low * 2], kDigitPairs[low * 2 + 1]};
   int last = 5;
   if (low == 0)
   {
      last = 3;
      if (middle == 0)
         last = 1;
   }
   while (last > 0 && d[last] == '0')
      --last;
   if (exponent < -4 || exponent >= 6)
   {
      out[length++] = d[0];
      if (last > 0)
      {
         out[length++] = '.';
         for (int i = 1; i <= last; ++i)
            out[length++] = d[i];
      }
      out[length++] = 'e';
      out[length++] = exponent < 0 ? '-' : '+';
      uint32_t magnitude = static_cast<uint32_t>(exponent < 0 ? -exponent : exponent);
      if (magnitude >= 100)
      {
         out[length++] = static_cast<char>('0' + magnitude / 100);
         magnitude %= 100;
      }
      out[length++] = kDigitPairs[magnitude * 2];
      out[length++] = kDigitPairs[magnitude * 2 + 1];
   }
   else if (exponent >= 0)
   {
      const int whole = exponent + 1;
      for (int i = 0; i < whole; ++i)
         out[length++] = d[i];
      if (last >= whole)
      {
         out[length++] = '.';
         for (int i = whole; i <= last; ++i)
            out[length++] = d[i];
      }
   }
   else
   {
      out[length++] = '0';
      out[length++] = '.';
      for (int i = -1; i > exponent; --i)
         out[length++] = '0';
      for (int i = 0; i <= last; ++i)
         out[length++] = d[i];
   }
   out[length] = 0;
   return length;
}

/// Rounds the exact value mantissa * 2^-shift (shift in 1..127) to six
/// significant digits with round-half-to-even, as printf does in the default
/// rounding mode. exponent is a guess of the decimal exponent, corrected here.
/// False when the value lies outside the range handled without to_chars.
bool roundFraction(uint64_t mantissa, int shift, int& exponent, uint32_t& digits6)
{
   for (int attempt = 0; attempt < 3; ++attempt)
   {
      if (exponent < -9 || exponent > 15)
         return false;
      // The value times 10^scale has six digits before the point.
      const int scale = 5 - exponent;
      uint64_t whole;
      int versusHalf; // discarded part against one half: <0, 0, >0
      if (scale >= 0)
      {
         // mantissa < 2^53 and 10^14 < 2^47: the product fits in 100 bits.
         const Wide scaled = static_cast<Wide>(mantissa) * kPow10[scale];
         const Wide rest = scaled & ((static_cast<Wide>(1) << shift) - 1);
         const Wide half = static_cast<Wide>(1) << (shift - 1);
         whole = static_cast<uint64_t>(scaled >> shift);
         versusHalf = rest < half ? -1 : (rest == half ? 0 : 1);
      }
      else
      {
         const Wide divisor = static_cast<Wide>(kPow10[-scale]) << shift;
         whole = static_cast<uint64_t>((mantissa >> shift) / kPow10[-scale]);
         const Wide rest = static_cast<Wide>(mantissa) - static_cast<Wide>(whole) * divisor;
         versusHalf = 2 * rest < divisor ? -1 : (2 * rest == divisor ? 0 : 1);
      }
      if (whole >= 1000000)
      {
         ++exponent;
         continue;
      }
      if (whole < 100000)
      {
         --exponent;
         continue;
      }
      if (versusHalf > 0 || (versusHalf == 0 && (whole & 1)))
         ++whole;
      if (whole == 1000000)
      {
         whole = 100000;
         ++exponent;
      }
      digits6 = static_cast<uint32_t>(whole);
      return true;
   }
   return false;
}

/// Decimal exponent of a positive finite value, possibly off by one (the
/// negative powers are not exact in binary); roundFraction corrects it.
int estimateExponent(double magnitude)
{
   static constexpr double kNegative[] = {1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9, 1e-10};
   int exponent = 0;
   if (magnitude >= 1.0)
   {
      while (exponent < 19 && magnitude >= static_cast<double>(kPow10[exponent + 1]))
         ++exponent;
   }
   else
   {
      do
         --exponent;
      while (exponent > -10 && magnitude < kNegative[-exponent - 1]);
   }
   return exponent;
}
/// The number the "%g" text of six digits reads back as: one correctly
/// rounded operation on exact operands, as a correctly rounded parse gives.
double sixDigitValue(uint32_t digits6, int exponent, bool negative)
{
   const int scale = exponent - 5; // -14..15 on the paths that call this
   const double magnitude = scale >= 0 ? digits6 * kExactPowers[scale] : digits6 / kExactPowers[-scale];
   return negative ? -magnitude : magnitude;
}

/// A whole number from 1e6 up rounded to six significant digits, half to
/// even as printf does: digits6 in [100000, 999999] and the decimal exponent
/// of its first digit.
void roundWhole(uint64_t whole, uint32_t& digits6, int& exponent)
{
   exponent = 6;
   while (exponent < 19 && whole >= kPow10[exponent + 1])
      ++exponent;
   const uint64_t unit = kPow10[exponent - 5];
   uint64_t digits = dividePow10(whole, exponent - 5); // constant divisors: no division instruction
   const uint64_t rest = whole - digits * unit;
   const uint64_t half = unit / 2; // unit is even
   if (rest > half || (rest == half && (digits & 1)))
      ++digits;
   if (digits == 1000000)
   {
      digits = 100000;
      ++exponent;
   }
   digits6 = static_cast<uint32_t>(digits);
}
} // namespace

namespace StrConvert
{
double toFloat(const char* text)
{
   if (!text)
      return 0.0;
   while (isBlank(*text))
      ++text;
   bool negative = false;
   if (*text == '+' || *text == '-')
   {
      negative = *text == '-';
      ++text;
      if (*text == '+' || *text == '-')
         return 0.0;
   }
   if (double quick; quickDecimal(text, quick))
      return negative ? -quick : quick;
   const char* end = text + strlen(text);
   double value = 0.0;
   std::from_chars_result r;
   if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
      r = std::from_chars(text + 2, end, value, std::chars_format::hex);
   else
      r = std::from_chars(text, end, value, std::chars_format::general);
   if (r.ec == std::errc::result_out_of_range)
   {
      // Like strtod: overflow gives infinity, underflow zero.
      bool huge = false;
      for (const char* p = text; p < r.ptr; ++p)
         if (*p == 'e' || *p == 'E' || *p == 'p' || *p == 'P')
         {
            huge = p[1] != '-';
            break;
         }
      value = huge ? HUGE_VAL : 0.0;
   }
   else if (r.ec != std::errc())
      value = 0.0;
   return negative ? -value : value;
}

int32_t toInt(const char* text)
{
   if (!text)
      return 0;
   // strtoll then truncation reproduces the 32-bit runtime for in-range input
   // without the undefined behaviour of atoi on overflow.
   while (isBlank(*text))
      ++text;
   bool negative = false;
   if (*text == '+' || *text == '-')
      negative = *text++ == '-';
   uint32_t value = 0;
   for (; *text >= '0' && *text <= '9'; ++text)
      value = value * 10u + static_cast<uint32_t>(*text - '0');
   return static_cast<int32_t>(negative ? 0u - value : value);
}

bool toBool(const char* text)
{
   if (!text)
      return false;
   if (StrUtil::equalsNoCase(text, "true"))
      return true;
   return toFloat(text) != 0.0;
}

int format(char* out, size_t size, const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   int written = vformat(out, size, fmt, args);
   va_end(args);
   if (size == 0)
      return 0;
   if (written < 0)
   {
      out[0] = 0;
      return 0;
   }
   return written < static_cast<int>(size) ? written : static_cast<int>(size) - 1;
}

std::string formatString(const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   va_list copy;
   va_copy(copy, args);
   char small[256];
   int needed = vformat(small, sizeof(small), fmt, args);
   va_end(args);
   std::string result;
   if (needed < 0)
   {
      va_end(copy);
      return result;
   }
   if (needed < static_cast<int>(sizeof(small)))
      result.assign(small, needed);
   else
   {
      result.resize(needed + 1);
      vformat(result.data(), result.size(), fmt, copy);
      result.resize(needed);
   }
   va_end(copy);
   return result;
}

std::string fromFloat(double value)
{
   char text[32];
   const uint32_t length = formatFloat(text, value);
   return std::string(text, length);
}
std::string fromInt(int64_t value) { return formatString("%lld", static_cast<long long>(value)); }

uint32_t formatInt(char* out, int32_t value)
{
   uint32_t length = 0;
   uint32_t magnitude = static_cast<uint32_t>(value);
   if (value < 0)
   {
      out[length++] = '-';
      magnitude = 0u - magnitude;
   }
   // Counters and indexes are mostly one or two digits.
   if (magnitude < 10)
      out[length++] = static_cast<char>('0' + magnitude);
   else if (magnitude < 100)
   {
      out[length++] = kDigitPairs[magnitude * 2];
      out[length++] = kDigitPairs[magnitude * 2 + 1];
   }
   else
      length += writeDigits(out + length, magnitude);
   out[length] = 0;
   return length;
}

uint32_t formatFloat(char* out, double value, bool& valueKnown, double& textValue)
{
   valueKnown = false;
   // Every path below works on the exact binary value with integer
   // arithmetic, so the digits are those of printf, which rounds the exact
   // decimal expansion (ties to even in the default rounding mode).
   uint64_t bits;
   std::memcpy(&bits, &value, sizeof(bits));
   const bool negative = (bits >> 63) != 0;
   const int biased = static_cast<int>((bits >> 52) & 0x7ff);
   const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
   const double magnitude = negative ? -value : value;
   uint32_t length = 0;
   if (biased != 0x7ff && magnitude < 18446744073709551616.0)
   {
      const uint64_t whole = static_cast<uint64_t>(magnitude);
      if (static_cast<double>(whole) == magnitude)
      {
         // Integral values, the common case in scripts.
         if (negative)
            out[length++] = '-';
         if (whole < 1000000)
         {
            length += writeDigits(out + length, whole);
            out[length] = 0;
            valueKnown = true;
            textValue = value;
            return length;
         }
         uint32_t digits6;
         int exponent;
         roundWhole(whole, digits6, exponent);
         valueKnown = true;
         textValue = sixDigitValue(digits6, exponent, negative);
         return writeSixDigits(out, length, digits6, exponent);
      }
      if (biased != 0 && magnitude >= 1e-9)
      {
         // Non-integral normal value: mantissa * 2^-shift with shift >= 1
         // (every double from 2^52 up is integral) and at most 52 + 30.
         int exponent = estimateExponent(magnitude);
         uint32_t digits6;
         if (roundFraction(fraction | (uint64_t(1) << 52), 1075 - biased, exponent, digits6))
         {
            if (negative)
               out[length++] = '-';
            valueKnown = true;
            textValue = sixDigitValue(digits6, exponent, negative);
            return writeSixDigits(out, length, digits6, exponent);
         }
      }
   }
   // NaN, infinities, denormals and tiny values: to_chars with general
   // format and precision 6 is defined as "%g" in the C locale.
   const std::to_chars_result r = std::to_chars(out, out + 31, value, std::chars_format::general, 6);
   *r.ptr = 0;
   return static_cast<uint32_t>(r.ptr - out);
}
bool integralTextValue(double value, double& textValue)
{
   if (!(value > -9007199254740992.0 && value < 9007199254740992.0))
      return false;
   const int64_t whole = static_cast<int64_t>(value);
   if (static_cast<double>(whole) != value)
      return false;
   const uint64_t magnitude = static_cast<uint64_t>(whole < 0 ? -whole : whole);
   if (magnitude < 1000000)
   {
      textValue = value; // printed as its digits
      return true;
   }
   uint32_t digits6;
   int exponent;
   roundWhole(magnitude, digits6, exponent);
   textValue = sixDigitValue(digits6, exponent, whole < 0);
   return true;
}

uint32_t formatFloat(char* out, double value)
{
   bool valueKnown;
   double textValue;
   return formatFloat(out, value, valueKnown, textValue);
}
} // namespace StrConvert
