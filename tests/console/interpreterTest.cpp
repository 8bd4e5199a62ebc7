// The interpreter on hand-assembled code: instruction semantics, calls,
// verification of damaged code and the overflow guards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/opcodes.h"
#include "console/stringStack.h"
#include "core/strConvert.h"
#include "support/consoleCapture.h"

namespace
{
/// Builds one code unit word by word, the way the compiler lays it out.
class Assembler
{
public:
   // Each assembler starts from an empty unit, and the tests also write into its tables, code
   // vector and line pairs directly through block.
   Assembler() : block(new CodeBlock()) {}

   // Gives back the slot of a name already entered, so repeated identifiers share one operand
   // value. The search begins at slot 1 and never matches slot 0, which the helpers below pass as
   // the operand for "no namespace" or "no package".
   uint32_t ident(const char* text)
   {
      InternedString name = intern(text);
      for (uint32_t i = 1; i < block->identTable.size(); ++i)
         if (block->identTable[i] == name)
            return i;
      block->identTable.push_back(name);
      return static_cast<uint32_t>(block->identTable.size() - 1);
   }
   // Appends the NUL-terminated text to the function or global string table and returns its byte
   // offset. With reserve, the entry is padded with zeros to at least that many bytes: text("a",
   // true, 7) writes 'a', NUL and five more zeros.
   uint32_t text(const char* value, bool inFunction = false, size_t reserve = 0)
   {
      std::vector<char>& strings = inFunction ? block->functionStrings : block->globalStrings;
      uint32_t offset = static_cast<uint32_t>(strings.size());
      strings.insert(strings.end(), value, value + std::strlen(value) + 1);
      while (strings.size() - offset < reserve)
         strings.push_back(0);
      return offset;
   }
   // Returns the literal's index in the function or global float table; that index is the
   // OP_CONST_FLOAT operand.
   uint32_t number(double value, bool inFunction = false)
   {
      std::vector<double>& floats = inFunction ? block->functionFloats : block->globalFloats;
      floats.push_back(value);
      return static_cast<uint32_t>(floats.size() - 1);
   }
   // Words go in unchecked, so a test can build damaged code just as easily as valid code.
   Assembler& op(std::initializer_list<uint32_t> words)
   {
      block->code.insert(block->code.end(), words);
      return *this;
   }
   // The address of the next word, used both as a jump target and to remember an operand that will
   // be patched later.
   uint32_t here() const { return static_cast<uint32_t>(block->code.size()); }

   /// function name(params) { body }, body emitted by the callback, which
   /// must end by leaving.
   void function(const char* name, std::vector<const char*> params, const std::function<void()>& body,
                 const char* ns = nullptr, const char* package = nullptr)
   {
      // The word after the constant 1 starts as 0 and is patched once the body is emitted. The
      // parameter identifiers follow the count word.
      op({OP_DEFINE_FUNCTION, ident(name), ns ? ident(ns) : 0, package ? ident(package) : 0, 1, 0,
          static_cast<uint32_t>(params.size())});
      // The placeholder is the second-to-last word just emitted, the one before the parameter
      // count.
      uint32_t endWord = here() - 2;
      for (const char* p : params)
         op({ident(p)});
      lineAt(1);
      body();
      // The end word receives the address just past the body, where top-level code resumes. In the
      // "body without return" case below, the end word 9 marks a body at words 7 and 8.
      block->code[endWord] = here();
   }
   /// Records a statement line for the next instruction (function bodies).
   void lineAt(uint32_t line)
   {
      // Entries are stored as line, code address pairs; the breakpoint test later rewrites the
      // line half of each pair.
      block->lineBreakPairs.push_back(line);
      block->lineBreakPairs.push_back(here());
   }
   /// Call name(args...) leaving the result as the current string.
   void call(const char* name, std::vector<std::function<void()>> args, uint32_t kind = CALL_FUNCTION,
             const char* ns = nullptr)
   {
      // Opens an argument frame; each argument emits its value as the current string and ARG_PUSH
      // moves it into the frame. The callee name is an operand and is not pushed.
      op({OP_ARGS_OPEN});
      for (auto& arg : args)
      {
         arg();
         op({OP_ARG_PUSH});
      }
      // Plain function calls use the unbound opcode and every other kind uses the bound one; the
      // operands that follow are the name, the namespace (0 for none) and the kind.
      op({kind == CALL_FUNCTION ? uint32_t(OP_CALL_UNBOUND) : uint32_t(OP_CALL_BOUND), ident(name),
          ns ? ident(ns) : 0, kind});
   }
   // The text is placed in the table when str() is called, not when the lambda runs, so the offset
   // is fixed. The lambda captures this, so it must run while the assembler is alive.
   std::function<void()> str(const char* value, bool inFunction = false)
   {
      uint32_t offset = text(value, inFunction);
      return [this, offset] { op({OP_CONST_TEXT, offset}); };
   }
   // The identifier is entered when the lambda runs. The variable is read as text so it can be
   // pushed as an argument.
   std::function<void()> var(const char* name)
   {
      return [this, name] { op({OP_VAR_PICK, ident(name), OP_VAR_READ_TEXT}); };
   }

   /// Runs the unit's top-level code and returns a copy of the result.
   std::string run(bool noCalls = false)
   {
      // Starts at word 0 with no arguments. Passing noCalls true is how the no-calls test skips
      // definitions, calls and objects.
      const char* result = block->exec(0, nullptr, nullptr, 0, nullptr, noCalls, nullptr);
      // The result is copied into a std::string, so the comparison does not depend on the returned
      // buffer staying unchanged.
      return result;
   }

