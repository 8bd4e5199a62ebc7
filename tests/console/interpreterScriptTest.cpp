// The interpreter end to end: scripts compiled by the front end and run,
// checked by their results and console output.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/stringStack.h"
#include "support/consoleCapture.h"

namespace
{
// Runs source text through the console; fileName, when given, is the name that warnings show.
std::string eval(const char* script, const char* fileName = nullptr)
{
   return Con::evalText(script, false, fileName);
}

std::vector<std::string> texts(const ConsoleCapture& capture)
{
   std::vector<std::string> out;
   for (const auto& line : capture.lines())
      out.push_back(line.text);
   return out;
}

// A void command that takes no script arguments; using its result triggers the void-result
// warning.
ConsoleFunction(scriptTestVoid, void, 1, 1, "scriptTestVoid()") {}

class InterpreterScript : public ::testing::Test
{
protected:
   // Each test must leave the call, eval and string stacks empty.
   void TearDown() override
   {
      EXPECT_EQ(CodeBlock::callDepth(), 0u);
      EXPECT_EQ(gEvalState.stack.size(), 0u);
      EXPECT_EQ(gStringStack.frameDepth(), 0u);
      EXPECT_EQ(gStringStack.startDepth(), 0u);
   }
};
} // namespace

// ~0 read as a number is the unsigned 4294967295, printed as 4.29497e+09. 1 << 33 gives 2, so the
// shift count is taken modulo 32. $a[1, 2] joins its indices onto the name with an underscore. 7 %
// 0 gives 0 instead of failing.
TEST_F(InterpreterScript, ExpressionsAndControlFlow)
{
   struct Case
   {
      const char* script;
      const char* expected;
   } cases[] = {
      {"return 1 + 2 * 3;", "7"},
      {"return 7 % 0;", "0"},
      {"return -7 % 3;", "0"}, // unsigned: 4294967289 % 3
      {"return ~0;", "-1"},
      {"return ~0 + 0;", "4.29497e+09"},
      {"return \"1\" $= \"1.0\";", "0"},
      {"return \"abc\" $= \"ABC\";", "1"},
      {"return \"abc\" !$= \"abd\";", "1"},
      {"return \"a\" @ \"b\" SPC \"c\" TAB \"d\";", "ab c\td"},
      {"return 1 && 0 || 3;", "3"}, // the deciding operand is the value
      {"return 5 > 3 ? \"yes\" : \"no\";", "yes"},
      {"return 1 / 0;", "inf"},
      {"return 1 << 33;", "2"},
      {"$r = \"\"; for ($i = 0; $i < 10; $i++) { if ($i == 2) continue; if ($i == 5) break; $r = $r @ $i; } return $r;", "0134"},
      {"$r = 0; while ($r < 100) $r = $r * 2 + 1; return $r;", "127"},
      {"$v = 2; switch ($v) { case 1: $r = \"one\"; case 2 or 3: $r = \"two\"; default: $r = \"other\"; } return $r;", "two"},
      {"$v = \"B\"; switch$ ($v) { case \"a\": $r = 1; case \"b\": $r = 2; default: $r = 3; } return $r;", "2"},
      {"$a[1, 2] = \"x\"; return $a1_2;", "x"},
      {"$k = \"idx\"; $g[$k] = 5; $g[$k] += 2; return $gidx;", "7"},
      {"$n = 5; $n++; $n -= 2; $n *= 3; return $n;", "12"},
      {"$s = \"12\"; return $s + 0.5;", "12.5"},
      // Counting goes on past 2^24 (a loop to 100 million must end).
      {"$c = 16777216; $c++; return $c - 16777216;", "1"},
   };
   // The script is streamed into the failure message so that the failing case is named.
   for (const Case& c : cases)
      EXPECT_EQ(eval(c.script), c.expected) << c.script;
}

