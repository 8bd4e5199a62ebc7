// Fused instructions against the plain sequences they replace: every script
// here runs once with fusion and once without, and must give the same
// result and console output (and the known result where one is given).
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/fusedOpcodes.h"
#include "console/stringStack.h"
#include "simFixture.h"
#include "support/consoleCapture.h"

namespace
{
class InterpreterFusion : public SimFixture
{
protected:
   void TearDown() override
   {
      CodeBlock::setInstructionFusion(true);
      EXPECT_EQ(CodeBlock::callDepth(), 0u);
      EXPECT_EQ(CodeBlock::floatStackDepth(), 0u);
      EXPECT_EQ(CodeBlock::intStackDepth(), 0u);
      EXPECT_EQ(gEvalState.stack.size(), 0u);
      EXPECT_EQ(gStringStack.startDepth(), 0u);
      SimFixture::TearDown();
   }

   struct Run
   {
      std::string result;
      std::vector<std::string> output;
   };
   static Run run(const char* script, bool fused)
   {
      CodeBlock::setInstructionFusion(fused);
      ConsoleCapture capture;
      Run r;
      r.result = Con::evalText(script);
      for (const auto& line : capture.lines())
         r.output.push_back(line.text);
      return r;
   }
};
} // namespace

namespace
{
struct FusionCase
{
   const char* script;
   const char* expected; // nullptr: only the two runs are compared
};
// Scripts that between them produce every fused instruction (see
// EveryFusedInstructionIsProduced).
const FusionCase kFusionCases[] = {
   // Variable reads, arithmetic written back, both write kinds.
   {"function fz1(%a, %b) { %c = %a * %b; %d = %c - %a; %e = %d / 4; %f = %e + 0.5; %g = %a % 4;"
    " return %c SPC %d SPC %e SPC %f SPC %g; } return fz1(6, 7);",
    "42 36 9 9.5 2"},
   // Comparisons with constants and with variables, taken and not.
   {"function fz2(%x) { %r = \"\"; if (%x < 3) %r = %r @ \"lt\"; if (%x <= 3) %r = %r @ \"le\";"
    " if (%x > 3) %r = %r @ \"gt\"; if (%x >= 3) %r = %r @ \"ge\"; if (%x == 3) %r = %r @ \"eq\";"
    " if (%x != 3) %r = %r @ \"ne\"; %y = 3; if (%x < %y) %r = %r @ \"A\"; if (%x <= %y) %r = %r @ \"B\";"
    " if (%x > %y) %r = %r @ \"C\"; if (%x >= %y) %r = %r @ \"D\"; if (%x == %y) %r = %r @ \"E\";"
    " if (%x != %y) %r = %r @ \"F\"; return %r; } return fz2(2) SPC fz2(3) SPC fz2(4);",
    "ltleneABF legeeqBDE gtgeneCDF"},
   // Loops counting with every update and test form.
   {"function fz3() { %r = 0; for (%i = 0; %i < 10; %i++) %r += %i; for (%i = 10; %i > 0; %i--) %r += %i;"
    " for (%i = 1; %i <= 64; %i *= 2) %r += %i; for (%i = 64; %i >= 1; %i /= 2) %r += %i;"
    " %i = 0; while (%i != 5) %i++; %r += %i; %j = 0; while (%j == 0) %j++; %k = 7; %k -= 2.5;"
    " return %r SPC %j SPC %k; } return fz3();",
    "359 1 4.5"},
   // Loop counters updated and tested in one step: every test, both
   // directions, a counter that starts as a text, one tested against
   // another variable's constant, and a loop left by break.
   {"function fz3b() { %r = \"\"; for (%i = \"0\"; %i < 3; %i++) %r = %r @ %i; for (%j = 9; %j >= 0; %j -= 4)"
    " %r = %r @ %j; for (%k = 0; %k != 4; %k += 2) %r = %r @ %k; for (%k = 5; %k > 2; %k--) %r = %r @ %k;"
    " for (%k = 0; %k <= 2; %k += 0.5) %r = %r @ \"|\" @ %k; for (%k = 3; %k == 3; %k -= 1) %r = %r @ \"e\";"
    " for (%k = 0; %k < 100; %k++) if (%k == 2) break; return %r SPC %k SPC %i SPC %j; } return fz3b();",
    "01295102543|0|0.5|1|1.5|2e 2 3 -3"},
   // Counters that start as integers or texts and become floats.
   {"function fz4(%s) { %n = %s; %n++; %m = 5; %m += 0.25; %t = \"abc\"; %t++; return %n SPC %m SPC %t; }"
    " return fz4(\"41\");",
    "42 5.25 1"},
   // Integer and text reads of locals and globals.
   {"$fzG = 12; function fz5(%n) { %m = %n | 8; %s = %n << 2; %t = %n @ \"x\"; $fzH = $fzG + %n;"
    " return %m SPC %s SPC %t SPC $fzH SPC (%n ^ 1); } return fz5(5);",
    "13 20 5x 17 4"},
   // Numeric arguments of both kinds, recursion, large and negative values.
   {"function fz6(%a, %b) { return %a + %b; } function fz6b(%n) { if (%n < 2) return %n;"
    " return fz6b(%n - 1) + fz6b(%n - 2); } function fz6c(%v) { return %v; }"
    " return fz6(1.5, 2) SPC fz6b(15) SPC fz6(1000000, 1) SPC fz6(-3, 2) SPC fz6c(7 % 4) SPC fz6c(-7 & -1);",
    "3.5 610 1e+06 -1 3 -7"},
   // Parameters: a repeated name, a missing argument, indexed names and
   // eval reach the same entries as plain uses.
   {"function fz7(%a, %a) { return %a; } function fz7b(%a, %b) { return %b @ \"|\"; }"
    " function fz7c() { %a[1] = \"x\"; %a1 = %a1 @ \"y\"; return %a[1]; }"
    " function fz7d() { %q = 1; eval(\"%q = %q + 41;\"); return %q; }"
    " return fz7(1, 2) SPC fz7b(1) SPC fz7c() SPC fz7d();",
    "2 | xy 42"},
   // Fields through variables holding ids, names and texts; a deleted
   // object and a negative id read as nothing.
   {"function fz8() { %o = new ScriptObject(FzObj); %o.count = 0;"
    " for (%i = 0; %i < 5; %i++) %o.count = %o.count + 1; %o.label = \"n\" @ %o.count;"
    " %v = %o.count * 2; %w = %o.count % 3; %name = \"FzObj\"; %byName = %name.count;"
    " %text = \"\" @ %o; %byText = %text.label; %neg = -1; %none = %neg.count;"
    " %o.delete(); %gone = %o.count;"
    " return %v SPC %w SPC %byName SPC %byText SPC \"[\" @ %none @ \"]\" SPC \"[\" @ %gone @ \"]\"; }"
    " return fz8();",
    "10 2 5 n5 [] []"},
   // Numbers stored in fields: through ids, id texts, names and a missing
   // object; past the six-digit form, fractions and negative zero; read
   // back as numbers, integers and texts; replaced by a text; and the
   // stored text left behind for a function that returns nothing.
   {"function fz9(%a) { %o = new ScriptObject(FzNum); %o.n = %a * 1000; %o.n = %o.n + 1;"
    " %id = \"\" @ %o; %id.m = %a / 8; %name = \"FzNum\"; %name.z = -0 * %a;"
    " %missing = \"NoSuchFzObject\"; %missing.n = %a + 1;"
    " %r = %o.n SPC (%o.n + 0) SPC (%o.n | 0) SPC %o.m SPC (%o.m * 8) SPC %o.z SPC (%o.z + 0)"
    " SPC (%o.m - 25) SPC (%o.m / 5);"
    " %o.n = \"7up\"; %r = %r SPC (%o.n + 1) SPC (%o.n | 0); %o.k[2] = %a * 2; %r = %r SPC %o.k2;"
    " %o.delete(); return %r; }"
    " function fz9b(%o, %a) { %o.left = %a * 3; %q = 1;"
    " for (%i = 0; %i < 3; %i++) { if (%i > 5) %o.left = %a * 2; else %o.right = %i * 2; } }"
    " $fz9Obj = new ScriptObject(); $fz9Last = \"[\" @ fz9b($fz9Obj, 1.5) @ \"]\"; $fz9Obj.delete();"
    " return fz9(1000.5) SPC $fz9Last;",
    "1.0005e+06 1.0005e+06 1 125.062 1000.5 -0 0 100.062 25.0124 8 7 2001 [4]"},
   // Results used as numbers: whole results come back as numbers, the
   // rest as their text (six digits), as the plain sequences read them.
   {"function fzR(%x) { return %x * 2; } function fzI(%x) { %i = %x | 0; return %i; }"
    " function fzF(%x) { %f = %x / 3; return %f; } function fzT(%x) { %t = %x @ \"\"; return %t; }"
    " return (fzR(3) + 1) SPC ((fzR(1 / 3) - 0.666667) * 1000000) SPC (fzR(654321) + 1) SPC (fzR(-0) + 0)"
    " SPC (fzI(-5) + 0) SPC (fzI(-5) | 0) SPC (fzF(1) * 3) SPC (fzT(4) + 1) SPC (fzR(3) @ \"x\")"
    " SPC (fzF(6) + 0) SPC (fzR(2.5) | 0);",
    "7 -1 1.30864e+06 0 -5 -5 0.999999 5 6x 2 5"},
   // Integer arguments: a script function reads their numbers, commands
   // and methods their texts.
   {"function fzS(%a, %b) { return %a @ \":\" @ %b @ \":\" @ (%a + %b) @ \":\" @ (%b | 0); }"
    " function FzArgs::m(%this, %n) { return %n * 2 @ \"/\" @ %n; }"
    " function fzT() { %o = new ScriptObject(FzArgs); %s = new SimSet(); %s.add(%o);"
    " %r = fzS(3 * 2, -7 | 0) SPC fzS(2.5, 1e6) SPC fzS(-2147483647 - 1 | 0, 0) SPC %o.m(4 + 1)"
    " SPC (%s.getObject(2 - 2) == %o) SPC %s.getObject(-3 + 2); %s.delete(); %o.delete(); return %r; }"
    " return fzT();",
    "6:-7:-1:-7 2.5:1e+06:1e+06:1000000 -2147483648:0:-2.14748e+09:0 10/5 1 -1"},
   // A variable changed by another, of every kind, created on first use,
   // changed by itself, global.
   {"function fzV(%x) { %a = 5; %a += %x; %b = \"7\"; %b -= %x; %c *= %x; %d = 2.5; %d /= %x;"
    " %e = %x; %e += %e; $fzG = 1; $fzG += %x; %f = 10; for (%i = 0; %i < 3; %i++) %f -= %i;"
    " return %a SPC %b SPC %c SPC %d SPC %e SPC $fzG SPC %f; } return fzV(4);",
    "9 3 0 0.625 8 5 7"},
   // Reads and updates whose results are used further (no write-back form
   // applies), and loops whose counter moves away from or toward its test
   // with every test.
   {"function fzW(%x) { %m = %x; %m |= 8; %n = %x; %n %= 4; %b = (%x < 3) SPC (%x >= 3 && %x != 9); %c = 1;"
    " %d = (%c += 2) * 10; %e = %c++; %r = %m SPC %n SPC %b SPC %c SPC %d SPC %e;"
    " for (%k = 5; %k > 2; %k++) { if (%k >= 8) break; %r = %r @ \"g\" @ %k; }"
    " for (%k = 5; %k >= 2; %k += 2) { if (%k >= 9) break; %r = %r @ \"G\" @ %k; }"
    " for (%k = 0; %k < 3; %k--) { if (%k < -2) break; %r = %r @ \"l\" @ %k; }"
    " for (%k = 0; %k <= 3; %k -= 0.5) { if (%k < -1) break; %r = %r @ \"L\" @ %k; }"
    " for (%k = 10; %k != 4; %k -= 2) %r = %r @ \"n\" @ %k; return %r; } return fzW(5);",
    "13 1 0 1 4 30 4g5g6g7G5G7l0l-1l-2L0L-0.5L-1n10n8n6"},
   // Top-level code uses the same fused forms without a frame.
   {"$fzA = 0; for ($fzI = 0; $fzI < 4; $fzI++) $fzA += $fzI * 2; return $fzA;", "12"},
};
} // namespace