   CodeBlock* block;
};

// Drops the level of each captured line, keeping only its text for whole-vector comparisons.
std::vector<std::string> lineTexts(const ConsoleCapture& capture)
{
   std::vector<std::string> out;
   for (const auto& line : capture.lines())
      out.push_back(line.text);
   return out;
}

// argc counts the command name, so a call with no arguments returns 41 and a call with two returns
// 43.
int32_t intCommand(SimObject*, int argc, const char**) { return 40 + argc; }
// A command with no result, used to provoke the warning for using a void result.
void voidCommand(SimObject*, int, const char**) {}
// Joins argv[1] onward with commas and skips the name in argv[0]; for example, "a" and "b" give
// "a,b". The text is copied into Con::returnBuffer with its NUL.
const char* joinArguments(SimObject*, int argc, const char** argv)
{
   std::string all;
   for (int i = 1; i < argc; ++i)
      all += std::string(i > 1 ? "," : "") + argv[i];
   char* out = Con::returnBuffer(all.size() + 1);
   std::memcpy(out, all.c_str(), all.size() + 1);
   return out;
}
// Returns argc including the name, so 20 delivered arguments give 21.
int32_t countArguments(SimObject*, int argc, const char**) { return argc; }

// Calls a script function given as argv[1] with argv[2], then returns its own
// argv[2]: the command's arguments must survive the nested script call.
const char* callThenEchoArgument(SimObject*, int, const char** argv)
{
   // The nested result is copied into a std::string before the return buffer is requested. argv[2]
   // is read only after the nested call, which is what the test checks.
   std::string nested = Con::call({argv[1], argv[2]});
   // Two extra bytes: one for the '|' separator and one for the NUL.
   char* out = Con::returnBuffer(std::strlen(argv[2]) + nested.size() + 2);
   std::strcpy(out, argv[2]);
   std::strcat(out, "|");
   std::strcat(out, nested.c_str());
   return out;
}

// Commands are added to the global namespace once per process; the static flag stops SetUp from
// adding them again for every test.
void registerTestCommands()
{
   static bool done = false;
   if (done)
      return;
   done = true;
   ConsoleNamespace* global = ConsoleNamespace::global();
   global->addCommand(intern("interpIntCommand"), intCommand, "interpIntCommand()", 0, 0);
   global->addCommand(intern("interpVoidCommand"), voidCommand, "interpVoidCommand()", 0, 0);
   global->addCommand(intern("interpJoin"), joinArguments, "interpJoin(...)", 0, 0);
   global->addCommand(intern("interpCount"), countArguments, "interpCount(...)", 0, 0);
   // Minimum and maximum of 2 both count the name, so exactly one argument is accepted. A call
   // with none gets the "wrong number of arguments" and usage lines.
   global->addCommand(intern("interpLimited"), countArguments, "interpLimited(a)", 2, 2);
   // Takes exactly a function name and one argument, plus its own name.
   global->addCommand(intern("interpCallThenEcho"), callThenEchoArgument, "", 3, 3);
}

class Interpreter : public ::testing::Test
{
protected:
   // Records the int and float stack depths before each test so TearDown can require that the run
   // left them unchanged.
   void SetUp() override
   {
      registerTestCommands();
      intDepth = CodeBlock::intStackDepth();
      floatDepth = CodeBlock::floatStackDepth();
   }
   void TearDown() override
   {
      // Every run leaves the shared stacks as it found them.
      EXPECT_EQ(CodeBlock::intStackDepth(), intDepth);
      EXPECT_EQ(CodeBlock::floatStackDepth(), floatDepth);
      // After every test, no script call is still open and the evaluation state's frame stack is
      // empty.
      EXPECT_EQ(CodeBlock::callDepth(), 0u);
      EXPECT_EQ(gEvalState.stack.size(), 0u);
   }
   uint32_t intDepth = 0;
   uint32_t floatDepth = 0;
};
} // namespace

// The right operand is pushed first and the left last, so the left operand is on top when the
// opcode runs. For example, 17 MOD 5 gives 2.
TEST_F(Interpreter, IntegerOperatorsTakeTheLeftOperandFromTheTop)
{
   struct Case
   {
      uint32_t opcode;
      uint32_t left, right;
      const char* expected;
   } cases[] = {
      {OP_INT_MOD, 17, 5, "2"},
      {OP_INT_MOD, 17, 0, "0"}, // no trap on a zero divisor
      {OP_INT_MOD, 0xFFFFFFFFu, 10, "5"}, // unsigned: 4294967295 % 10
      {OP_INT_SHIFT_LEFT, 1, 33, "2"}, // count modulo 32
      {OP_INT_SHIFT_RIGHT, 0x80000000u, 31, "1"}, // logical shift
      {OP_INT_XOR, 6, 3, "5"},
      {OP_INT_AND, 6, 3, "2"},
      {OP_INT_OR, 6, 3, "7"},
      {OP_LOGICAL_AND, 2, 0, "0"},
      {OP_LOGICAL_OR, 0, 5, "1"},
   };
   for (const Case& c : cases)
   {
      Assembler a;
      // Each case builds: push right, push left, apply the operator, convert the int result to
      // text, return it.
      a.op({OP_CONST_INT, c.right, OP_CONST_INT, c.left, c.opcode, OP_INT_TO_TEXT, OP_RETURN});
      EXPECT_EQ(a.run(), c.expected) << "opcode " << c.opcode;
   }
}