TEST_F(InterpreterScript, FunctionsRecursionAndArguments)
{
   // The definitions are evaluated once, and the returns below call them.
   eval("function scriptFact(%n) { if (%n <= 1) return 1; return %n * scriptFact(%n - 1); }"
        "function scriptDepth(%n) { if (%n == 0) return 0; return scriptDepth(%n - 1) + 1; }"
        "function scriptTextDepth(%n) { if (%n == 0) return \"\"; return \"x\" @ scriptTextDepth(%n - 1); }"
        "function scriptArgs(%a, %b, %c) { return %a @ \"|\" @ %b @ \"|\" @ %c; }"
        "function scriptNoReturn(%a) { %b = %a; }");
   EXPECT_EQ(eval("return scriptFact(6);"), "720");
   EXPECT_EQ(eval("return scriptFact(10);"), "3.6288e+06"); // numbers travel as "%g" text
   // Five thousand nested calls must run without reaching the overflow limit that the runaway test
   // hits.
   EXPECT_EQ(eval("return scriptDepth(5000);"), "5000");
   std::string text = eval("return scriptTextDepth(5000);");
   EXPECT_EQ(text.size(), 5000u);
   EXPECT_EQ(text.find_first_not_of('x'), std::string::npos);
   // Missing arguments read as empty, and extra ones are dropped.
   EXPECT_EQ(eval("return scriptArgs(1, 2);"), "1|2|");
   EXPECT_EQ(eval("return scriptArgs(1, 2, 3, 4);"), "1|2|3");
   // Without a return statement the last current string is the result.
   EXPECT_EQ(eval("return scriptNoReturn(\"left\");"), "left");
}

TEST_F(InterpreterScript, RunawayRecursionStopsWithAnErrorInsteadOfCrashing)
{
   eval("function scriptForever(%n) { return scriptForever(%n + 1) + 1; }");
   ConsoleCapture capture;
   std::string result = eval("return scriptForever(0);");
   ASSERT_FALSE(capture.lines().empty());
   // A single line at level 2: the overflow is reported once, not once for each level it unwinds.
   EXPECT_EQ(capture.lines()[0].level, 2);
   EXPECT_NE(capture.lines()[0].text.find("Script call stack overflow"), std::string::npos);
   EXPECT_EQ(capture.lines().size(), 1u);
   // Each level above the refused call adds one.
   EXPECT_GT(std::stoi(result), 1000);
}

TEST_F(InterpreterScript, LocalVariableAtTopLevel)
{
   ConsoleCapture capture;
   // A local used at top level evaluates to empty and prints one warning naming it.
   EXPECT_EQ(eval("%x = 5; return %x;"), "");
   EXPECT_EQ(texts(capture), std::vector<std::string>{"Accessing local variable in global scope... failed: %x"});
}

TEST_F(InterpreterScript, WarningsCarryFileAndLine)
{
   eval("function scriptWarns()\n{\n   %a = 1;\n   noSuchScriptFunction(%a);\n   %b = scriptTestVoid();\n}\n",
        "tests/warns.cs");
   ConsoleCapture capture;
   eval("scriptWarns();");
   EXPECT_EQ(texts(capture), (std::vector<std::string>{
                                "tests/warns.cs (4): Unable to find function noSuchScriptFunction",
                                "tests/warns.cs (5): Call to scriptTestVoid in scriptWarns uses result of void function call.",
                             }));
}

TEST_F(InterpreterScript, AtMostTwentyArgumentsArePassed)
{
   eval("function scriptCount(%a0, %a1, %a2, %a3, %a4, %a5, %a6, %a7, %a8, %a9, %a10, %a11, %a12, %a13, %a14, "
        "%a15, %a16, %a17, %a18, %a19, %a20, %a21) { return %a19 @ \"/\" @ %a20; }");
   // With 25 arguments passed, %a19 receives 19 and %a20 stays empty, so only the first twenty
   // arrive.
   EXPECT_EQ(eval("return scriptCount(0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24);"), "19/");
}

TEST_F(InterpreterScript, PackagesOverrideAndBoundSitesKeepTheirEntry)
{
   // Parent:: inside the package reaches the definition that the package overrides.
   eval("function scriptPkgWhich() { return \"base\"; }"
        "function scriptPkgCaller() { return scriptPkgWhich(); }"
        "package ScriptPkg { function scriptPkgWhich() { return \"pkg:\" @ Parent::scriptPkgWhich(); } };");
   EXPECT_EQ(eval("return scriptPkgCaller();"), "base");
   ConsoleNamespace::activatePackage(intern("ScriptPkg"));
   EXPECT_EQ(eval("return scriptPkgWhich();"), "pkg:base");
   // The caller's call site was bound before the package became active.
   EXPECT_EQ(eval("return scriptPkgCaller();"), "base");
   // After deactivation, the base definition is found again.
   ConsoleNamespace::deactivatePackage(intern("ScriptPkg"));
   EXPECT_EQ(eval("return scriptPkgWhich();"), "base");
}