TEST_F(InterpreterFusion, FusedAndPlainSequencesAgree)
{
   for (const FusionCase& c : kFusionCases)
   {
      const Run plain = run(c.script, false);
      const Run fused = run(c.script, true);
      EXPECT_EQ(fused.result, plain.result) << c.script;
      EXPECT_EQ(fused.output, plain.output) << c.script;
      if (c.expected)
      {
         EXPECT_EQ(fused.result, c.expected) << c.script;
      }
   }
}

TEST_F(InterpreterFusion, TracedCallsShowNumericResults)
{
   // A traced call prints its result text, so it is never handed back as a
   // bare number.
   const char* script = "function fzTr(%x) { return %x * 2; } return fzTr(4) + 1;";
   gEvalState.tracing = true;
   const Run plain = run(script, false);
   const Run fused = run(script, true);
   gEvalState.tracing = false;
   EXPECT_EQ(fused.result, "9");
   EXPECT_EQ(fused.output, plain.output);
   bool shown = false;
   for (const std::string& line : fused.output)
      shown = shown || line.find("fzTr() - return 8") != std::string::npos;
   EXPECT_TRUE(shown);
}

TEST_F(InterpreterFusion, EveryFusedInstructionIsProduced)
{
   // A fused form no script of the table produces is never compared with
   // its plain sequence above.
   std::set<uint32_t> produced;
   for (const FusionCase& c : kFusionCases)
   {
      std::vector<uint8_t> bytes;
      ASSERT_TRUE(CodeBlock::compileToBytes(intern("fusion.cs"), c.script, bytes)) << c.script;
      CodeBlock* block = new CodeBlock;
      ASSERT_TRUE(block->read(intern("fusion.cs"), std::span<const uint8_t>(bytes).subspan(4))) << c.script;
      ASSERT_TRUE(block->verify()) << c.script;
      const std::vector<uint32_t>& code = block->code;
      for (uint32_t at = 0; at < code.size();)
      {
         const uint32_t op = code[at];
         if (op >= kFusedFirst && op < FOP_END)
         {
            produced.insert(op);
            // The words after the fused head are still the sequence's own
            // instructions (some fused heads themselves).
            at += fusedElementSize(fusedForm(op).sequence[0]);
         }
         else if (op == OP_DEFINE_FUNCTION)
            at += 7 + code[at + 6];
         else
            at += opcodeSize(op);
      }
      delete block;
   }
   for (uint32_t op = kFusedFirst; op < FOP_END; ++op)
      EXPECT_TRUE(produced.count(op)) << opcodeName(op) << " is not produced by any script of the table";
}
