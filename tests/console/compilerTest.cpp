// The code generator: the word layout of representative constructs, constant
// pooling, compile-time warnings, and that every construct sizes exactly
// what it emits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/codeBlock.h"
#include "console/compiler.h"
#include "console/opcodes.h"
#include "support/consoleCapture.h"

namespace
{
// One layout case: the source text, the exact code words the compiler must emit, and the
// identifiers expected in identTable from index 1 on.
struct WordCase
{
   const char* text;
   std::vector<uint32_t> code;
   std::vector<const char*> idents; // identTable from entry 1
};

class CompilerWords : public ::testing::TestWithParam<WordCase>
{
};

TEST_P(CompilerWords, EmitsTheWords)
{
   const WordCase& c = GetParam();
   Compiler compiler;
   ConsoleCapture quiet;
   ASSERT_TRUE(compiler.compile(c.text, nullptr, false)) << c.text;
   EXPECT_EQ(compiler.code, c.code) << c.text;
   // Entry 0 of identTable is never compared, so the table holds one more entry than the listed
   // identifiers.
   ASSERT_EQ(compiler.identTable.size(), c.idents.size() + 1) << c.text;
   for (size_t i = 0; i < c.idents.size(); ++i)
      EXPECT_EQ(compiler.identTable[i + 1], intern(c.idents[i])) << c.text;
}

// Jump operands are absolute word indices. In the switch case JUMP_IF_ZERO 14 lands on the final
// RETURN at index 14. In the for case the test is emitted twice: once before the body, with
// JUMP_IF_ZERO 30 to the RETURN at index 30, and once after the increment, with JUMP_IF_NONZERO 14
// back to the increment's first word.
INSTANTIATE_TEST_SUITE_P(
   Layout, CompilerWords,
   ::testing::Values(
      // Integer value, stored, then discarded as the statement's result.
      WordCase{"%a = 1;", {OP_CONST_INT, 1, OP_VAR_PICK_NEW, 1, OP_VAR_WRITE_INT, OP_INT_DISCARD, OP_RETURN}, {"%a"}},
      // The right operand first; "5" becomes a float constant at compile time.
      WordCase{"$x = \"5\" + 1;",
               {OP_CONST_FLOAT, 0, OP_CONST_FLOAT, 1, OP_FLOAT_ADD, OP_VAR_PICK_NEW, 1, OP_VAR_WRITE_FLOAT,
                OP_FLOAT_DISCARD, OP_RETURN},
               {"$x"}},
      WordCase{"%s = \"a\" @ %v;",
               {OP_CONST_TEXT, 0, OP_TEXT_KEEP, OP_VAR_PICK, 1, OP_VAR_READ_TEXT, OP_TEXT_JOIN, OP_VAR_PICK_NEW, 2,
                OP_VAR_WRITE_TEXT, OP_TEXT_DISCARD, OP_RETURN},
               {"%v", "%s"}},
      // An indexed variable's name is built from the name and the joined indices.
      WordCase{"%c = %a[1, 2];",
               {OP_CONST_NAME, 1, OP_TEXT_KEEP, OP_CONST_TEXT, 0, OP_TEXT_KEEP_WITH_UNDERSCORE, OP_CONST_TEXT, 2,
                OP_TEXT_JOIN, OP_TEXT_JOIN, OP_VAR_PICK_INDEXED, OP_VAR_READ_TEXT, OP_VAR_PICK_NEW, 2, OP_VAR_WRITE_TEXT,
                OP_TEXT_DISCARD, OP_RETURN},
               {"%a", "%c"}},
      WordCase{"function f(%x) { return %x; }",
               {OP_DEFINE_FUNCTION, 1, 0, 0, 1, 13, 1, 2, OP_VAR_PICK, 2, OP_VAR_READ_TEXT, OP_RETURN, OP_RETURN,
                OP_RETURN},
               {"f", "%x"}},
      WordCase{"switch (%x) { case 1: a(); }",
               {OP_CONST_FLOAT, 0, OP_VAR_PICK, 1, OP_VAR_READ_FLOAT, OP_FLOAT_EQ, OP_JUMP_IF_ZERO, 14, OP_ARGS_OPEN,
                OP_CALL_UNBOUND, 2, 0, CALL_FUNCTION, OP_TEXT_DISCARD, OP_RETURN},
               {"%x", "a"}},
      WordCase{"for (%i = 0; %i < 2; %i++) {}",
               {OP_CONST_INT, 0, OP_VAR_PICK_NEW, 1, OP_VAR_WRITE_INT, OP_INT_DISCARD,             // init
                OP_CONST_FLOAT, 0, OP_VAR_PICK, 1, OP_VAR_READ_FLOAT, OP_FLOAT_LT,                   // test
                OP_JUMP_IF_ZERO, 30,                                                                 // to the end
                OP_CONST_FLOAT, 1, OP_VAR_PICK_NEW, 1, OP_VAR_READ_FLOAT, OP_FLOAT_ADD, OP_VAR_WRITE_FLOAT,
                OP_FLOAT_DISCARD,                                                                    // %i++
                OP_CONST_FLOAT, 0, OP_VAR_PICK, 1, OP_VAR_READ_FLOAT, OP_FLOAT_LT, OP_JUMP_IF_NONZERO, 14, // again
                OP_RETURN},
               {"%i"}},
      WordCase{"%o.method(1);",
               {OP_ARGS_OPEN, OP_VAR_PICK, 1, OP_VAR_READ_TEXT, OP_ARG_PUSH, OP_CONST_TEXT, 0, OP_ARG_PUSH,
                OP_CALL_BOUND, 2, 0, CALL_METHOD, OP_TEXT_DISCARD, OP_RETURN},
               {"%o", "method"}},
      WordCase{"%o.f[%i] = 1;",
               {OP_CONST_TEXT, 0, OP_TEXT_KEEP, OP_VAR_PICK, 1, OP_VAR_READ_TEXT, OP_TEXT_KEEP, OP_VAR_PICK, 2,
                OP_VAR_READ_TEXT, OP_OBJ_PICK, OP_FIELD_PICK, 3, OP_TEXT_JOIN_TERMINATED, OP_FIELD_PICK_INDEXED,
                OP_TEXT_JOIN_TERMINATED, OP_FIELD_WRITE_TEXT, OP_TEXT_DISCARD, OP_RETURN},
               {"%i", "%o", "f"}},
      WordCase{"new A(b) { x = 1; };",
               {OP_CONST_INT, 0, OP_ARGS_OPEN, OP_CONST_NAME, 1, OP_ARG_PUSH, OP_CONST_NAME, 2, OP_ARG_PUSH,
                OP_OBJECT_BEGIN, 3, 0, 26, OP_CONST_TEXT, 0, OP_TEXT_KEEP, OP_OBJ_PICK_NEW, OP_FIELD_PICK, 4,
                OP_TEXT_JOIN_TERMINATED, OP_FIELD_WRITE_TEXT, OP_TEXT_DISCARD, OP_OBJECT_REGISTER, 1, OP_OBJECT_END, 1,
                OP_INT_DISCARD, OP_RETURN},
               {"A", "b", "", "x"}},
      // `*expr` passes its operand through.
      WordCase{"%a = *%b;", {OP_VAR_PICK, 1, OP_VAR_READ_TEXT, OP_VAR_PICK_NEW, 2, OP_VAR_WRITE_TEXT, OP_TEXT_DISCARD, OP_RETURN},
               {"%b", "%a"}},
      WordCase{"", {OP_RETURN}, {}}));

// A nested object gets its own OBJECT_BEGIN; the word three past each begin is where execution
// goes if that object fails.
TEST(Compiler, FailureTargetOfAnObjectSkipsItsChildren)
{
   Compiler compiler;
   ASSERT_TRUE(compiler.compile("new A() { new B(); };", nullptr, false));
   const std::vector<uint32_t>& code = compiler.code;
   std::vector<uint32_t> begins;
   // Stepping by opcodeSize rather than one word at a time keeps operand words from being taken
   // for opcodes.
   for (uint32_t ip = 0; ip < code.size(); ip += opcodeSize(code[ip]))
      if (code[ip] == OP_OBJECT_BEGIN)
         begins.push_back(ip);
   ASSERT_EQ(begins.size(), 2u);
   // ... 5 0 (inner end, id popped) 5 1 (outer end, id kept) 64 13
   const size_t size = code.size();
   EXPECT_EQ(code[size - 6], OP_OBJECT_END);
   EXPECT_EQ(code[size - 5], 0u);
   EXPECT_EQ(code[size - 4], OP_OBJECT_END);
   EXPECT_EQ(code[size - 3], 1u);
   // A failed outer object skips past its children to the statement's end.
   EXPECT_EQ(code[begins[0] + 3], size - 2);
   // For code of N words, the inner object's target N-4 lands on the outer OBJECT_END. A failed
   // child therefore skips its own end, but the parent is still closed.
   EXPECT_EQ(code[begins[1] + 3], size - 4);
}

// Equal constants are stored once per table: the repeated "x" and the repeated tagged 'x' each
// count once, giving 2 + 7 + 7 = 16 bytes.
TEST(Compiler, PoolsConstantsPerScope)
{
   Compiler c;
   ASSERT_TRUE(c.compile("%a = \"x\" @ \"x\" @ 'x' @ 'x' @ 'a';\n"
                         "%b = 1.5 + 1.5 + 2;\n"
                         "function f() { return \"x\" @ \"in\" @ 1.5; }",
                         nullptr, false));
   // "x" (2 bytes), tagged 'x' (7), tagged 'a' (7).
   EXPECT_EQ(c.globalStrings.totalLength(), 16u);
   // The right operand is emitted first, so in (1.5 + 1.5) + 2 the constant 2 is pooled before
   // 1.5, and the second 1.5 reuses the first entry.
   EXPECT_EQ(c.globalFloats.values(), (std::vector<double>{2, 1.5}));
   // The function body has its own tables: "x", "in", "1.5".
   EXPECT_EQ(c.functionStrings.totalLength(), 2u + 3u + 4u);
   EXPECT_TRUE(c.functionFloats.values().empty());
   // build lays the entries out in the order they were added: "x" fills bytes 0-1, the tagged 'x'
   // starts at 2 and the tagged 'a' at 2 + 7 = 9, and each tagged entry begins with its text.
   const std::vector<char> block = c.globalStrings.build();
   EXPECT_STREQ(block.data() + 2, "x");
   EXPECT_STREQ(block.data() + 9, "a");
}

TEST(Compiler, RecordsTheLineOfEveryStatementInFunctions)
{
   Compiler c;
   ASSERT_TRUE(c.compile("%top = 1;\nfunction f() {\n  a();\n  if (1)\n    b();\n}\n", "f.cs", false));
   // (line, first word): a() at 13, the if at 19, b() inside it at 23.
   EXPECT_EQ(c.lineBreakPairs, (std::vector<uint32_t>{3, 13, 4, 19, 5, 23}));
}

struct WarningCase
{
   const char* text;
   const char* warning; // "" for none
};

// Each case uses a fresh capture and compiler, so only that compile's warnings are compared.
// Numeric text and the words true and false fold without a warning, while "abc" or a bare word
// folds to 0 with one.
TEST(Compiler, WarnsAboutConstantsAndJumpsThatMakeNoSense)
{
   const WarningCase cases[] = {
      {"%a = \"abc\" + 1;", "<input> (1): string always evaluates to 0."},
      {"%a = abc * 2;", "<input> (1): string always evaluates to 0."},
      {"%a = \"5\" + 1;", ""},
      {"%a = \"TRUE\" * 2;", ""},
      {"%a = \"false\" * 2;", ""},
      {"%a = \"abc\" @ 1;", ""},
      {"break;", "<input> (1): break outside of loop... ignoring."},
      {"\ncontinue;", "<input> (2): continue outside of loop... ignoring."},
      {"function f() { break; }", "<input> (1): break outside of loop... ignoring."},
      {"while (1) { break; continue; }", ""},
   };
   for (const WarningCase& c : cases)
   {
      ConsoleCapture capture;
      Compiler compiler;
      ASSERT_TRUE(compiler.compile(c.text, nullptr, false)) << c.text;
      // An empty warning means no output at all; otherwise exactly that line followed by "\n" is
      // expected.
      EXPECT_EQ(capture.text(), c.warning[0] ? std::string(c.warning) + "\n" : "") << c.text;
   }

   // A jump outside a loop compiles to nothing.
   Compiler compiler;
   ConsoleCapture quiet;
   // With a file name, the warning prefix uses it in place of "<input>". Both jumps emit no words,
   // which leaves only the final RETURN.
   ASSERT_TRUE(compiler.compile("break; continue;", "f.cs", false));
   EXPECT_EQ(compiler.code, std::vector<uint32_t>{OP_RETURN});
   EXPECT_EQ(quiet.lines().at(0).text, "f.cs (1): break outside of loop... ignoring.");
}

// Each operand is folded to the type its operator needs. "true" * 2 gives the float constants 2
// and 1, right operand first. 7.9 % 3 gives the integers 3 and 7, "-2.5" | 0 gives the integer -2,
// and 0x10 @ 2.5 gives the texts "16" and "2.5".
TEST(Compiler, ConstantsFoldToTheRequestedType)
{
   Compiler c;
   ConsoleCapture quiet;
   ASSERT_TRUE(c.compile("%a = \"true\" * 2; %b = 7.9 % 3; %c = \"-2.5\" | 0; %d = 0x10 @ 2.5;", nullptr, false));
   EXPECT_EQ(c.globalFloats.values(), (std::vector<double>{2, 1}));
   // Integer operands: floats truncate toward zero.
   const std::vector<uint32_t> expectedMod = {OP_CONST_INT, 3, OP_CONST_INT, 7, OP_INT_MOD};
   // std::search finds the sequence anywhere in the code, so the variable words around it don't
   // matter.
   EXPECT_NE(std::search(c.code.begin(), c.code.end(), expectedMod.begin(), expectedMod.end()), c.code.end());
   // 0xFFFFFFFE is -2 as a 32-bit two's-complement word, which is -2.5 truncated toward zero.
   const std::vector<uint32_t> expectedOr = {OP_CONST_INT, 0, OP_CONST_INT, 0xFFFFFFFEu, OP_INT_OR};
   EXPECT_NE(std::search(c.code.begin(), c.code.end(), expectedOr.begin(), expectedOr.end()), c.code.end());
   // Text forms: "%d" and "%g".
   const std::vector<char> block = c.globalStrings.build();
   EXPECT_STREQ(block.data(), "16");
   // "16" with its terminator takes 3 bytes, so "2.5" starts at offset 3.
   EXPECT_STREQ(block.data() + 3, "2.5");
}

// Every node under every result type: the sizes must match what is emitted,
// and the result must pass the interpreter's own check of the code.
const char* const kEveryConstruct = R"(
function Foo::bar(%a, %b)
{
   %x = %a + %b * 2 - -%a / 3;
   %y = %a % 3 & 1 | 2 ^ 4 << 1 >> 1;
   %z = %a < %b || %a > %b && %a <= %b || %a >= %b || %a == %b || %a != %b;
   %s = "x" @ %a SPC %b TAB "y" NL 'tag';
   %t = %s $= "x" || %s !$= "y";
   %u[%a, %b] = !%a + ~%b + !"1.5" + !1.5 + !%s;
   %u[%a] += 2; %u[1]++; %v -= 1; %v *= 2; %v /= 2; %v %= 3; %v &= 1; %v |= 2; %v ^= 3; %v <<= 1; %v >>= 1;
   %w = %a ? %b : "c";
   %w2 = (%a ? 1 : 2) + (%a ? 1.5 : 2.5) + (%s ? "1" : "2");
   %o.f = 1; %o.f[1, 2] = %o.g[3] + %o.h; %o.f += 1; %o.f[2]++; %o.list = {1, 2, 3};
   %n1 = %o.h * 2 + %o.h[1] @ %o.k;
   %q = *%a + *1 @ *"x";
   %n = new ScriptObject(Name : Parent, 1, 2) { f = 1; g[1] = 2; datablock = 3; new ScriptObject() { }; };
   %m = new (%cls)(%name) @ (new A() + 1);
   Parent::bar(%this); %o.method(1, 2); foo::baz(); call(); %r = call() + 1 + 2 @ call();
   for (%i = 0; %i < 10; %i++) { if (%i == 5) continue; if (%i == 7) break; }
   for (%i = 0.5; %i; %i--) { }
   while (%a) { %a--; while (%b) break; }
   switch (%a) { case 1 or 2 or 3: echo(1); case 4: echo(3); default: echo(0); }
   switch$ (%s) { case "a": echo("a"); }
   if (%a) echo(1); else if (%b) echo(2); else { echo(3); }
   if (%s $= "") {} else {}
   %r = true + false + 0x10 + 1e3 + 1.5 + "2" + abc + %a[1];
   %r = (%a = 1) + (%b = 1.5) + (%c = "x") + (%d[1] = 2) + (%e[2] = "y") + (%f = %g);
   %r = (%a += 1) @ (%o.x = 2) @ (%o.y += 1) @ (%o.z[1] = 2);
   return %x;
}
package P { function f() { return; } function g() {} };
datablock Foo(Bar : Baz) { a = 1; b[2] = "3"; };
$g = Foo::bar(1, 2) @ $notset;
for ($i = 0; $i < 2; $i++) $j = $i;
)";