// Same operand order as the integer test, with both values taken from the global float table.
TEST_F(Interpreter, FloatOperatorsAndComparisons)
{
   struct Case
   {
      uint32_t opcode;
      double left, right;
      const char* expected;
   } cases[] = {
      {OP_FLOAT_SUB, 10, 4, "6"},   {OP_FLOAT_DIV, 1, 4, "0.25"}, {OP_FLOAT_MUL, 1.5, 4, "6"},
      {OP_FLOAT_ADD, 0.5, 0.25, "0.75"}, {OP_FLOAT_LT, 1, 2, "1"}, {OP_FLOAT_GT, 1, 2, "0"},
      {OP_FLOAT_GE, 2, 2, "1"}, {OP_FLOAT_LE, 3, 2, "0"}, {OP_FLOAT_EQ, 2, 2, "1"}, {OP_FLOAT_NE, 2, 2, "0"},
   };
   for (const Case& c : cases)
   {
      Assembler a;
      // The right literal gets its table index first, but only the push order below decides which
      // operand is left.
      uint32_t right = a.number(c.right), left = a.number(c.left);
      // Assumes all six comparison opcodes are numbered from OP_FLOAT_EQ to OP_FLOAT_NE.
      // Comparisons leave an int, so they are converted with OP_INT_TO_TEXT instead of
      // OP_FLOAT_TO_TEXT.
      bool comparison = c.opcode >= OP_FLOAT_EQ && c.opcode <= OP_FLOAT_NE;
      a.op({OP_CONST_FLOAT, right, OP_CONST_FLOAT, left, c.opcode, comparison ? uint32_t(OP_INT_TO_TEXT) : uint32_t(OP_FLOAT_TO_TEXT),
            OP_RETURN});
      EXPECT_EQ(a.run(), c.expected) << "opcode " << c.opcode;
   }
}

// Among the expected results: -2.75 truncates to -2, 1e300 out of int range becomes 0, "12abc"
// reads its leading 12, and " 2.5e1" skips the space and gives 25. 1000000 prints as "1e+06" while
// 999999 stays whole.
TEST_F(Interpreter, ConversionsFollowTheUnsignedWordRules)
{
   struct Case
   {
      std::function<void(Assembler&)> build;
      const char* expected;
   } cases[] = {
      // ~0 as text is signed, as a float unsigned.
      {[](Assembler& a) { a.op({OP_CONST_INT, 0, OP_INT_COMPLEMENT, OP_INT_TO_TEXT}); }, "-1"},
      {[](Assembler& a) { a.op({OP_CONST_INT, 0, OP_INT_COMPLEMENT, OP_INT_TO_FLOAT, OP_FLOAT_TO_TEXT}); }, "4.29497e+09"},
      {[](Assembler& a) { a.op({OP_CONST_FLOAT, a.number(-2.75), OP_FLOAT_TO_INT, OP_INT_TO_TEXT}); }, "-2"},
      {[](Assembler& a) { a.op({OP_CONST_FLOAT, a.number(1e300), OP_FLOAT_TO_INT, OP_INT_TO_TEXT}); }, "0"},
      {[](Assembler& a) { a.op({OP_CONST_TEXT, a.text("12abc"), OP_TEXT_TO_INT, OP_INT_TO_TEXT}); }, "12"},
      {[](Assembler& a) { a.op({OP_CONST_TEXT, a.text(" 2.5e1"), OP_TEXT_TO_FLOAT, OP_FLOAT_TO_TEXT}); }, "25"},
      {[](Assembler& a) { a.op({OP_CONST_FLOAT, a.number(0), OP_FLOAT_NOT, OP_INT_TO_TEXT}); }, "1"},
      {[](Assembler& a) { a.op({OP_CONST_INT, 7, OP_INT_NOT, OP_INT_TO_TEXT}); }, "0"},
      {[](Assembler& a) { a.op({OP_CONST_FLOAT, a.number(3), OP_FLOAT_NEG, OP_FLOAT_TO_TEXT}); }, "-3"},
      {[](Assembler& a) { a.op({OP_CONST_NAME, a.ident("SomeName")}); }, "SomeName"},
      {[](Assembler& a) { a.op({OP_CONST_INT, 0x80000000u, OP_INT_TO_TEXT}); }, "-2147483648"},
      {[](Assembler& a) { a.op({OP_CONST_FLOAT, a.number(-0.0), OP_FLOAT_TO_TEXT}); }, "-0"},
      {[](Assembler& a) { a.op({OP_CONST_FLOAT, a.number(999999), OP_FLOAT_TO_TEXT}); }, "999999"},
      {[](Assembler& a) { a.op({OP_CONST_FLOAT, a.number(1000000), OP_FLOAT_TO_TEXT}); }, "1e+06"},
      {[](Assembler& a) { a.op({OP_CONST_FLOAT, a.number(-123), OP_FLOAT_TO_TEXT}); }, "-123"},
      {[](Assembler& a) { a.op({OP_CONST_FLOAT, a.number(2.5e-7), OP_FLOAT_TO_TEXT}); }, "2.5e-07"},
   };
   for (const Case& c : cases)
   {
      Assembler a;
      c.build(a);
      // The case lambdas only leave a value; the shared RETURN is appended here.
      a.op({OP_RETURN});
      EXPECT_EQ(a.run(), c.expected);
   }
}

// Compares every float-to-text result, including both infinities and both zeros, against
// printf-style "%g" formatting of the same double.
TEST_F(Interpreter, FloatTextIsPrintfG)
{
   const double values[] = {0.0, -0.0, 1.0, -1.0, 0.5, 0.1, 1.0 / 3.0, 123.456, 999999.0, 999999.5, 1000000.0,
                            1234567.0, -7654321.5, 1e-5, 2.5e-7, 1e21, 4294967295.0, -2147483648.0, 1e300,
                            HUGE_VAL, -HUGE_VAL, 0.000123456789};
   for (double value : values)
   {
      Assembler a;
      a.op({OP_CONST_FLOAT, a.number(value), OP_FLOAT_TO_TEXT, OP_RETURN});
      EXPECT_EQ(a.run(), StrConvert::formatString("%g", value)) << value;
   }
}

