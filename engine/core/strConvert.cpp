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

/// The short decimal texts scripts produce ("42", "0.5", "1e+06"): with at
/// most 15 digits and a power of ten up to 1e22 both operands are exact in a
/// double, so one multiply or divide gives the correctly rounded result the
/// general parser would. False (value untouched) for anything else.
bool quickDecimal(const char* text, double& value)
{
   static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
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
   value = exponent >= 0 ? m * kPowers[exponent] : m / kPowers[-exponent];
   return true;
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

std::string fromFloat(double value) { return formatString("%g", value); }
std::string fromInt(int64_t value) { return formatString("%lld", static_cast<long long>(value)); }
} // namespace StrConvert
