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
// The player never calls setlocale, so the C runtime stays in the "C" locale
// and printf-style formatting writes '.' as the decimal point. Parsing goes
// through from_chars, which ignores locales altogether.
int vformat(char* out, size_t size, const char* fmt, va_list args)
{
   return vsnprintf(out, size, fmt, args);
}

} // namespace

namespace StrConvert
{
double toFloat(const char* text)
{
   if (!text)
      return 0.0;
   while (std::isspace(static_cast<unsigned char>(*text)))
      ++text;
   bool negative = false;
   if (*text == '+' || *text == '-')
   {
      negative = *text == '-';
      ++text;
      if (*text == '+' || *text == '-')
         return 0.0;
   }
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
   while (std::isspace(static_cast<unsigned char>(*text)))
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