TEST_F(Interpreter, ShortCircuitJumpsKeepTheDecidingValue)
{
   // (0 && x) leaves 0; (3 || x) leaves 3.
   Assembler a;
   // The jump target is emitted as 0 and patched once the skipped push has been emitted.
   a.op({OP_CONST_INT, 0, OP_JUMP_IF_ZERO_KEEP, 0});
   uint32_t patchAnd = a.here() - 1;
   a.op({OP_CONST_INT, 9});
   // The patch points past "push 9", so when the jump is taken the 9 is never pushed and the kept
   // 0 is what INT_TO_TEXT converts.
   a.block->code[patchAnd] = a.here();
   // Converts the first result, keeps it with a trailing space, then runs the mirror case: 3 is
   // nonzero, so OR jumps and keeps 3.
   a.op({OP_INT_TO_TEXT, OP_TEXT_KEEP_WITH_CHAR, ' ', OP_CONST_INT, 3, OP_JUMP_IF_NONZERO_KEEP, 0});
   uint32_t patchOr = a.here() - 1;
   a.op({OP_CONST_INT, 9});
   a.block->code[patchOr] = a.here();
   // The final join puts the kept "0 " in front of "3", giving "0 3".
   a.op({OP_INT_TO_TEXT, OP_TEXT_JOIN, OP_RETURN});
   EXPECT_EQ(a.run(), "0 3");
}

TEST_F(Interpreter, StringStackOperations)
{
   Assembler a;
   // "ab" @ "cd" SPC "ef", then "%a" "1" "_" "2" as an index name, then $= tests.
   a.op({OP_CONST_TEXT, a.text("ab"), OP_TEXT_KEEP, OP_CONST_TEXT, a.text("cd"), OP_TEXT_JOIN});
   a.op({OP_TEXT_KEEP_WITH_CHAR, ' ', OP_CONST_TEXT, a.text("ef"), OP_TEXT_JOIN});
   a.op({OP_VAR_PICK_NEW, a.ident("$interpJoined"), OP_VAR_WRITE_TEXT});
   // $= compares as text, so "1" and "1.0" are unequal and $interpEq1 becomes 0, while "abc" and
   // "ABC" compare equal.
   a.op({OP_CONST_TEXT, a.text("1"), OP_TEXT_KEEP_TERMINATED, OP_CONST_TEXT, a.text("1.0"), OP_TEXT_EQUAL});
   // WRITE_INT leaves the value on the int stack, so it is discarded to keep the stack balanced
   // for TearDown.
   a.op({OP_VAR_PICK_NEW, a.ident("$interpEq1"), OP_VAR_WRITE_INT, OP_INT_DISCARD});
   a.op({OP_CONST_TEXT, a.text("abc"), OP_TEXT_KEEP_TERMINATED, OP_CONST_TEXT, a.text("ABC"), OP_TEXT_EQUAL});
   a.op({OP_VAR_PICK_NEW, a.ident("$interpEq2"), OP_VAR_WRITE_INT, OP_INT_DISCARD});
   // $interpArr[1, 2] = "x": name "$interpArr" joined with "1_2".
   a.op({OP_CONST_TEXT, a.text("x"), OP_TEXT_KEEP, OP_CONST_NAME, a.ident("$interpArr"), OP_TEXT_KEEP,
         OP_CONST_TEXT, a.text("1"), OP_TEXT_KEEP_WITH_UNDERSCORE, OP_CONST_TEXT, a.text("2"), OP_TEXT_JOIN,
         OP_TEXT_JOIN, OP_VAR_PICK_INDEXED_NEW, OP_TEXT_JOIN_TERMINATED, OP_VAR_WRITE_TEXT, OP_RETURN});
   // In the array store, "x" is kept under the name while "1" and "2" are joined with an
   // underscore, and that index is appended to the name. JOIN_TERMINATED after the pick brings "x"
   // back as the value to write into $interpArr1_2.
   a.run();
   EXPECT_STREQ(Con::getVar("$interpJoined"), "abcd ef");
   EXPECT_STREQ(Con::getVar("$interpEq1"), "0");
   EXPECT_STREQ(Con::getVar("$interpEq2"), "1");
   EXPECT_STREQ(Con::getVar("$interpArr1_2"), "x");
}

TEST_F(Interpreter, LongIndexNamesWork)
{
   // A 5000-character index makes the picked variable name "$interpLong" followed by 5000 'k'
   // characters.
   std::string index(5000, 'k');
   Assembler a;
   // The 5 is pushed before the name is built and stays on the int stack while the indexed name is
   // picked, then WRITE_INT stores it.
   a.op({OP_CONST_INT, 5, OP_CONST_NAME, a.ident("$interpLong"), OP_TEXT_KEEP, OP_CONST_TEXT, a.text(index.c_str()),
         OP_TEXT_JOIN, OP_VAR_PICK_INDEXED_NEW, OP_VAR_WRITE_INT, OP_INT_DISCARD, OP_RETURN});
   a.run();
   EXPECT_STREQ(Con::getVar(("$interpLong" + index).c_str()), "5");
}

TEST_F(Interpreter, LocalVariableAtTopLevelWarnsAndChangesNothing)
{
   ConsoleCapture capture;
   Assembler a;
   a.op({OP_CONST_INT, 5, OP_VAR_PICK_NEW, a.ident("%interpX"), OP_VAR_WRITE_INT, OP_INT_DISCARD,
         OP_VAR_PICK, a.ident("%interpX"), OP_VAR_READ_TEXT, OP_RETURN});
   // Writing a % variable outside a function changes nothing, and the read back gives an empty
   // string. Only one warning line is expected even though the name is picked twice.
   EXPECT_EQ(a.run(), "");
   EXPECT_EQ(lineTexts(capture),
             std::vector<std::string>{"Accessing local variable in global scope... failed: %interpX"});
}

TEST_F(Interpreter, FunctionsTakeTheirParametersAndReturnText)
{
   Assembler a;
   a.function("interpConcat", {"%a", "%b"}, [&] {
      a.op({OP_VAR_PICK, a.ident("%a"), OP_VAR_READ_TEXT, OP_TEXT_KEEP_WITH_CHAR, '+', OP_VAR_PICK, a.ident("%b"),
            OP_VAR_READ_TEXT, OP_TEXT_JOIN, OP_RETURN});
   });
   // The third argument has no parameter and is dropped, so the result uses only x and y.
   a.call("interpConcat", {a.str("x"), a.str("y"), a.str("ignored")});
   a.op({OP_RETURN});
   EXPECT_EQ(a.run(), "x+y");
   // A missing argument leaves %b empty, so "only" joined with '+' and nothing gives "only+".
   EXPECT_STREQ(Con::call({"interpConcat", "only"}), "only+");
}