TEST_F(InterpreterScript, TracingShowsCallsAndReturns)
{
   eval("function scriptTraceInner(%x) { return %x * 2; }"
        "function scriptTraceOuter(%x) { return scriptTraceInner(%x) + 1; }");
   ConsoleCapture capture;
   gEvalState.tracing = true;
   // Nested calls are indented by three spaces per level, and each Leaving line shows the result.
   eval("scriptTraceOuter(3);");
   gEvalState.tracing = false;
   EXPECT_EQ(texts(capture), (std::vector<std::string>{
                                "Entering scriptTraceOuter(3)",
                                "   Entering scriptTraceInner(3)",
                                "   Leaving scriptTraceInner() - return 6",
                                "Leaving scriptTraceOuter() - return 7",
                             }));
}

TEST_F(InterpreterScript, ObjectCreationWithoutObjectSystemYieldsZero)
{
   // The hooks are saved and put back right after the one eval, so later tests still have an
   // object system.
   ScriptObjectHooks* objectSystem = CodeBlock::getObjectHooks();
   CodeBlock::setObjectHooks(nullptr);
   ConsoleCapture capture;
   EXPECT_EQ(eval("return new ScriptObject(Foo) { x = 1; };"), "0");
   CodeBlock::setObjectHooks(objectSystem);
   EXPECT_EQ(texts(capture), std::vector<std::string>{"<input> (0): Unable to instantiate non-conobject class ScriptObject."});
}

namespace
{
/// Loads compiled bytes (version word first) as a new unit and runs it.
std::string runCompiled(const std::vector<uint8_t>& bytes, const char* name)
{
   CodeBlock* block = new CodeBlock;
   // The size check comes first so that subspan(4) is never asked for more bytes than exist; a
   // failed read frees the block.
   if (bytes.size() < 4 || !block->read(intern(name), std::span<const uint8_t>(bytes).subspan(4)))
   {
      delete block;
      return "<unreadable>";
   }
   return block->exec(0, nullptr, nullptr, 0, nullptr, false, nullptr);
}

// The loop, the concatenations and 7 % 0 (which gives 0) together produce "x-0-1-2|0".
const char* const kCompiledSample = "function compiledSample(%a, %b) { %t = %a; for (%i = 0; %i < %b; %i++)"
                                    " %t = %t @ \"-\" @ %i; return %t; }"
                                    "$compiledResult = compiledSample(\"x\", 3) @ \"|\" @ 7 % 0;"
                                    "return $compiledResult;";
} // namespace

TEST_F(InterpreterScript, CompiledFilesRunLikeSource)
{
   std::vector<uint8_t> bytes;
   ASSERT_TRUE(CodeBlock::compileToBytes(intern("tests/compiled.cs"), kCompiledSample, bytes));
   EXPECT_EQ(runCompiled(bytes, "tests/compiled.cs"), "x-0-1-2|0");
   // The function that the compiled file defined can be called from source afterwards.
   EXPECT_EQ(eval("return compiledSample(\"y\", 1);"), "y-0");
}

TEST_F(InterpreterScript, DamagedCompiledFilesNeverCrash)
{
   std::vector<uint8_t> good;
   ASSERT_TRUE(CodeBlock::compileToBytes(intern("tests/damaged.cs"), kCompiledSample, good));
   // A fixed seed makes the 300 damaged files the same on every run.
   std::mt19937 random(12345);
   ConsoleCapture capture; // keeps the expected complaints out of the log
   for (int round = 0; round < 300; ++round)
   {
      std::vector<uint8_t> bytes = good;
      const int flips = 1 + static_cast<int>(random() % 4);
      for (int i = 0; i < flips; ++i)
         bytes[4 + random() % (bytes.size() - 4)] = static_cast<uint8_t>(random());
      // The result is ignored; a round passes as long as nothing crashes and the call depth
      // returns to zero.
      runCompiled(bytes, "tests/damaged.cs");
      EXPECT_EQ(CodeBlock::callDepth(), 0u);
   }
}
