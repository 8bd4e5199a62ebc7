// The script scanner: token rules, their priorities and line counting.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "console/cmdgram.h"
#include "console/compiler.h"
#include "console/scanner.h"
#include "core/strConvert.h"
#include "support/consoleCapture.h"

namespace
{
// Spellings of the keywords and of the operators longer than one character, so the expected token
// lists read like source. The map is built once, on first use.
const std::map<int, std::string>& tokenNames()
{
   static const std::map<int, std::string> names = {
      {TOK_rwDEFINE, "function"}, {TOK_rwPACKAGE, "package"}, {TOK_rwDATABLOCK, "datablock"},
      {TOK_rwNEW, "new"},         {TOK_rwIF, "if"},           {TOK_rwELSE, "else"},
      {TOK_rwWHILE, "while"},     {TOK_rwFOR, "for"},         {TOK_rwBREAK, "break"},
      {TOK_rwCONTINUE, "continue"}, {TOK_rwRETURN, "return"}, {TOK_rwSWITCH, "switch"},
      {TOK_rwSWITCHSTR, "switch$"}, {TOK_rwCASE, "case"},     {TOK_rwCASEOR, "or"},
      {TOK_rwDEFAULT, "default"}, {TOK_opEQ, "=="},           {TOK_opNE, "!="},
      {TOK_opGE, ">="},           {TOK_opLE, "<="},           {TOK_opAND, "&&"},
      {TOK_opOR, "||"},           {TOK_opCOLONCOLON, "::"},   {TOK_opMINUSMINUS, "--"},
      {TOK_opPLUSPLUS, "++"},     {TOK_opSTREQ, "$="},        {TOK_opSTRNE, "!$="},
      {TOK_opSHL, "<<"},          {TOK_opSHR, ">>"},          {TOK_opPLASN, "+="},
      {TOK_opMIASN, "-="},        {TOK_opMLASN, "*="},        {TOK_opDVASN, "/="},
      {TOK_opMODASN, "%="},       {TOK_opANDASN, "&="},       {TOK_opXORASN, "^="},
      {TOK_opORASN, "|="},        {TOK_opSLASN, "<<="},       {TOK_opSRASN, ">>="},
   };
   return names;
}

std::string describe(int token, const CMDSTYPE& value)
{
   switch (token)
   {
   // Tokens that carry a value print it from the member of the value union that the token fills.
   case TOK_INTCONST: return "int:" + std::to_string(value.i);
   case TOK_FLTCONST: return "float:" + StrConvert::fromFloat(value.f);
   case TOK_IDENT: return std::string("id:") + value.s;
   case TOK_VAR: return std::string("var:") + value.s;
   case TOK_STRATOM: return std::string("str:") + value.str;
   case TOK_TAGATOM: return std::string("tag:") + value.str;
   // Concatenation tokens carry their append character as a number: 0 for @, 10 for NL, 9 for TAB
   // and 32 for SPC.
   case TOK_opCAT: return "cat:" + std::to_string(value.i);
   case TOK_ILLEGAL: return "illegal";
   default: break;
   }
   auto name = tokenNames().find(token);
   if (name != tokenNames().end())
      return name->second;
   // Single-character tokens are their own character code.
   return std::string(1, static_cast<char>(token));
}

/// The tokens of a text, blank-separated.
std::string scan(const std::string& text)
{
   NodeAllocator nodes;
   Scanner scanner(text.c_str(), "test.cs", nodes);
   std::string out;
   CMDSTYPE value{};
   // lex returns 0 at end of input. The cap of 200 tokens stops a scanner that never reaches the
   // end from hanging the test.
   for (int guard = 0; guard < 200; ++guard)
   {
      const int token = scanner.lex(&value);
      if (token == 0)
         break;
      if (!out.empty())
         out += ' ';
      out += describe(token, value);
   }
   return out;
}

struct ScanCase
{
   const char* text;
   const char* tokens;
};

class ScannerTokens : public ::testing::TestWithParam<ScanCase>
{
};

/// Identifiers are interned without case: whichever spelling came first is kept.
std::string lower(std::string text)
{
   // Both sides are lowered before comparing, so only differences beyond letter case fail.
   for (char& c : text)
      if (c >= 'A' && c <= 'Z')
         c = static_cast<char>(c + 32);
   return text;
}

TEST_P(ScannerTokens, ProducesTheTokens)
{
   ConsoleCapture quiet;
   EXPECT_EQ(lower(scan(GetParam().text)), lower(GetParam().tokens)) << GetParam().text;
}

// A colon may join the parts of a variable name but cannot end one, so "$a::" splits into $a and
// ::. A bare $ is illegal. A '.' needs digits on both sides to make a float, so "1.e5" gives 1,
// '.', e5. Hex past the signed range wraps, so 0xFFFFFFFF reads as -1. Block comments are not
// comments. A string holding a line break is illegal. A malformed escape ends the input, so "x
// \"\\c\" y" yields only x.
INSTANTIATE_TEST_SUITE_P(
   Rules, ScannerTokens,
   ::testing::Values(
      // Variables: ':' inside, never at the end.
      ScanCase{"$a:b", "var:$a:b"}, ScanCase{"$a::", "var:$a ::"},
      ScanCase{"$pref::Video::maxfps", "var:$pref::Video::maxfps"}, ScanCase{"%obj.x", "var:%obj . id:x"},
      ScanCase{"a::b", "id:a :: id:b"}, ScanCase{"$ $1", "illegal illegal int:1"},
      ScanCase{"%=", "%="}, ScanCase{"$=", "$="}, ScanCase{"% x", "% id:x"},
      // Numbers: a '.' needs digits on both sides; exponents.
      ScanCase{"1.e5", "int:1 . id:e5"}, ScanCase{"1e5", "float:100000"}, ScanCase{".5", ". int:5"},
      ScanCase{"1.", "int:1 ."}, ScanCase{"1.25", "float:1.25"}, ScanCase{"2.5e-1", "float:0.25"},
      ScanCase{"1e", "int:1 id:e"}, ScanCase{"0x1F", "int:31"}, ScanCase{"0XfF", "int:255"},
      ScanCase{"0xFFFFFFFF", "int:-1"}, ScanCase{"0x", "int:0 id:x"}, ScanCase{"12ab", "int:12 id:ab"},
      // Keywords, concatenation words and true/false are case-sensitive.
      ScanCase{"switch$", "switch$"}, ScanCase{"switch $x", "switch var:$x"},
      ScanCase{"switch$x", "switch$ id:x"}, ScanCase{"switchy", "id:switchy"},
      ScanCase{"@ NL TAB SPC", "cat:0 cat:10 cat:9 cat:32"}, ScanCase{"nl Tab SPCX", "id:nl id:Tab id:SPCX"},
      ScanCase{"or If True true false", "or id:If id:True int:1 int:0"},
      ScanCase{"function package datablock new if else while for break continue return case default",
               "function package datablock new if else while for break continue return case default"},
      ScanCase{"do", "id:do"},
      // Operators: longest first.
      ScanCase{"!$= <<= >>= == != >= <= && || :: -- ++ $= << >> += -= *= /= %= &= ^= |=",
               "!$= <<= >>= == != >= <= && || :: -- ++ $= << >> += -= *= /= %= &= ^= |="},
      ScanCase{"!%&()*+,-./:;< =>?[]^{|}~", "! % & ( ) * + , - . / : ; < = > ? [ ] ^ { | } ~"},
      ScanCase{"a<<=b", "id:a <<= id:b"}, ScanCase{"!!$=", "! !$="},
      // Comments, blanks and characters no rule takes.
      ScanCase{"/* x */", "/ * id:x * /"}, ScanCase{"a // rest\nb", "id:a id:b"},
      ScanCase{"\t\v\f\r a", "id:a"}, ScanCase{"# ` \\", "illegal illegal illegal"},
      ScanCase{"\xC3\xA9", "illegal illegal"},
      // Strings: quotes removed, escapes collapsed; no line breaks inside.
      ScanCase{"\"a\\tb\\\"c\"", "str:a\tb\"c"}, ScanCase{"'tag'", "tag:tag"}, ScanCase{"\"it's\"", "str:it's"},
      ScanCase{"\"\"", "str:"}, ScanCase{"\"abc", "illegal id:abc"}, ScanCase{"\"a\nb\"", "illegal id:a id:b illegal"},
      // A malformed escape ends the input.
      ScanCase{"\"\\xZZ\" a", ""}, ScanCase{"x \"\\c\" y", "id:x"}));

TEST(Scanner, TokenOf4096CharactersIsIllegalWithAMessage)
{
   struct Case
   {
      std::string text;
      std::string tokens;
      bool message;
   };
   // 4095 characters is the longest token that fits; at 4096 the token is illegal and the overflow
   // message is printed. A string's count includes its two quotes, so 4093 characters fit and 4094
   // do not, and scanning goes on after it with ";".
   const std::string longName(4095, 'a');
   const Case cases[] = {
      {longName, "id:" + longName, false},
      {longName + "a", "illegal", true},
      {"\"" + std::string(4093, 'x') + "\"", "str:" + std::string(4093, 'x'), false},
      {"\"" + std::string(4094, 'x') + "\" ;", "illegal ;", true},
      {"$" + longName, "illegal", true},
      {std::string(5000, '7'), "illegal", true},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      EXPECT_EQ(scan(c.text), c.tokens) << c.text.size();
      EXPECT_EQ(capture.text().find("CMDlex: Token buffer overflow") != std::string::npos, c.message)
         << c.text.size();
   }
}

TEST(Scanner, CountsLinesByLineFeedAndBreaksByBothCharacters)
{
   NodeAllocator nodes;
   Scanner scanner("a\r\nb\rc\n\n// x\r\nd\n\n", "test.cs", nodes);
   CMDSTYPE value{};
   const uint32_t expectedLines[] = {1, 2, 2, 5};
   for (uint32_t line : expectedLines)
   {
      ASSERT_EQ(scanner.lex(&value), TOK_IDENT);
      EXPECT_EQ(scanner.line(), line);
   }
   EXPECT_EQ(scanner.lineBreakCount(), 8u);
   // End of input keeps the line of the last token.
   EXPECT_EQ(scanner.lex(&value), 0);
   EXPECT_EQ(scanner.line(), 5u);
   EXPECT_EQ(scanner.lineBreakCount(), 10u);
}

TEST(Scanner, KeywordsCarryTheirLine)
{
   NodeAllocator nodes;
   Scanner scanner("\n\nif", nullptr, nodes);
   CMDSTYPE value{};
   ASSERT_EQ(scanner.lex(&value), TOK_rwIF);
   EXPECT_EQ(value.i, 3);
}
} // namespace