TEST_F(Interpreter, TracingPrintsEntryAndExit)
{
   Assembler a;
   a.function("interpTraced", {"%a", "%b"}, [&] { a.op({OP_CONST_TEXT, a.text("done", true), OP_RETURN}); },
              "InterpTraceNS");
   a.function("interpTracedPlain", {}, [&] { a.op({OP_CONST_TEXT, a.text("r", true), OP_RETURN}); }, nullptr,
              "InterpTracePkg");
   a.op({OP_RETURN});
   // Running the top-level code defines both functions. Calls that reach the packaged one need
   // InterpTracePkg active.
   a.run();
   ConsoleNamespace::activatePackage(intern("InterpTracePkg"));
   ConsoleCapture capture;
   gEvalState.tracing = true;
   const char* argv[] = {"interpTraced", "1", "two", "3"};
   // Called with three arguments, but the entry line lists only the two parameters. Namespaced
   // functions print as NS::name and packaged ones as [Pkg]name.
   ConsoleNamespace::find(intern("InterpTraceNS"))->lookup(intern("interpTraced"))->execute(4, argv, &gEvalState);
   Con::call({"interpTracedPlain"});
   gEvalState.tracing = false;
   ConsoleNamespace::deactivatePackage(intern("InterpTracePkg"));
   EXPECT_EQ(lineTexts(capture), (std::vector<std::string>{
                                    "Entering InterpTraceNS::interpTraced(1, two)",
                                    "Leaving InterpTraceNS::interpTraced() - return done",
                                    "Entering [InterpTracePkg]interpTracedPlain()",
                                    "Leaving [InterpTracePkg]interpTracedPlain() - return r",
                                 }));
}

// Each call result goes through a conversion and back. The expected parts are the command's 40
// plus argc: 41, 42 and 43.
TEST_F(Interpreter, CommandResultsSkipTheConversionThatFollows)
{
   Assembler a;
   // interpIntCommand() + 1 as float, as int, and as text.
   a.call("interpIntCommand", {});
   a.op({OP_TEXT_TO_FLOAT, OP_FLOAT_TO_TEXT, OP_TEXT_KEEP_WITH_CHAR, ' '});
   a.call("interpIntCommand", {a.str("a")});
   a.op({OP_TEXT_TO_INT, OP_INT_TO_TEXT, OP_TEXT_JOIN, OP_TEXT_KEEP_WITH_CHAR, ' '});
   a.call("interpIntCommand", {a.str("a"), a.str("b")});
   a.op({OP_TEXT_JOIN, OP_RETURN});
   EXPECT_EQ(a.run(), "41 42 43");
}

TEST_F(Interpreter, VoidResultUsedAsValueWarns)
{
   Assembler a;
   a.function("interpUsesVoid", {}, [&] {
      a.call("interpVoidCommand", {});
      a.op({OP_RETURN});
   });
   // At top level the void result is discarded, so no warning is expected for this call.
   a.call("interpVoidCommand", {});
   a.op({OP_TEXT_DISCARD});
   a.call("interpUsesVoid", {});
   a.op({OP_RETURN});
   ConsoleCapture capture;
   EXPECT_EQ(a.run(), "");
   EXPECT_EQ(lineTexts(capture), std::vector<std::string>{
                                    "<input> (1): Call to interpVoidCommand in interpUsesVoid uses result of void function call."});
}

TEST_F(Interpreter, ArgumentCountAndUnknownFunctionWarnings)
{
   Assembler a;
   // interpLimited takes exactly one argument, so calling it with none yields the two-line usage
   // warning. Execution continues, and the unit still returns "after".
   a.call("interpLimited", {});
   a.op({OP_TEXT_DISCARD});
   a.call("interpNoSuchFunction", {a.str("x")});
   a.op({OP_TEXT_DISCARD});
   a.call("interpNoSuchFunction", {}, CALL_FUNCTION, "InterpSomeNS");
   a.op({OP_TEXT_DISCARD, OP_CONST_TEXT, a.text("after"), OP_RETURN});
   ConsoleCapture capture;
   EXPECT_EQ(a.run(), "after");
   EXPECT_EQ(lineTexts(capture), (std::vector<std::string>{
                                    "<input> (0): ::interpLimited - wrong number of arguments.",
                                    "<input> (0): usage: interpLimited(a)",
                                    "<input> (0): Unable to find function interpNoSuchFunction",
                                    "<input> (0): Unable to find function InterpSomeNS::interpNoSuchFunction",
                                 }));
}

TEST_F(Interpreter, AtMostTwentyArgumentsReachTheCallee)
{
   Assembler a;
   std::vector<std::function<void()>> args;
   // Twenty-five arguments are pushed; the command reports argc 21, so only the first 20 reach it,
   // along with the name.
   for (int i = 0; i < 25; ++i)
      args.push_back(a.str(std::to_string(i).c_str()));
   a.call("interpCount", args);
   a.op({OP_RETURN});
   EXPECT_EQ(a.run(), "21");
}

TEST_F(Interpreter, CommandArgumentsSurviveNestedScriptCalls)
{
   // The nested function builds a long text, growing the string stack, and
   // makes calls of its own, reusing the shared argument vector.
   std::string big(20000, 'z');
   Assembler a;
   a.function("interpGrow", {"%x"}, [&] {
      a.call("interpJoin", {a.var("%x"), a.str(big.c_str(), true)});
      a.op({OP_TEXT_KEEP});
      a.call("interpJoin", {a.str("tail", true)});
      a.op({OP_TEXT_JOIN, OP_RETURN});
   });
   a.call("interpCallThenEcho", {a.str("interpGrow"), a.str("keep-me")});
   a.op({OP_RETURN});
   // The part before '|' is argv[2] read after the nested call. The part after it is the nested
   // result: "keep-me," plus the 20000 'z' characters, then "tail".
   EXPECT_EQ(a.run(), "keep-me|keep-me," + big + "tail");
}

