/*
 * Reads up to out.size() numbers from blank-separated text and returns how many were stored. For
 * each slot it skips blanks, measures the token by a grammar, copies exactly that text and
 * converts it through StrConvert. The first position that does not start a number ends the scan,
 * and later slots are left as they were.
 */
#include "math/mTextScan.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "core/strConvert.h"

namespace
{
bool isBlank(char c)
{
   // These are the six C whitespace characters, checked without any locale.
   return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
   return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
   return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool startsWithNoCase(const char* text, const char* word)
{
   // word must be lowercase; a text shorter than word fails on its terminating NUL.
   for (; *word; ++text, ++word)
      if (std::tolower(static_cast<unsigned char>(*text)) != *word)
         return false;
   return true;
}

/// Length of the floating-point number at `p` (after its sign), 0 when none.
size_t numberLength(const char* p, bool (*digit)(char), char exponentLetter)
{
   const char* q = p;
   size_t digits = 0;
   // Digits are counted on both sides of the point, so a lone "." is not a number.
   while (digit(*q))
      ++q, ++digits;
   if (*q == '.')
   {
      ++q;
      while (digit(*q))
         ++q, ++digits;
   }
   if (digits == 0)
      return 0;
   // An exponent is taken only when digits follow: "1e" measures 1, while "2.5e+3" measures 6.
   if (std::tolower(static_cast<unsigned char>(*q)) == exponentLetter)
   {
      const char* e = q + 1;
      if (*e == '+' || *e == '-')
         ++e;
      if (isDigit(*e))
      {
         while (isDigit(*e))
            ++e;
         q = e;
      }
   }
   return static_cast<size_t>(q - p);
}

/// Length of the float text at `text` (blanks already skipped), 0 when none.
size_t floatTokenLength(const char* text)
{
   const char* p = text;
   if (*p == '+' || *p == '-')
      ++p;
   size_t length = 0;
   // "infinity" is tried before "inf", so the longer spelling wins and "infinit" reads as "inf".
   if (startsWithNoCase(p, "infinity"))
      length = 8;
   else if (startsWithNoCase(p, "inf") || startsWithNoCase(p, "nan"))
      length = 3;
   else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
   {
      // The hex body is measured after the "0x" prefix, with 'p' as the exponent letter.
      length = numberLength(p + 2, isHexDigit, 'p');
      // "0x" without hex digits still reads as the number 0.
      length = length ? length + 2 : 1;
   }
   else
      length = numberLength(p, isDigit, 'e');
   // A sign counts only when a number follows it, so a lone "-" ends the scan.
   return length ? static_cast<size_t>(p - text) + length : 0;
}

float toSingle(const char* token)
{
   double value = StrConvert::toFloat(token);
   // Past the point where rounding reaches 2^128 the conversion itself is
   // undefined; C's scan gives infinity there.
   if (std::isfinite(value) && std::fabs(value) >= 0x1.ffffffp127)
      return value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
   // Below that bound the narrowing rounds to the nearest float.
   return static_cast<float>(value);
}

size_t intTokenLength(const char* text)
{
   const char* p = text;
   if (*p == '+' || *p == '-')
      ++p;
   const char* q = p;
   while (isDigit(*q))
      ++q;
   // A sign with no digits after it measures 0.
   return q == p ? 0 : static_cast<size_t>(q - text);
}

template <typename T, typename Convert>
int scanNumbers(const char* text, std::span<T> out, size_t (*tokenLength)(const char*), Convert convert)
{
   // Null text stores nothing.
   if (!text)
      return 0;
   int count = 0;
   std::string token;
   for (T& value : out)
   {
      // No separator is required between tokens: "1-2" scans as 1 and -2.
      while (isBlank(*text))
         ++text;
      size_t length = tokenLength(text);
      if (length == 0)
         break;
      // The copy limits the converter to the measured text, so it cannot read past the token.
      token.assign(text, length);
      value = convert(token.c_str());
      text += length;
      ++count;
   }
   return count;
}
} // namespace

namespace Math
{
int scanFloats(const char* text, std::span<float> out)
{
   return scanNumbers(text, out, floatTokenLength, toSingle);
}

int scanInts(const char* text, std::span<int32_t> out)
{
   return scanNumbers(text, out, intTokenLength, [](const char* token) { return StrConvert::toInt(token); });
}
} // namespace Math
