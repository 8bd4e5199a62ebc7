// Compiled scripts run end to end: the text a script prints is what the
// language's rules say it should be, and statements leave the stacks as they
// found them.
#include <gtest/gtest.h>

#include <string>

#include "console/codeBlock.h"
#include "console/console.h"
#include "support/consoleCapture.h"

namespace
{
/// A line as the script printed it: echo adds a time and location prefix.
std::string echoed(const std::string& line)
{
   // Strips the prefix echo adds: a line that starts with "[" and contains the tag keeps only the
   // text after the tag, so "[t] \"f\": ECHO : 3" becomes "3".
   const std::string tag = "\": ECHO : ";
   const size_t at = line.find(tag);
   // Both tests must hold, so lines that do not start with "[" pass through unchanged, such as the
   // "<input> (1): break outside of loop... ignoring." warning, and are compared word for word.
   return line.rfind("[", 0) == 0 && at != std::string::npos ? line.substr(at + tag.size()) : line;
}

struct RunCase
{
   const char* script;
   const char* output; // every printed line, each followed by "\n"
};

class CompiledScripts : public ::testing::TestWithParam<RunCase>
{
};

TEST_P(CompiledScripts, PrintWhatTheLanguageSays)
{
   // The capture exists before evaluation, so warnings printed while the script compiles land in
   // the same list as its echo output, in the order they were printed.
   ConsoleCapture capture;
   Con::evalText(GetParam().script);
   std::string output;
   // Each captured line gets its own "\n", so a script that prints nothing yields "" and matches
   // the empty expectation of the comment-only case.
   for (const auto& line : capture.lines())
      output += echoed(line.text) + "\n";
   // Streaming the script into the message names the failing case.
   EXPECT_EQ(output, GetParam().output) << GetParam().script;
}

// The expected texts follow the console's number forms: 1 / 3 prints six significant digits as
// 0.333333, 0.1 + 0.2 prints 0.3, and ~0 prints -1.
INSTANTIATE_TEST_SUITE_P(
   Operators, CompiledScripts,
   ::testing::Values(
      RunCase{"echo(1 + 2);", "3\n"},
      RunCase{"echo(\"a\" @ \"b\" SPC \"c\" TAB \"d\");", "ab c\td\n"},
      RunCase{"echo(7 % 3 SPC (6 & 3) SPC (6 | 3) SPC (6 ^ 3) SPC (1 << 4) SPC (256 >> 4));", "1 2 7 5 16 16\n"},
      RunCase{"echo(~0 SPC -5 SPC 2.5 * 2 SPC 1 / 4 SPC 0.1 + 0.2 SPC 1 / 3);", "-1 -5 5 0.25 0.3 0.333333\n"},
      RunCase{"echo((1 == 1.0) SPC (\"abc\" $= \"ABC\") SPC (\"1\" $= \"1.0\") SPC (\"a\" !$= \"b\") SPC (2 < 10));",
              "1 1 0 1 1\n"},
      RunCase{"echo((1 ? \"y\" : \"n\") @ (0 ? \"y\" : \"n\") @ (1 ? 2 : 3) + 1);", "yn3\n"},
      RunCase{"echo(\"5\" + 1 SPC \"true\" * 2 SPC 0x10 SPC 1e3 SPC true SPC !1.5 SPC !0);", "6 2 16 1000 1 0 1\n"},
      RunCase{"$e2e::t = 5; echo(*$e2e::t + 1 SPC *\"x\");", "6 x\n"},
      RunCase{"echo($e2e::z = 4);", "4\n"},
      RunCase{"echo(\"tab\\there\" @ \"\\x41\");", "tab\thereA\n"}));

// e2eArgs(1) shows that a missing argument reads as empty text. The break case shows the compile
// warning printed before the next statement runs.
INSTANTIATE_TEST_SUITE_P(
   Statements, CompiledScripts,
   ::testing::Values(
      RunCase{"$e2e::a = 5; $e2e::a += 2; $e2e::a *= 3; $e2e::a--; echo($e2e::a);", "20\n"},
      RunCase{"$e2e::arr[1, 2] = 3; $e2e::arr[1, 2] += 1; echo($e2e::arr1_2 @ $e2e::arr[1, 2]);", "44\n"},
      RunCase{"function e2eFact(%n) { if (%n <= 1) return 1; return %n * e2eFact(%n - 1); } echo(e2eFact(5));",
              "120\n"},
      RunCase{"function e2eSw(%x) { switch (%x) { case 1 or 2: return \"low\"; case 3: return \"three\"; "
              "default: return \"other\"; } } echo(e2eSw(2) SPC e2eSw(\"2.0\") SPC e2eSw(3) SPC e2eSw(9));",
              "low low three other\n"},
      RunCase{"function e2eSs(%s) { switch$ (%s) { case \"abc\" or \"d\": return 1; default: return 0; } } "
              "echo(e2eSs(\"ABC\") @ e2eSs(\"x\") @ e2eSs(\"D\"));",
              "101\n"},
      RunCase{"function e2eLoop() { %s = \"\"; for (%i = 0; %i < 10; %i++) { if (%i == 2) continue; "
              "if (%i == 5) break; %s = %s @ %i; } return %s; } echo(e2eLoop());",
              "0134\n"},
      RunCase{"$e2e::i = 0; while ($e2e::i < 3) $e2e::i++; echo($e2e::i);", "3\n"},
      RunCase{"function e2eSide() { echo(\"side\"); return 1; } echo((0 && e2eSide()) SPC (1 || e2eSide()) SPC (2 && 3));",
              "0 1 3\n"},
      RunCase{"function E2eNs::f(%a) { return \"ns\" @ %a; } echo(E2eNs::f(1));", "ns1\n"},
      RunCase{"function e2eArgs(%a, %b) { return %a @ \"|\" @ %b; } echo(e2eArgs(1));", "1|\n"},
      RunCase{"echo(eval(\"return 4 + 4;\"));", "8\n"},
      RunCase{"break; echo(1);", "<input> (1): break outside of loop... ignoring.\n1\n"},
      RunCase{"// nothing but a comment\n", ""}));

// Compares the int and float stack depths before and after each statement; a construct that pushes
// a value and never discards it would leave a larger depth.
TEST(CompiledScripts, StatementsLeaveTheStacksBalanced)
{
   const char* statements[] = {
      "$sb = *1;",
      "$sb = *1.5 + *\"2\";",
      "$sb += *2;",
      "$sb = (*$sb) @ *$sb;",
      "$sb[1] = 1; $sb[2] += 1.5; $sb[3]++;",
      "$sb = 1 && 0 || 2;",
      "$sb = $sb ? 1.5 : \"x\";",
      "new NoSuchClassAnywhere();",
      "$sb = new NoSuchClassAnywhere() { x = 1; new Inner(); };",
      "for ($i = 0; $i < 3; $i++) $sb = $i * 1.5;",
      "$sb = \"a\" @ 1 SPC 2.5 TAB ~0;",
   };
   for (const char* text : statements)
   {
      // The depths are read for each statement, so an imbalance is reported against the text of
      // the statement that caused it.
      const uint32_t ints = CodeBlock::intStackDepth();
      const uint32_t floats = CodeBlock::floatStackDepth();
      // Keeps output, such as the errors about the unknown class, out of the test log.
      ConsoleCapture quiet;
      Con::evalText(text);
      EXPECT_EQ(CodeBlock::intStackDepth(), ints) << text;
      EXPECT_EQ(CodeBlock::floatStackDepth(), floats) << text;
   }
}
} // namespace