TEST_F(Interpreter, BoundCallSitesKeepTheirEntryAcrossPackages)
{
   Assembler a;
   a.function("interpWhich", {}, [&] { a.op({OP_CONST_TEXT, a.text("base", true), OP_RETURN}); });
   a.function("interpWhich", {}, [&] { a.op({OP_CONST_TEXT, a.text("pkg", true), OP_RETURN}); }, nullptr,
              "InterpBindPkg");
   a.function("interpCaller", {}, [&] {
      a.call("interpWhich", {});
      a.op({OP_RETURN});
   });
   a.op({OP_RETURN});
   a.run();
   // This first call is made before the package is activated, while only the base interpWhich can
   // be found.
   EXPECT_STREQ(Con::call({"interpCaller"}), "base");
   ConsoleNamespace::activatePackage(intern("InterpBindPkg"));
   // With the package active, interpCaller still gets "base" while a direct call gets "pkg", so
   // the call site keeps the entry it first found.
   std::string viaBoundSite = Con::call({"interpCaller"});
   std::string direct = Con::call({"interpWhich"});
   ConsoleNamespace::deactivatePackage(intern("InterpBindPkg"));
   EXPECT_EQ(viaBoundSite, "base");
   EXPECT_EQ(direct, "pkg");
}

TEST_F(Interpreter, ParentCallsReachTheParentNamespace)
{
   ConsoleNamespace* child = ConsoleNamespace::find(intern("InterpChildNS"));
   // The child namespace is linked to its parent before either describe is defined.
   child->linkToParent(ConsoleNamespace::find(intern("InterpParentNS")));
   Assembler a;
   a.function("describe", {"%this"}, [&] { a.op({OP_CONST_TEXT, a.text("parent", true), OP_RETURN}); },
              "InterpParentNS");
   a.function("describe", {"%this"}, [&] {
      // A parent call with the namespace operand "Parent" from InterpChildNS's describe runs
      // InterpParentNS's describe, passing %this on.
      a.call("describe", {a.var("%this")}, CALL_PARENT, "Parent");
      a.op({OP_TEXT_KEEP_WITH_CHAR, '<', OP_CONST_TEXT, a.text("child", true), OP_TEXT_JOIN, OP_RETURN});
   }, "InterpChildNS");
   a.op({OP_RETURN});
   a.run();
   const char* argv[] = {"describe", "1"};
   // The child's describe joins the parent's "parent" with '<' and its own "child".
   EXPECT_STREQ(child->lookup(intern("describe"))->execute(2, argv, &gEvalState), "parent<child");
}

TEST_F(Interpreter, MethodCallOnMissingObjectWarnsAndTheNextCallRuns)
{
   Assembler a;
   a.function("interpMethodCaller", {}, [&] {
      // For a method call, the first argument names the object; no object is named NoSuchObject,
      // so the call fails with a warning.
      a.call("doIt", {a.str("NoSuchObject", true)}, CALL_METHOD);
      a.op({OP_TEXT_DISCARD});
      a.call("interpIntCommand", {});
      a.op({OP_RETURN});
   });
   a.op({OP_RETURN});
   a.run();
   ConsoleCapture capture;
   // A result of "41" shows the interpreter still ran the command call after the failed method
   // call.
   EXPECT_STREQ(Con::call({"interpMethodCaller"}), "41");
   EXPECT_EQ(lineTexts(capture), std::vector<std::string>{
                                    "<input> (1): Unable to find object: 'NoSuchObject' attempting to call function 'doIt'"});
}

TEST_F(Interpreter, NoCallsSkipsDefinitionsCallsAndObjects)
{
   Assembler a;
   a.function("interpNeverDefined", {}, [&] { a.op({OP_RETURN}); });
   a.call("interpIntCommand", {});
   a.op({OP_TEXT_KEEP_WITH_CHAR, ':'});
   // Builds object creation: an int 0 pushed, then an argument frame holding the class name and an
   // empty object name, then OP_OBJECT_BEGIN.
   a.op({OP_CONST_INT, 0, OP_ARGS_OPEN, OP_CONST_TEXT, a.text("ScriptObject"), OP_ARG_PUSH, OP_CONST_TEXT, a.text(""),
         OP_ARG_PUSH, OP_OBJECT_BEGIN, a.ident(""), 0, 0});
   // OP_OBJECT_BEGIN's last operand is the target taken on failure, patched to skip the
   // registration.
   uint32_t fail = a.here() - 1;
   a.op({OP_OBJECT_REGISTER, 1});
   a.block->code[fail] = a.here();
   a.op({OP_OBJECT_END, 1, OP_INT_TO_TEXT, OP_TEXT_JOIN, OP_RETURN});
   ConsoleCapture capture;
   // With noCalls, the command call yields an empty text and object creation yields 0, so the
   // result is ":0". Nothing is defined and nothing is printed.
   EXPECT_EQ(a.run(true), ":0");
   EXPECT_FALSE(Con::functionExists("interpNeverDefined"));
   EXPECT_TRUE(capture.lines().empty());
}

