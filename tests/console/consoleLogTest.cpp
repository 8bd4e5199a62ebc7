/*
 * Checks the console's file log. Each printed line is written to console.log ending in CR LF, a
 * tab is written as '^', and embedded newlines split one print into separate lines, with the
 * in-memory log holding the same split. Mode 2|4 writes a dated header plus the lines printed
 * earlier, and mode 1 appends to the file across sessions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "console/console.h"

namespace
{
std::string readFile(const char* path)
{
   // Binary mode keeps the CR LF endings unchanged, so they can be checked.
   std::ifstream in(path, std::ios::binary);
   std::stringstream s;
   s << in.rdbuf();
   return s.str();
}
} // namespace

TEST(ConsoleLog, KeptOpenFileGetsHeaderCopiedLogAndCrLfLines)
{
   std::filesystem::remove("console.log");
   Con::print("before the file");
   Con::setLogMode(2 | 4);
   Con::print("one\ttwo\nthree");
   Con::setLogMode(0);

   std::string text = readFile("console.log");
   std::regex header(R"(^//-------------------------- \d+/\d+/\d+ -- \d\d:\d\d:\d\d -----\r\n)");
   // The header is a dashed line holding a date and a time, and it must start the file.
   EXPECT_TRUE(std::regex_search(text, header)) << text;
   EXPECT_NE(text.find("before the file\r\n"), std::string::npos);
   EXPECT_NE(text.find("one^two\r\nthree\r\n"), std::string::npos);
   // Splitting produces no empty lines, so no doubled newline appears anywhere.
   EXPECT_EQ(text.find("\n\n"), std::string::npos);

   // The in-memory log holds the same split lines.
   const auto& log = Con::logEntries();
   ASSERT_GE(log.size(), 2u);
   EXPECT_EQ(log[log.size() - 2].text, "one^two");
   EXPECT_EQ(log.back().text, "three");
}

TEST(ConsoleLog, AppendModeOpensPerLineAndKeepsEarlierText)
{
   std::filesystem::remove("console.log");
   Con::setLogMode(1);
   Con::print("first");
   Con::print("second");
   Con::setLogMode(0);
   Con::setLogMode(1);
   Con::print("third");
   Con::setLogMode(0);
   std::string text = readFile("console.log");
   // Reopening in mode 1 keeps the first session's lines, and a new header follows them.
   EXPECT_NE(text.find("first\r\nsecond\r\n//----"), std::string::npos) << text;
   EXPECT_NE(text.find("third\r\n"), std::string::npos);
}
