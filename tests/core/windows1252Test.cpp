/*
 * Tests Windows1252 mapping of single bytes to Unicode code points and back, where undefined bytes
 * and unmappable characters give 0. Whole strings are converted to and from UTF-8, with "?" for
 * each byte or character that cannot be converted.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/windows1252.h"

TEST(Windows1252, BytesAndCharactersMapBothWays)
{
   struct Case
   {
      uint8_t byte;
      uint32_t character;
   };
   // Bytes 0x80 to 0x9F map to higher code points, such as 0x80 to U+20AC, while ASCII and 0xA0 to
   // 0xFF keep their value.
   const Case cases[] = {
      {'A', 'A'}, {0x80, 0x20AC}, {0x8A, 0x0160}, {0x9F, 0x0178}, {0xA0, 0xA0}, {0xE9, 0xE9}, {0xFF, 0xFF},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(Windows1252::toUnicode(c.byte), c.character) << int(c.byte);
      EXPECT_EQ(Windows1252::fromUnicode(c.character), c.byte) << int(c.byte);
   }
   for (uint8_t undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
      EXPECT_EQ(Windows1252::toUnicode(undefined), 0u);
   // 0x81 is an undefined byte, so the code point 0x81 has no byte either and gives 0.
   for (uint32_t none : {0x81u, 0x100u, 0x4E2Du, 0x1F600u})
      EXPECT_EQ(Windows1252::fromUnicode(none), 0) << none;
}

TEST(Windows1252, TextConvertsToAndFromUtf8)
{
   EXPECT_EQ(Windows1252::toUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
   EXPECT_EQ(Windows1252::toUtf8("\x81"), "?");
   struct Case
   {
      std::string utf8;
      std::string expected;
   };
   const Case cases[] = {
      {"caf\xC3\xA9", "caf\xE9"},
      {"\xE2\x82\xAC", "\x80"},
      {"\xF0\x9F\x98\x80!", "?!"}, // no byte for it
      {"\xFF\xFE", "??"}, // not UTF-8
      {"\xE2\x82", "??"}, // cut short
      {"\xC1\x81", "??"}, // overlong
      {std::string("a\0b", 3), "a?b"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(Windows1252::fromUtf8(c.utf8), c.expected) << c.utf8;
}