TEST_F(Interpreter, ObjectCreationWithoutObjectSystemFails)
{
   ScriptObjectHooks* objectSystem = CodeBlock::getObjectHooks();
   // Removes the object hooks for this test only; they are restored before any check runs.
   CodeBlock::setObjectHooks(nullptr);
   Assembler a;
   a.op({OP_CONST_INT, 0, OP_ARGS_OPEN, OP_CONST_TEXT, a.text("ScriptObject"), OP_ARG_PUSH, OP_CONST_TEXT,
         a.text("Foo"), OP_ARG_PUSH, OP_OBJECT_BEGIN, a.ident(""), 0, 0});
   uint32_t fail = a.here() - 1;
   // These field writes sit between OP_OBJECT_BEGIN and its failure target, so they are skipped
   // when creation fails.
   a.op({OP_CONST_TEXT, a.text("1"), OP_TEXT_KEEP, OP_OBJ_PICK_NEW, OP_FIELD_PICK, a.ident("x"),
         OP_TEXT_JOIN_TERMINATED, OP_FIELD_WRITE_TEXT, OP_OBJECT_REGISTER, 1});
   a.block->code[fail] = a.here();
   a.op({OP_OBJECT_END, 1, OP_INT_TO_TEXT, OP_RETURN});
   ConsoleCapture capture;
   // The failed creation yields id 0 and a single warning naming the class.
   EXPECT_EQ(a.run(), "0");
   CodeBlock::setObjectHooks(objectSystem);
   EXPECT_EQ(lineTexts(capture),
             std::vector<std::string>{"<input> (0): Unable to instantiate non-conobject class ScriptObject."});
}

TEST_F(Interpreter, ModuloByZeroInScriptGivesZero)
{
   Assembler a;
   a.function("interpMod", {"%a", "%b"}, [&] {
      // %b is pushed first and %a last, so MOD computes %a % %b. 7 % 0 gives 0 and 7 % 4 gives 3.
      a.op({OP_VAR_PICK, a.ident("%b"), OP_VAR_READ_INT, OP_VAR_PICK, a.ident("%a"), OP_VAR_READ_INT, OP_INT_MOD,
            OP_INT_TO_TEXT, OP_RETURN});
   });
   a.op({OP_RETURN});
   a.run();
   EXPECT_STREQ(Con::call({"interpMod", "7", "0"}), "0");
   EXPECT_STREQ(Con::call({"interpMod", "7", "4"}), "3");
}

namespace
{
/// function name(%n) { if (%n < 1) return 0; return name(%n - 1) + 1; }
/// with the pending "+ 1" on the float stack and a kept text on the string
/// stack at every level.
void assembleCountdown(Assembler& a, const char* name)
{
   // Worked trace for %n = 2: 2 < 1 is false, so the jump skips the "0" return. The callee returns
   // "1", and 1.0 plus 1 gives "2", joined to the kept empty text.
   a.function(name, {"%n"}, [&] {
      uint32_t one = a.number(1, true);
      // The literal 1 is pushed first and %n last, so FLOAT_LT tests %n < 1. OP_JUMP_IF_ZERO jumps
      // to the recursive part when the test fails.
      a.op({OP_CONST_FLOAT, one, OP_VAR_PICK, a.ident("%n"), OP_VAR_READ_FLOAT, OP_FLOAT_LT, OP_JUMP_IF_ZERO, 0});
      uint32_t patch = a.here() - 1;
      a.op({OP_CONST_TEXT, a.text("0", true), OP_RETURN});
      a.block->code[patch] = a.here();
      // The empty text is kept on the string stack and 1 waits on the float stack across the call.
      // FLOAT_SUB computes %n - 1 for the argument, and FLOAT_ADD adds the call result to the
      // waiting 1.
      a.op({OP_CONST_TEXT, a.text("", true), OP_TEXT_KEEP, OP_CONST_FLOAT, one, OP_ARGS_OPEN, OP_CONST_FLOAT, one,
            OP_VAR_PICK, a.ident("%n"), OP_VAR_READ_FLOAT, OP_FLOAT_SUB, OP_FLOAT_TO_TEXT, OP_ARG_PUSH,
            OP_CALL_UNBOUND, a.ident(name), 0, CALL_FUNCTION, OP_TEXT_TO_FLOAT, OP_FLOAT_ADD, OP_FLOAT_TO_TEXT,
            OP_TEXT_JOIN, OP_RETURN});
   });
}
} // namespace

TEST_F(Interpreter, DeepRecursionRuns)
{
   Assembler a;
   assembleCountdown(a, "interpCountdown");
   a.op({OP_RETURN});
   a.run();
   // Five thousand nested script calls complete and give "5000", each level holding its kept text
   // and pending float.
   EXPECT_STREQ(Con::call({"interpCountdown", "5000"}), "5000");
}

TEST_F(Interpreter, RunawayRecursionStopsWithAnError)
{
   Assembler a;
   assembleCountdown(a, "interpRunaway");
   a.op({OP_RETURN});
   a.run();
   ConsoleCapture capture;
   // 100000 levels is more than the interpreter allows. Only one error line is expected, at level
   // 2, mentioning the call stack overflow.
   std::string result = Con::call({"interpRunaway", "100000"});
   ASSERT_FALSE(capture.lines().empty());
   EXPECT_EQ(capture.lines()[0].level, 2);
   EXPECT_NE(capture.lines()[0].text.find("Script call stack overflow"), std::string::npos);
   EXPECT_EQ(capture.lines().size(), 1u);
   // The refused call yields "", which the caller reads as 0; every level
   // above adds one.
   EXPECT_GT(std::atoi(result.c_str()), 500);
   // After the refused call, the string stack frames are all released.
   EXPECT_EQ(gStringStack.frameDepth(), 0u);
}