// The program is checked twice. compileToBytes must log no size mismatch, and the bytes read back
// must pass verify. Then a direct compile must end in RETURN and also log no mismatch.
TEST(Compiler, EveryConstructSizesWhatItEmits)
{
   ConsoleCapture capture;
   std::vector<uint8_t> bytes;
   ASSERT_TRUE(CodeBlock::compileToBytes(intern("every.cs"), kEveryConstruct, bytes));
   EXPECT_EQ(capture.text().find("mismatch"), std::string::npos) << capture.text();

   CodeBlock* block = new CodeBlock;
   // read receives the bytes after the first four.
   ASSERT_TRUE(block->read(intern("every.cs"), std::span<const uint8_t>(bytes).subspan(4)));
   EXPECT_TRUE(block->verify()) << capture.text();
   delete block;

   Compiler c;
   ASSERT_TRUE(c.compile(kEveryConstruct, nullptr, false));
   EXPECT_EQ(c.code.back(), OP_RETURN);
   EXPECT_EQ(capture.text().find("mismatch"), std::string::npos) << capture.text();
}

TEST(Compiler, SyntaxErrorFailsTheCompile)
{
   Compiler c;
   ConsoleCapture quiet;
   // A syntax error returns false; text holding only a comment still compiles, and empty() reports
   // no result.
   EXPECT_FALSE(c.compile("%a = ;", nullptr, false));
   EXPECT_TRUE(c.compile("  // nothing\n", nullptr, false));
   EXPECT_TRUE(c.empty());
}
TEST(Compiler, RefusesExpressionsNestedTooDeeply)
{
   // Left-associative chains never fill the parser's stack; the compiler bounds them.
   auto chain = [](int terms) {
      // chain(n) yields "%a = 1" followed by n-1 " @ 1" terms; for example chain(3) is "%a = 1 @ 1
      // @ 1;".
      std::string text = "%a = 1";
      for (int i = 1; i < terms; ++i)
         text += " @ 1";
      return text + ";";
   };
   Compiler c;
   ConsoleCapture capture;
   EXPECT_TRUE(c.compile(chain(2000).c_str(), nullptr, false));
   EXPECT_FALSE(c.compile(chain(100000).c_str(), "deep.cs", false));
   EXPECT_NE(capture.text().find("deep.cs (1): expression nested too deeply."), std::string::npos);
}
} // namespace
