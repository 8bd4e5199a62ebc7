/*
 * Checks the console string escaping pair. expandEscape turns each byte into itself or an escape
 * sequence, and collapseEscape rewrites a buffer in place, returning false on a malformed
 * sequence. Any byte string should survive expand followed by collapse.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"

TEST(ConsoleEscapes, ExpandWritesEveryByteThroughTheTable)
{
   struct Case
   {
      std::string in;
      std::string out;
   } cases[] = {
      {"a\"b", "a\\\"b"}, {"\\", "\\\\"}, {"\r\n\t", "\\r\\n\\t"}, {"it's", "it\\'s"},
      {"\x01", "\\c0"}, {"\x0e", "\\c9"}, {"\x0b", "\\c7"}, {"\x0f", "\\cr"},
      {"\x08", "\\x08"}, {"\x1f", "\\x1F"}, {"plain", "plain"}, {"\xe9", "\xe9"},
   };
   // The stream suffix prints the input, so a failing case can be identified.
   for (const Case& c : cases)
      EXPECT_EQ(expandEscape(c.in), c.out) << c.in;
}

TEST(ConsoleEscapes, CollapseReversesExpandAndAcceptsMore)
{
   struct Case
   {
      std::string in;
      std::string out;
   } cases[] = {
      {"\\c0x", std::string("\x02\x01x", 3)}, {"a\\c0", "a\x01"}, {"\\cp\\co", "\x10\x11"},
      {"\\x1f\\x1F", "\x1f\x1f"}, {"\\q", "q"}, {"\\\\n", "\\n"}, {"\\'", "'"},
   };
   for (const Case& c : cases)
   {
      std::string buffer = c.in;
      EXPECT_TRUE(collapseEscape(buffer.data())) << c.in;
      EXPECT_EQ(std::string(buffer.c_str()), c.out) << c.in;
   }
   // An unknown letter after \c, a non-hex digit, and a \x with only one digit are each refused.
   for (const char* bad : {"\\cz", "\\xg1", "\\x1"})
   {
      std::string buffer = bad;
      EXPECT_FALSE(collapseEscape(buffer.data())) << bad;
   }

   // Every byte survives a round trip; byte 1 is not first, where \c0
   // would gain the extra byte.
   std::string all;
   // Bytes 2 to 255 come first and byte 1 goes last, so the expanded \c0 is never followed by a
   // character that changes how it collapses.
   for (int b = 2; b < 256; ++b)
      all += static_cast<char>(b);
   all += '\x01';
   std::string roundTrip = expandEscape(all);
   ASSERT_TRUE(collapseEscape(roundTrip.data()));
   EXPECT_EQ(std::string(roundTrip.c_str()), all);
}

TEST(ConsoleEscapes, CleanOutputKeepsPrintableAndLineBytes)
{
   // Control bytes other than tab, CR, LF and backspace are dropped, along with the high byte
   // 0xc3, while the other characters keep their order.
   std::string text = "a\x01\tb\x11\r\n\x08\xc3z";
   cleanOutputText(text.data());
   EXPECT_EQ(std::string(text.c_str()), "a\tb\r\n\x08z");
}
