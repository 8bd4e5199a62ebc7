/*
 * Converts between Windows-1252 bytes and Unicode. toUnicode and fromUnicode map single
 * characters, with kHigh covering the 32 bytes that are not their own code point. toUtf8 and
 * fromUtf8 apply these mappings to whole strings through the local UTF-8 encoder and decoder,
 * putting '?' wherever a character has no counterpart.
 */
#include "core/windows1252.h"

#include <array>

namespace
{
// Bytes 0x80 ... 0x9F; the other bytes are their own Unicode character.
constexpr std::array<uint16_t, 32> kHigh{0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                         0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// One, two or three bytes are enough because every value toUnicode returns fits in 16 bits. For
// 0xE9: 0xC0 | (0xE9 >> 6) = 0xC3, then 0x80 | (0xE9 & 0x3F) = 0xA9.
void appendUtf8(std::string& out, uint32_t c)
{
   if (c < 0x80)
      out += static_cast<char>(c);
   else if (c < 0x800)
   {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
   }
   else
   {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
   }
}

/// Decodes one UTF-8 character at text[i]; advances i past it, or past one
/// byte when it is not a valid (shortest-form, non-surrogate) character,
/// which gives nothing.
bool decodeUtf8(std::string_view text, size_t& i, uint32_t& c)
{
   uint8_t lead = static_cast<uint8_t>(text[i]);
   // A continuation byte (0x80 to 0xBF) or a lead of 0xF8 or more gives length 0 and is skipped as
   // invalid.
   size_t length = lead < 0x80            ? 1
                   : (lead & 0xE0) == 0xC0 ? 2
                   : (lead & 0xF0) == 0xE0 ? 3
                   : (lead & 0xF8) == 0xF0 ? 4
                                           : 0;
   if (length == 0 || i + length > text.size())
   {
      ++i;
      return false;
   }
   c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
   for (size_t k = 1; k < length; ++k)
   {
      uint8_t next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80)
      {
         ++i;
         return false;
      }
      c = (c << 6) | (next & 0x3F);
   }
   static constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
   // Overlong forms are refused: C0 80 builds 0, which is below the 0x80 a two-byte character must
   // reach, so only the C0 is consumed and the 80 is then skipped as a stray continuation byte.
   if (c < kShortest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
   {
      ++i;
      return false;
   }
   i += length;
   return true;
}
} // namespace

namespace Windows1252
{
uint32_t toUnicode(uint8_t byte)
{
   if (byte >= 0x80 && byte < 0xA0)
      return kHigh[byte - 0x80];
   return byte;
}

uint8_t fromUnicode(uint32_t character)
{
   // Code points 0x00 to 0x7F and 0xA0 to 0xFF are the same byte; anything else is searched in the
   // 32 entries, skipping zero entries so that an undefined byte is never returned.
   if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
      return static_cast<uint8_t>(character);
   for (size_t i = 0; i < kHigh.size(); ++i)
      if (kHigh[i] != 0 && kHigh[i] == character)
         return static_cast<uint8_t>(0x80 + i);
   return 0;
}

std::string toUtf8(std::string_view text)
{
   std::string out;
   out.reserve(text.size());
   for (char byte : text)
   {
      uint32_t c = toUnicode(static_cast<uint8_t>(byte));
      // A zero from toUnicode means an undefined byte only when the byte was not itself NUL, so a
      // NUL stays NUL while an undefined byte becomes '?'.
      appendUtf8(out, c == 0 && byte != 0 ? '?' : c);
   }
   return out;
}

std::string fromUtf8(std::string_view text)
{
   std::string out;
   out.reserve(text.size());
   size_t i = 0;
   while (i < text.size())
   {
      uint32_t c = 0;
      // An invalid sequence gives one '?' per skipped byte: a cut-off E2 82 at the end gives two,
      // one for the E2 failing the length check and one for the stray 82.
      uint8_t byte = decodeUtf8(text, i, c) ? fromUnicode(c) : 0;
      out += byte ? static_cast<char>(byte) : '?';
   }
   return out;
}
} // namespace Windows1252
