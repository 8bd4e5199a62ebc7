// The script grammar: what parses, how operators group, node lines, and the
// syntax error report with $ScriptError and $ScriptErrorHash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/ast.h"
#include "console/cmdgram.h"
#include "console/compiler.h"
#include "console/console.h"
#include "core/strConvert.h"
#include "support/consoleCapture.h"

namespace
{
// Declared ahead because show and showList call each other: lists render their members with show,
// and statement nodes render their blocks with showList.
std::string show(StmtNode* node);

// Follows the next chain from the first statement and joins the renderings with single blanks
// inside brackets. A null list gives "[]", and a() followed by b() gives "[(call a) (call b)]".
std::string showList(StmtNode* list)
{
   std::string out = "[";
   for (StmtNode* walk = list; walk; walk = walk->next)
      out += (walk == list ? "" : " ") + show(walk);
   return out + "]";
}

// Operators of two characters have their own tokens and are spelled out here. Any other operator
// value is the character code itself, so '+' comes back as "+" through the default branch.
std::string opName(int op)
{
   switch (op)
   {
   case TOK_opEQ: return "==";
   case TOK_opNE: return "!=";
   case TOK_opGE: return ">=";
   case TOK_opLE: return "<=";
   case TOK_opAND: return "&&";
   case TOK_opOR: return "||";
   case TOK_opSHL: return "<<";
   case TOK_opSHR: return ">>";
   default: return std::string(1, static_cast<char>(op));
   }
}

/// The tree as an S-expression.
std::string show(StmtNode* node)
{
   // An absent child prints as "_", as in "(return _)" or a while loop's "(loop _ %i _ ...)", so
   // each operand keeps its position in the expected trees.
   if (!node)
      return "_";
   if (auto* n = dynamic_cast<IntBinaryExprNode*>(node))
      return "(" + opName(n->op) + " " + show(n->left) + " " + show(n->right) + ")";
   if (auto* n = dynamic_cast<FloatBinaryExprNode*>(node))
      return "(" + opName(n->op) + " " + show(n->left) + " " + show(n->right) + ")";
   if (auto* n = dynamic_cast<StreqExprNode*>(node))
      return std::string(n->eq ? "($= " : "(!$= ") + show(n->left) + " " + show(n->right) + ")";
   if (auto* n = dynamic_cast<StrcatExprNode*>(node))
   {
      // The append character picks the concatenation word: line feed, tab and blank map to NL, TAB
      // and SPC. Any other value prints as "@", including the zero the scanner gives @.
      const char* name = n->appendChar == '\n' ? "NL" : n->appendChar == '\t' ? "TAB" : n->appendChar == ' ' ? "SPC" : "@";
      return std::string("(") + name + " " + show(n->left) + " " + show(n->right) + ")";
   }
   if (auto* n = dynamic_cast<CommaCatExprNode*>(node))
      return "(, " + show(n->left) + " " + show(n->right) + ")";
   if (auto* n = dynamic_cast<IntUnaryExprNode*>(node))
      return "(" + opName(n->op) + " " + show(n->expr) + ")";
   if (auto* n = dynamic_cast<FloatUnaryExprNode*>(node))
      return "(neg " + show(n->expr) + ")";
   if (auto* n = dynamic_cast<TTagDerefNode*>(node))
      return "(deref " + show(n->expr) + ")";
   if (auto* n = dynamic_cast<ConditionalExprNode*>(node))
      return "(? " + show(n->testExpr) + " " + show(n->trueExpr) + " " + show(n->falseExpr) + ")";
   if (auto* n = dynamic_cast<VarNode*>(node))
      return n->arrayIndex ? "(idx " + std::string(n->varName) + " " + show(n->arrayIndex) + ")" : n->varName;
   if (auto* n = dynamic_cast<IntNode*>(node))
      return std::to_string(n->value);
   // The trailing "f" keeps floats apart from integers in the expected text, so %a++ shows as
   // adding 1f rather than 1.
   if (auto* n = dynamic_cast<FloatNode*>(node))
      return StrConvert::fromFloat(n->value) + "f";
   // Tagged strings print in single quotes and plain ones in double quotes.
   if (auto* n = dynamic_cast<StrConstNode*>(node))
      return (n->tag ? "'" : "\"") + std::string(n->str) + (n->tag ? "'" : "\"");
   if (auto* n = dynamic_cast<ConstantNode*>(node))
      return n->value;
   if (auto* n = dynamic_cast<AssignExprNode*>(node))
      return "(= " + (n->arrayIndex ? "(idx " + std::string(n->varName) + " " + show(n->arrayIndex) + ")" : std::string(n->varName)) +
             " " + show(n->expr) + ")";
   if (auto* n = dynamic_cast<AssignOpExprNode*>(node))
      return "(" + opName(n->op) + "= " + std::string(n->varName) + (n->arrayIndex ? "[" + show(n->arrayIndex) + "]" : "") +
             " " + show(n->expr) + ")";
   if (auto* n = dynamic_cast<FuncCallExprNode*>(node))
   {
      // callType indexes this table, so it has to stay within 0 to 2. For a method call the object
      // is the first argument, which is why "%x.bar(1)" shows as "(method bar %x 1)".
      static const char* kinds[] = {"call", "method", "parent"};
      std::string out = std::string("(") + kinds[n->callType] + " " + (n->nameSpace ? std::string(n->nameSpace) + "::" : "") + n->funcName;
      for (StmtNode* arg = n->args; arg; arg = arg->next)
         out += " " + show(arg);
      return out + ")";
   }
   if (auto* n = dynamic_cast<SlotAccessNode*>(node))
      return "(. " + show(n->objectExpr) + " " + n->slotName + (n->arrayExpr ? " " + show(n->arrayExpr) : "") + ")";
   // A value with a next link is a brace list such as {1, 2} and prints in brackets. A single
   // value prints bare.
   if (auto* n = dynamic_cast<SlotAssignNode*>(node))
      return "(.= " + show(n->objectExpr) + " " + n->slotName + (n->arrayExpr ? "[" + show(n->arrayExpr) + "]" : "") +
             " " + (n->valueExpr && n->valueExpr->next ? showList(n->valueExpr) : show(n->valueExpr)) + ")";
   if (auto* n = dynamic_cast<SlotAssignOpNode*>(node))
      return "(." + opName(n->op) + "= " + show(n->objectExpr) + " " + n->slotName +
             (n->arrayExpr ? "[" + show(n->arrayExpr) + "]" : "") + " " + show(n->valueExpr) + ")";
   // The parent name follows the colon with no blank, so an object with no parent shows " : " and
   // one with parent C shows " :C". Slots declared in a body have no object expression, so they
   // print "_" as their target.
   if (auto* n = dynamic_cast<ObjectDeclNode*>(node))
      return std::string(n->isDatablock ? "(datablock " : "(new ") + show(n->classNameExpr) + " " + show(n->objectNameExpr) +
             " :" + n->parentObject + " " + showList(n->argList) + " " + showList(n->slotDecls) + " " +
             showList(n->subObjects) + ")";
   if (auto* n = dynamic_cast<ReturnStmtNode*>(node))
      return "(return " + show(n->expr) + ")";
   if (dynamic_cast<BreakStmtNode*>(node))
      return "break";
   if (dynamic_cast<ContinueStmtNode*>(node))
      return "continue";
   if (auto* n = dynamic_cast<IfStmtNode*>(node))
      return "(if " + show(n->testExpr) + " " + showList(n->ifBlock) + " " + showList(n->elseBlock) + ")";
   if (auto* n = dynamic_cast<LoopStmtNode*>(node))
      return "(loop " + show(n->initExpr) + " " + show(n->testExpr) + " " + show(n->endLoopExpr) + " " +
             showList(n->loopBlock) + ")";
   if (auto* n = dynamic_cast<FunctionDeclStmtNode*>(node))
      return std::string("(function ") + (n->package ? "[" + std::string(n->package) + "] " : "") +
             (n->nameSpace ? std::string(n->nameSpace) + "::" : "") + n->fnName + " " + showList(n->args) + " " +
             showList(n->stmts) + ")";
   // Node types not matched above print as "?".
   return "?";
}

/// The top-level list, or "error" after a syntax error.
std::string parse(const char* text, const char* fileName = nullptr, std::vector<uint32_t>* lines = nullptr)
{
   // The allocator, scanner and context are built in this order because each later one takes the
   // earlier ones. The result is a string, so callers keep nothing that points into the allocator.
   NodeAllocator nodes;
   Scanner scanner(text, fileName, nodes);
   ParseContext ctx(scanner, nodes);
   // A nonzero result means the grammar rejected the text. By then the error report has already
   // gone to the console, which is where the ParserErrorReport tests read it.
   if (parseScript(ctx) != 0)
      return "error";
   // Only top-level statements are recorded, each with the line its node carries.
   if (lines)
      for (StmtNode* walk = ctx.root; walk; walk = walk->next)
         lines->push_back(walk->dbgLineNumber);
   return showList(ctx.root);
}

// One grammar case: the source text and the S-expression that show should produce for it.
struct TreeCase
{
   const char* text;
   const char* tree;
};

class ParserTrees : public ::testing::TestWithParam<TreeCase>
{
};

/// Names are interned without case: whichever spelling came first is kept.
std::string lower(std::string text)
{
   // Only ASCII capitals change, by adding 32. Both the actual and the expected tree pass through
   // here, so the comparison ignores case everywhere, even inside strings and in words like NL.
   for (char& c : text)
      if (c >= 'A' && c <= 'Z')
         c = static_cast<char>(c + 32);
   return text;
}

TEST_P(ParserTrees, BuildsTheTree)
{
   // The capture collects the console lines printed while it lives, which keeps parse messages out
   // of the test output.
   ConsoleCapture quiet;
   EXPECT_EQ(lower(parse(GetParam().text)), lower(GetParam().tree)) << GetParam().text;
}

// Each case pins one grouping rule. In "1 + 2 * 3 - 4", * binds first, then + and - group left to
// right: (- (+ 1 (* 2 3)) 4). The conditional groups left, so "a ? b : c ? d : e" makes the first
// conditional the test of the second. << binds tighter than @, and @ binds tighter than <. %a++
// becomes += with the float 1, 0x10 reads as 16, true reads as 1, and break stands as a bare
// value.
INSTANTIATE_TEST_SUITE_P(
   Precedence, ParserTrees,
   ::testing::Values(
      TreeCase{"%r = a @ b == c;", "[(= %r (== (@ a b) c))]"},
      TreeCase{"%r = -x.y;", "[(= %r (neg (. x y)))]"},
      TreeCase{"%r = a ? b : c ? d : e;", "[(= %r (? (? a b c) d e))]"},
      TreeCase{"%r = 1 + 2 * 3 - 4;", "[(= %r (- (+ 1 (* 2 3)) 4))]"},
      TreeCase{"%r = a || b && c | d ^ e & f;", "[(= %r (|| a (&& b (| c (^ d (& e f))))))]"},
      TreeCase{"%r = a == b < c;", "[(= %r (== a (< b c)))]"},
      TreeCase{"%r = a < b @ c;", "[(= %r (< a (@ b c)))]"},
      TreeCase{"%r = a $= b @ c !$= d;", "[(= %r (!$= (@ ($= a b) c) d))]"},
      TreeCase{"%r = a @ b << c;", "[(= %r (@ a (<< b c)))]"},
      TreeCase{"%r = 1 << 2 + 3;", "[(= %r (<< 1 (+ 2 3)))]"},
      TreeCase{"%r = a % b * c / d;", "[(= %r (/ (* (% a b) c) d))]"},
      TreeCase{"%r = !a == ~b;", "[(= %r (== (! a) (~ b)))]"},
      TreeCase{"%r = *a @ -b;", "[(= %r (@ (deref a) (neg b)))]"},
      TreeCase{"%r = \"a\" @ \"b\" SPC \"c\" NL 'd' TAB e;", "[(= %r (TAB (NL (SPC (@ \"a\" \"b\") \"c\") 'd') e))]"},
      TreeCase{"%a = %b = 1 + 2;", "[(= %a (= %b (+ 1 2)))]"},
      TreeCase{"%a += 1 + 2;", "[(+= %a (+ 1 2))]"},
      TreeCase{"%a[1, 2] <<= 3;", "[(<<= %a[(, 1 2)] 3)]"},
      TreeCase{"%a++; %b--;", "[(+= %a 1f) (-= %b 1f)]"},
      TreeCase{"%r = (1 + 2) * 3;", "[(= %r (* (+ 1 2) 3))]"},
      TreeCase{"%r = 1.5 + 0x10 + true + break;", "[(= %r (+ (+ (+ 1.5f 16) 1) break))]"}));

// A switch becomes nested ifs: each case compares with ==, "or" joins the comparisons with ||,
// default fills the last else, and switch$ compares with $= instead. A package stamps its name on
// each function inside it. An unnamed new gets the empty string as its name. Inside a new body,
// assignments become slot assignments on "_", and "datablock = d" is a field. The dangling else
// attaches to the inner if.
INSTANTIATE_TEST_SUITE_P(
   Statements, ParserTrees,
   ::testing::Values(
      TreeCase{"foo::bar();", "[(call foo::bar)]"},
      TreeCase{"%x.bar(1);", "[(method bar %x 1)]"},
      TreeCase{"Parent::onAdd(%this);", "[(parent Parent::onAdd %this)]"},
      TreeCase{"a.b.c(1, 2);", "[(method c (. a b) 1 2)]"},
      TreeCase{"break.foo();", "[(method foo break)]"},
      TreeCase{"%obj.field[1, 2] = 5;", "[(.= %obj field[(, 1 2)] 5)]"},
      TreeCase{"%o.f = {1, 2};", "[(.= %o f [1 2])]"},
      TreeCase{"%o.f[1] += 2;", "[(.+= %o f[1] 2)]"},
      TreeCase{"%o.f++;", "[(.+= %o f 1f)]"},
      TreeCase{"new ScriptObject(Foo) { x = 1; };", "[(new ScriptObject Foo : [] [(.= _ x 1)] [])]"},
      TreeCase{"new A(b : C, 1, 2);", "[(new A b :C [1 2] [] [])]"},
      TreeCase{"new (%c)();", "[(new %c \"\" : [] [] [])]"},
      TreeCase{"new A() { x[1] = 2; datablock = d; new B(); new C() {}; };",
               "[(new A \"\" : [] [(.= _ x[1] 2) (.= _ datablock d)] [(new B \"\" : [] [] []) (new C \"\" : [] [] [])])]"},
      TreeCase{"datablock A(b : c) { x = 1; };", "[(datablock A b :c [] [(.= _ x 1)] [])]"},
      TreeCase{"function f(%a, %b) { return %a; }", "[(function f [%a %b] [(return %a)])]"},
      TreeCase{"function N::f() { return; }", "[(function N::f [] [(return _)])]"},
      TreeCase{"package P { function f() {} function g() {} };", "[(function [P] f [] []) (function [P] g [] [])]"},
      TreeCase{"if (a) if (b) c(); else d();", "[(if a [(if b [(call c)] [(call d)])] [])]"},
      TreeCase{"while (%i) { %i--; break; continue; }", "[(loop _ %i _ [(-= %i 1f) break continue])]"},
      TreeCase{"for (%i = 0; %i < 3; %i++) f();", "[(loop (= %i 0) (< %i 3) (+= %i 1f) [(call f)])]"},
      TreeCase{"switch (%x) { case 1 or 2: a(); case 3: b(); default: c(); }",
               "[(if (|| (== %x 1) (== %x 2)) [(call a)] [(if (== %x 3) [(call b)] [(call c)])])]"},
      TreeCase{"switch$ (%x) { case \"a\": }", "[(if ($= %x \"a\") [] [])]"},
      TreeCase{"// only a comment\n", "[]"}, TreeCase{"", "[]"}));

TEST(Parser, RejectsWhatNoRuleAccepts)
{
   const char* rejected[] = {
      "5;",                                 // a plain expression is not a statement
      "%a + 1;",
      "%a;",
      "for (;;) {}",                        // every part of a for loop is required
      "for (%i = 0; %i < 1) {}",
      "function f() { function g() {} }",   // no nested functions
      "datablock A(B) {};",                 // a data block needs fields
      "switch (1) { default: a(); }",       // default must follow a case
      "switch (1) { case 1: a(); default: b(); case 2: c(); }",
      "{ a(); }",                           // a block alone is no statement
      "do { a(); } while (1);",
      "a() # b();",
      "package P { %a = 1; };",
      "new A()",
      "\"abc",
      "%a = \"\\x4\";",                     // malformed escape ends the input
      "%a = 1",
   };
   for (const char* text : rejected)
   {
      // A fresh capture for each text keeps each rejection's messages apart.
      ConsoleCapture quiet;
      EXPECT_EQ(parse(text), "error") << text;
   }
}

TEST(Parser, NodesCarryTheLineWhereTheyAreReduced)
{
   std::vector<uint32_t> lines;
   ConsoleCapture quiet;
   ASSERT_NE(parse("a();\n\nif (1)\n  b();\nc(\n1);\nwhile\n(0) d();\n", "t.cs", &lines), "error");
   const std::vector<uint32_t> expected = {1, 3, 6, 7};
   EXPECT_EQ(lines, expected);
}

class ParserErrorReport : public ::testing::Test
{
protected:
   // $ScriptError accumulates across parses, so each test starts it empty. $ScriptErrorHash keeps
   // its value unless a test sets it.
   void SetUp() override { Con::setVar("$ScriptError", ""); }
   int hash() { return StrConvert::toInt(Con::getVar("$ScriptErrorHash")); }
};

TEST_F(ParserErrorReport, ReportsFileLineAndContext)
{
   const int before = hash();
   ConsoleCapture capture;
   ASSERT_EQ(parse("%a = 1;\n%b = 2 %c;\n", "scripts/x.cs"), "error");

   // The file-and-line message and the marked context carry level 2; the framing lines carry level
   // 1.
   const std::vector<ConsoleCapture::Line> expected = {
      {2, "scripts/x.cs Line: 2 - Syntax error."},
      {1, ">>> Advanced script error report.  Line 2."},
      {1, ">>> Some error context, with ## on sides of error halt:"},
      {2, "%a = 1;\n%b = 2 %c##;##\n"},
      {1, ">>> Error report complete.\n"},
   };
   ASSERT_EQ(capture.lines().size(), expected.size()) << capture.text();
   for (size_t i = 0; i < expected.size(); ++i)
   {
      EXPECT_EQ(capture.lines()[i].level, expected[i].level) << i;
      EXPECT_EQ(capture.lines()[i].text, expected[i].text) << i;
   }
   EXPECT_STREQ(Con::getVar("$ScriptError"), "scripts/x.cs Line: 2 - Syntax error.");
   // The counter is checked only when it started nonzero.
   if (before != 0)
   {
      EXPECT_EQ(hash(), before + 1);
   }

   // Each further error adds a line and counts up.
   const int first = hash();
   // A second error appends its message after a line feed instead of replacing the first, and the
   // counter goes up by one more.
   ASSERT_EQ(parse("%a = ;", "b.cs"), "error");
   EXPECT_STREQ(Con::getVar("$ScriptError"), "scripts/x.cs Line: 2 - Syntax error.\nb.cs Line: 1 - Syntax error.");
   EXPECT_EQ(hash(), first + 1);
}

TEST_F(ParserErrorReport, TypedTextOnlySaysSyntaxError)
{
   // Presetting the counter to 7 shows that a parse with no file name leaves the counter
   // untouched, and $ScriptError too.
   Con::setVar("$ScriptErrorHash", "7");
   ConsoleCapture capture;
   ASSERT_EQ(parse("%a = ;"), "error");
   ASSERT_EQ(capture.lines().size(), 1u);
   EXPECT_EQ(capture.lines()[0].text, "Syntax error in input.");
   EXPECT_STREQ(Con::getVar("$ScriptError"), "");
   EXPECT_STREQ(Con::getVar("$ScriptErrorHash"), "7");
}

TEST_F(ParserErrorReport, ErrorAtTheEndNamesTheLastLineWithCode)
{
   ConsoleCapture capture;
   ASSERT_EQ(parse("%a = 1;\r\n%b = 2\r\n\r\n", "end.cs"), "error");
   ASSERT_GE(capture.lines().size(), 2u);
   EXPECT_EQ(capture.lines()[0].text, "end.cs Line: 2 - Syntax error.");
   // The advanced report counts every carriage return and line feed read.
   EXPECT_EQ(capture.lines()[1].text, ">>> Advanced script error report.  Line 7.");
}

TEST_F(ParserErrorReport, ContextStopsAtDistantLineBreaksAndMendsLoneReturns)
{
   struct Case
   {
      std::string text;
      std::string context;
   };
   // Seventy blanks put the nearest line break more than 64 characters from the error mark.
   const std::string pad(70, ' ');
   const Case cases[] = {
      // A line break more than 64 characters back ends the part before.
      {"%a = 1;\n%b = " + pad + "2 %c;", "%b = " + pad + "2 %c##;##"},
      // ... and one more than 64 characters on ends the part after.
      {"%b = 2 %c;" + pad + "\nnext();", "%b = 2 %c##;##" + pad},
      {"%b = 2 %c;\rx", "%b = 2 %c##;##\nx"},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      ASSERT_EQ(parse(c.text.c_str(), "c.cs"), "error");
      ASSERT_GE(capture.lines().size(), 4u);
      EXPECT_EQ(capture.lines()[3].text, c.context);
   }

   // The part before holds at most 246 characters, the whole at most 247 + the mark.
   ConsoleCapture capture;
   // With 300 blanks on each side of the token, both parts are cut: the mark starts at offset 246
   // and the text ends one character after it, 252 characters in all.
   const std::string longLine = "%b = 2 " + std::string(300, ' ') + "%c;" + std::string(300, ' ') + "x";
   ASSERT_EQ(parse(longLine.c_str(), "c.cs"), "error");
   ASSERT_GE(capture.lines().size(), 4u);
   const std::string& context = capture.lines()[3].text;
   EXPECT_EQ(context.find("##;##"), 246u);
   EXPECT_EQ(context.size(), 247u + 5u);
}

TEST_F(ParserErrorReport, ScriptErrorKeepsAtMost255Characters)
{
   // 250 stored characters leave room for only five more, "\nf.cs", so the appended message is cut
   // off at 255.
   Con::setVar("$ScriptError", std::string(250, 'x').c_str());
   ConsoleCapture quiet;
   ASSERT_EQ(parse("%a = ;", "f.cs"), "error");
   const std::string value = Con::getVar("$ScriptError");
   EXPECT_EQ(value.size(), 255u);
   EXPECT_EQ(value.substr(250), "\nf.cs");
}

TEST_F(ParserErrorReport, DeepNestingOverflowsTheParserStackCleanly)
{
   // Four hundred nested parentheses exceed the parser's stack, and the result must still be a
   // syntax error with an overflow message. A hundred stay within the limit.
   const std::string text = "%a = " + std::string(400, '(') + "1" + std::string(400, ')') + ";";
   ConsoleCapture capture;
   EXPECT_EQ(parse(text.c_str(), "deep.cs"), "error");
   EXPECT_NE(capture.text().find("Parser stack overflow"), std::string::npos);
   EXPECT_NE(capture.text().find("deep.cs Line: 1 - Syntax error."), std::string::npos);

   // Nesting well inside the limit parses.
   const std::string fine = "%a = " + std::string(100, '(') + "1" + std::string(100, ')') + ";";
   EXPECT_NE(parse(fine.c_str(), "deep.cs"), "error");
}
} // namespace