TEST_F(Interpreter, DamagedCodeIsRefused)
{
   struct Case
   {
      const char* what;
      std::function<void(Assembler&)> build;
   } cases[] = {
      {"jump past the end", [](Assembler& a) { a.op({OP_JUMP, 99, OP_RETURN}); }},
      {"jump into an operand", [](Assembler& a) { a.op({OP_CONST_INT, 13, OP_JUMP, 1, OP_RETURN}); }},
      {"identifier out of range", [](Assembler& a) { a.op({OP_VAR_PICK, 77, OP_RETURN}); }},
      {"string offset out of range", [](Assembler& a) { a.op({OP_CONST_TEXT, 500, OP_RETURN}); }},
      {"float index out of range", [](Assembler& a) { a.op({OP_CONST_FLOAT, 3, OP_RETURN}); }},
      {"runs off the end", [](Assembler& a) { a.op({OP_CONST_INT, 13}); }},
      {"truncated operand", [](Assembler& a) { a.op({OP_RETURN, OP_CONST_INT}); }},
      {"huge parameter count", [](Assembler& a) { a.op({OP_DEFINE_FUNCTION, a.ident("f"), 0, 0, 1, 9, 0xFFFFFFF0u, OP_RETURN}); }},
      {"body without return", [](Assembler& a) {
          // The end word 9 marks a body made of words 7 and 8, which ends without a RETURN.
          a.op({OP_DEFINE_FUNCTION, a.ident("interpBad"), 0, 0, 1, 9, 0, OP_CONST_INT, 1, OP_RETURN});
       }},
      {"jump from top level into a body", [](Assembler& a) {
          // The top-level jump to word 9 lands on the body's RETURN. The body's end word is 10.
          a.op({OP_JUMP, 9, OP_DEFINE_FUNCTION, a.ident("interpBad2"), 0, 0, 1, 10, 0, OP_RETURN, OP_RETURN});
       }},
      {"bad call kind", [](Assembler& a) { a.op({OP_ARGS_OPEN, OP_CALL_BOUND, a.ident("x"), 0, 7, OP_RETURN}); }},
   };
   // Each damaged unit returns an empty text and prints exactly one "invalid compiled code" line.
   for (const Case& c : cases)
   {
      Assembler a;
      c.build(a);
      ConsoleCapture capture;
      EXPECT_EQ(a.run(), "") << c.what;
      ASSERT_EQ(capture.lines().size(), 1u) << c.what;
      EXPECT_NE(capture.lines()[0].text.find("invalid compiled code"), std::string::npos) << c.what;
   }
   // The DEFINE words in the refused units never define their functions, so the unit is refused
   // before any of it runs.
   EXPECT_FALSE(Con::functionExists("interpBad"));
   EXPECT_FALSE(Con::functionExists("interpBad2"));
}

TEST_F(Interpreter, UnbalancedCodeCannotLeaveTheStacks)
{
   // A damaged unit that pops far more than it pushes stays inside the
   // stacks (then pushes as much again, so the fixture finds them balanced).
   Assembler a;
   // Each pass pops both the int and the float stack, 70000 times, before anything has been
   // pushed.
   for (int i = 0; i < 70000; ++i)
      a.op({OP_INT_DISCARD, OP_FLOAT_DISCARD});
   uint32_t zero = a.number(0);
   for (int i = 0; i < 70000; ++i)
      a.op({OP_CONST_INT, 0, OP_CONST_FLOAT, zero});
   // The unit must still reach its last instruction and return this text.
   a.op({OP_CONST_TEXT, a.text("survived"), OP_RETURN});
   EXPECT_EQ(a.run(), "survived");
}

TEST_F(Interpreter, TaggedLiteralsRegisterOnceAndRewriteThemselves)
{
   // Static so the capture-free adder lambda can reach it.
   static std::vector<std::string> added;
   CodeBlock::setTaggedStringAdder([](const char* text) -> uint32_t {
      added.push_back(text);
      return 42;
   });
   Assembler a;
   // The literal "a" gets 7 bytes of room in the function string table, more than its own two
   // bytes.
   a.function("interpTag", {}, [&] { a.op({OP_CONST_TAGGED, a.text("a", true, 7), OP_RETURN}); });
   a.op({OP_RETURN});
   a.run();
   std::string first = Con::call({"interpTag"});
   std::string second = Con::call({"interpTag"});
   CodeBlock::setTaggedStringAdder(nullptr);
   // Two calls register "a" only once, and both return "\x01" followed by the adder's 42.
   EXPECT_EQ(added, std::vector<std::string>{"a"});
   EXPECT_EQ(first, "\x01" "42");
   EXPECT_EQ(second, "\x01" "42");
}

TEST_F(Interpreter, BreakpointsReportTheirLineAndRunTheCoveredInstruction)
{
   struct Recorder : ScriptDebugHooks
   {
      std::vector<uint32_t> lines;
      int completed = 0;
      void breakpointReached(CodeBlock*, uint32_t line) override { lines.push_back(line); }
      void callCompleted() override { ++completed; }
   } recorder;
   Assembler a;
   a.block->name = intern("interp/break.cs");
   a.function("interpBreak", {}, [&] {
      a.lineAt(7);
      a.call("interpIntCommand", {});
      a.op({OP_RETURN});
   });
   a.op({OP_RETURN});
   // Fold opcodes into the pairs as the break list build does, but with a
   // wrong saved opcode, as a damaged file could: the verified one must run.
   for (size_t i = 0; i < a.block->lineBreakPairs.size(); i += 2)
      a.block->lineBreakPairs[i] = a.block->lineBreakPairs[i] * 256 + OP_JUMP;
   // The break list is written by hand, and run() is called before any line is armed.
   a.block->breakList = {1, 1, 5, 1};
   CodeBlock* block = a.block;
   a.run();
   block->armLine(7);
   CodeBlock::setDebugHooks(&recorder);
   std::string result = Con::call({"interpBreak"});
   block->disarmLine(7);
   std::string again = Con::call({"interpBreak"});
   CodeBlock::setDebugHooks(nullptr);
   // Both calls return the command's 41, so the instruction covered by the breakpoint ran even
   // though the saved opcode was OP_JUMP.
   EXPECT_EQ(result, "41");
   EXPECT_EQ(again, "41");
   EXPECT_EQ(recorder.lines, std::vector<uint32_t>{7});
   EXPECT_EQ(recorder.completed, 2);
}
