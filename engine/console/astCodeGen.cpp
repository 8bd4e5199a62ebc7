// Two-pass code generation: sizeX reports the exact number of words emitX
// will write for a requested result type, registering the constants it
// needs. Forward jumps are patched once their target is known, so only loops
// keep sizes from the first pass (for their break and continue points).
#include <cmath>
#include <cstdint>
#include <string>

#include "console/ast.h"
#include "console/cmdgram.h"
#include "console/compiler.h"
#include "console/console.h"
#include "console/opcodes.h"
#include "core/strConvert.h"
#include "core/strUtil.h"

namespace
{
/// A constant truncated toward zero into an instruction word (two's
/// complement for negative values); values no integer can hold give 0.
uint32_t truncToWord(double value)
{
   // The range check keeps the cast to int64_t defined: NaN, infinities and anything past about
   // ±9.2e18 give 0. Otherwise the value is truncated, then reduced to its low 32 bits, so 3.9
   // gives 3, -3.7 gives -3 stored as 0xFFFFFFFD, and 4294967301.0 (2^32 + 5) gives 5.
   if (!std::isfinite(value) || value <= -9.2e18 || value >= 9.2e18)
      return 0;
   return static_cast<uint32_t>(static_cast<int64_t>(value));
}

ExprNode* nextExpr(StmtNode* node)
{
   // Argument lists are chained through StmtNode::next, so the cast relies on every node in such a
   // list being an expression.
   return static_cast<ExprNode*>(node->next);
}

uint32_t loadVarOp(TypeReq type)
{
   // Anything but integer or float selects the text read, including TypeReqNone; callers return
   // before reaching this when nothing is wanted.
   return type == TypeReqUInt ? OP_VAR_READ_INT : type == TypeReqFloat ? OP_VAR_READ_FLOAT : OP_VAR_READ_TEXT;
}

uint32_t loadFieldOp(TypeReq type)
{
   return type == TypeReqUInt ? OP_FIELD_READ_INT : type == TypeReqFloat ? OP_FIELD_READ_FLOAT : OP_FIELD_READ_TEXT;
}

/// Opcode and operand type of a compound assignment's operator.
uint32_t assignOpcode(int op, TypeReq& operand)
{
   // The operand type defaults to integer. Only the four arithmetic operators switch it to float,
   // so `%x += 1` reads, adds and writes as floats, while `%x |= 1` works on integers. An unknown
   // operator yields OP_INVALID with an integer operand.
   operand = TypeReqUInt;
   switch (op)
   {
   case '+': operand = TypeReqFloat; return OP_FLOAT_ADD;
   case '-': operand = TypeReqFloat; return OP_FLOAT_SUB;
   case '*': operand = TypeReqFloat; return OP_FLOAT_MUL;
   case '/': operand = TypeReqFloat; return OP_FLOAT_DIV;
   case '%': return OP_INT_MOD;
   case '&': return OP_INT_AND;
   case '|': return OP_INT_OR;
   case '^': return OP_INT_XOR;
   case TOK_opSHL: return OP_INT_SHIFT_LEFT;
   case TOK_opSHR: return OP_INT_SHIFT_RIGHT;
   default: return OP_INVALID;
   }
}

TypeReq testType(ExprNode* test)
{
   // Only a test whose natural type is integer is tested on the integer stack. Text, float and
   // untyped tests such as a bare variable (`if (%x)`) are tested as floats.
   return test->naturalType() == TypeReqUInt ? TypeReqUInt : TypeReqFloat;
}
} // namespace

// ---- statements ----------------------------------------------------------------------

uint32_t BreakStmtNode::sizeStatement(Compiler&, uint32_t loopCount)
{
   // The sizing pass decides whether the break is inside a loop and stores it, and emitStatement
   // reuses that decision. Sizing must therefore run first, and both passes agree on zero words
   // when the break is outside a loop.
   mInLoop = loopCount > 0;
   if (!mInLoop)
   {
      warnHere("break outside of loop... ignoring.");
      return 0;
   }
   // One word for OP_JUMP and one for its target.
   return 2;
}

uint32_t BreakStmtNode::emitStatement(Compiler& c, uint32_t ip, uint32_t, uint32_t breakPoint)
{
   if (!mInLoop)
      return ip;
   ip = c.put(ip, OP_JUMP);
   // breakPoint is supplied by the nearest enclosing LoopStmtNode, which computes it from its
   // cached sizes.
   return c.put(ip, breakPoint);
}

uint32_t ContinueStmtNode::sizeStatement(Compiler&, uint32_t loopCount)
{
   // Same sizing-then-emit contract as break: the stored flag keeps both passes at 0 or 2 words.
   mInLoop = loopCount > 0;
   if (!mInLoop)
   {
      warnHere("continue outside of loop... ignoring.");
      return 0;
   }
   return 2;
}

uint32_t ContinueStmtNode::emitStatement(Compiler& c, uint32_t ip, uint32_t continuePoint, uint32_t)
{
   if (!mInLoop)
      return ip;
   ip = c.put(ip, OP_JUMP);
   return c.put(ip, continuePoint);
}

uint32_t ReturnStmtNode::sizeStatement(Compiler& c, uint32_t)
{
   // A returned value is always produced as text. A bare `return;` is just the single OP_RETURN
   // word.
   return (expr ? expr->sizeExpression(c, TypeReqString) : 0) + 1;
}

uint32_t ReturnStmtNode::emitStatement(Compiler& c, uint32_t ip, uint32_t, uint32_t)
{
   if (expr)
      ip = expr->emitExpression(c, ip, TypeReqString);
   return c.put(ip, OP_RETURN);
}

uint32_t IfStmtNode::sizeStatement(Compiler& c, uint32_t loopCount)
{
   // The integer flag is set while sizing and read by emitStatement to pick the jump opcode, so
   // the two passes cannot disagree. The size is the test, two words for the conditional jump and
   // its target, and the then block. An else part adds two words for the jump over it.
   integer = testExpr->naturalType() == TypeReqUInt;
   uint32_t size = testExpr->sizeExpression(c, testType(testExpr)) + 2 + c.sizeBlock(ifBlock, loopCount);
   if (elseBlock)
      size += 2 + c.sizeBlock(elseBlock, loopCount);
   return size;
}

uint32_t IfStmtNode::emitStatement(Compiler& c, uint32_t ip, uint32_t continuePoint, uint32_t breakPoint)
{
   ip = testExpr->emitExpression(c, ip, testType(testExpr));
   ip = c.put(ip, integer ? OP_JUMP_IF_ZERO : OP_JUMP_IF_FLOAT_ZERO);
   // The jump target is not known yet, so a 0 is written here and patched once the else part's
   // start (or the end) is reached.
   const uint32_t elseSlot = ip;
   ip = c.put(ip, 0);
   ip = c.emitBlock(ifBlock, ip, continuePoint, breakPoint);
   if (elseBlock)
   {
      ip = c.put(ip, OP_JUMP);
      const uint32_t endSlot = ip;
      ip = c.put(ip, 0);
      // The failed test lands on the first word of the else block. The then block ends with a jump
      // whose slot is patched below to the index after the else block.
      c.put(elseSlot, ip);
      ip = c.emitBlock(elseBlock, ip, continuePoint, breakPoint);
      c.put(endSlot, ip);
   }
   else
      c.put(elseSlot, ip);
   return ip;
}

uint32_t LoopStmtNode::sizeStatement(Compiler& c, uint32_t loopCount)
{
   integer = testExpr->naturalType() == TypeReqUInt;
   // The four part sizes are cached so emitStatement can compute the continue and break points
   // before emitting the body. The body is sized with loopCount + 1, so break and continue inside
   // it count as in a loop.
   mInitSize = initExpr ? initExpr->sizeExpression(c, TypeReqNone) : 0;
   mTestSize = testExpr->sizeExpression(c, testType(testExpr));
   mBodySize = c.sizeBlock(loopBlock, loopCount + 1);
   mEndSize = endLoopExpr ? endLoopExpr->sizeExpression(c, TypeReqNone) : 0;
   // The test runs before the first pass and again at the end of every pass.
   return mInitSize + mTestSize + 2 + mBodySize + mEndSize + mTestSize + 2;
}

uint32_t LoopStmtNode::emitStatement(Compiler& c, uint32_t ip, uint32_t, uint32_t)
{
   const uint32_t start = ip;
   // Layout: init, test, conditional jump to the break point, body, end expression, test again,
   // jump back to the body. For example, with init 3, test 4, body 10 and end 3, continuePoint is
   // start+19 (the end expression) and breakPoint is start+28, one past the final jump.
   const uint32_t continuePoint = start + mInitSize + mTestSize + 2 + mBodySize;
   const uint32_t breakPoint = continuePoint + mEndSize + mTestSize + 2;
   // The incoming continuePoint and breakPoint are ignored: a loop always rebinds them for its own
   // body, so an inner loop's break never leaves the outer one.
   const TypeReq type = testType(testExpr);

   if (initExpr)
      ip = initExpr->emitExpression(c, ip, TypeReqNone);
   ip = testExpr->emitExpression(c, ip, type);
   ip = c.put(ip, integer ? OP_JUMP_IF_ZERO : OP_JUMP_IF_FLOAT_ZERO);
   ip = c.put(ip, breakPoint);
   // The bottom test jumps straight back to the body, so the top test runs only once, before the
   // first pass. A `continue` lands on the end expression, so the increment and the re-test still
   // run.
   const uint32_t bodyStart = ip;
   ip = c.emitBlock(loopBlock, ip, continuePoint, breakPoint);
   if (endLoopExpr)
      ip = endLoopExpr->emitExpression(c, ip, TypeReqNone);
   ip = testExpr->emitExpression(c, ip, type);
   ip = c.put(ip, integer ? OP_JUMP_IF_NONZERO : OP_JUMP_IF_FLOAT_NONZERO);
   return c.put(ip, bodyStart);
}

uint32_t FunctionDeclStmtNode::sizeStatement(Compiler& c, uint32_t)
{
   // Parameters are counted by walking the VarNode chain. The count is stored for emitStatement.
   argc = 0;
   for (StmtNode* walk = args; walk; walk = walk->next)
      ++argc;
   // The in-function state is saved and restored rather than cleared, so nesting leaves the
   // caller's state intact. The body is sized with loopCount 0, so a break directly in a function
   // body is warned about and dropped even when the declaration sits inside a loop.
   const bool wasInFunction = c.inFunction();
   c.setInFunction(true);
   const uint32_t bodySize = c.sizeBlock(stmts, 0);
   c.setInFunction(wasInFunction);
   // The 8 covers the opcode, the three names, the body flag, the end slot, the count and the
   // closing OP_RETURN. Each parameter name adds one word.
   return 8 + argc + bodySize;
}

uint32_t FunctionDeclStmtNode::emitStatement(Compiler& c, uint32_t ip, uint32_t, uint32_t)
{
   ip = c.put(ip, OP_DEFINE_FUNCTION);
   ip = c.putIdent(ip, fnName);
   ip = c.putIdent(ip, nameSpace);
   ip = c.putIdent(ip, package);
   // The flag is 0 when the declaration has no statement list.
   ip = c.put(ip, stmts ? 1 : 0);
   // This slot is filled at the end with the index just past the function's closing OP_RETURN.
   const uint32_t endSlot = ip;
   ip = c.put(ip, 0);
   ip = c.put(ip, argc);
   for (StmtNode* walk = args; walk; walk = walk->next)
      ip = c.putIdent(ip, static_cast<VarNode*>(walk)->varName);

   const bool wasInFunction = c.inFunction();
   c.setInFunction(true);
   // The continue and break points are 0 because sizing used loopCount 0. No break or continue
   // outside a loop nested in the body emits a jump to them.
   ip = c.emitBlock(stmts, ip, 0, 0);
   ip = c.put(ip, OP_RETURN);
   c.setInFunction(wasInFunction);
   c.put(endSlot, ip);
   return ip;
}

// ---- expressions as statements -------------------------------------------------------

uint32_t ExprNode::sizeExpression(Compiler& c, TypeReq type)
{
   // When the compiler refuses another nesting level, the node reports 0 words and its own sizing
   // never runs. leaveExpression is called only after a successful enter.
   if (!c.enterExpression(this))
      return 0;
   const uint32_t size = sizeExpr(c, type);
   c.leaveExpression();
   return size;
}

uint32_t ExprNode::sizeStatement(Compiler& c, uint32_t)
{
   // An expression used as a statement asks for nothing. Variables, constants and field reads then
   // emit no words at all.
   return sizeExpression(c, TypeReqNone);
}

uint32_t ExprNode::emitStatement(Compiler& c, uint32_t ip, uint32_t, uint32_t)
{
   return emitExpression(c, ip, TypeReqNone);
}

// ---- operators -----------------------------------------------------------------------

void IntBinaryExprNode::selectOpcode()
{
   // This is called in both passes and depends only on op. It also sets mSubType, the stack the
   // operands are compiled for.
   mSubType = TypeReqUInt;
   switch (op)
   {
   case '^': mOpcode = OP_INT_XOR; break;
   case '%': mOpcode = OP_INT_MOD; break;
   case '&': mOpcode = OP_INT_AND; break;
   case '|': mOpcode = OP_INT_OR; break;
   case TOK_opSHL: mOpcode = OP_INT_SHIFT_LEFT; break;
   case TOK_opSHR: mOpcode = OP_INT_SHIFT_RIGHT; break;
   case TOK_opAND: mOpcode = OP_JUMP_IF_ZERO_KEEP; break;
   case TOK_opOR: mOpcode = OP_JUMP_IF_NONZERO_KEEP; break;
   default:
      // Comparisons take float operands.
      mSubType = TypeReqFloat;
      switch (op)
      {
      case '<': mOpcode = OP_FLOAT_LT; break;
      case '>': mOpcode = OP_FLOAT_GT; break;
      case TOK_opGE: mOpcode = OP_FLOAT_GE; break;
      case TOK_opLE: mOpcode = OP_FLOAT_LE; break;
      case TOK_opEQ: mOpcode = OP_FLOAT_EQ; break;
      case TOK_opNE: mOpcode = OP_FLOAT_NE; break;
      default: mOpcode = OP_INVALID; break;
      }
      break;
   }
}

uint32_t IntBinaryExprNode::sizeExpr(Compiler& c, TypeReq type)
{
   selectOpcode();
   const uint32_t conversion = Compiler::sizeConversion(TypeReqUInt, type);
   // A short-circuit operator has no combining opcode: left, the keep-jump and its target, then
   // right.
   if (op == TOK_opAND || op == TOK_opOR)
      return left->sizeExpression(c, TypeReqUInt) + 2 + right->sizeExpression(c, TypeReqUInt) + conversion;
   // Right is sized before left, mirroring the emit order below.
   return right->sizeExpression(c, mSubType) + left->sizeExpression(c, mSubType) + 1 + conversion;
}

uint32_t IntBinaryExprNode::emitExpression(Compiler& c, uint32_t ip, TypeReq type)
{
   selectOpcode();
   if (op == TOK_opAND || op == TOK_opOR)
   {
      // Short circuit: the deciding left value stays as the result.
      ip = left->emitExpression(c, ip, TypeReqUInt);
      // For `a && b`, a zero left value jumps past the right operand and stays as the result. For
      // `||` the same happens with a nonzero value. Otherwise execution falls into the right
      // operand.
      ip = c.put(ip, mOpcode);
      const uint32_t endSlot = ip;
      ip = c.put(ip, 0);
      ip = right->emitExpression(c, ip, TypeReqUInt);
      c.put(endSlot, ip);
   }
   else
   {
      // The left operand ends up on top.
      ip = right->emitExpression(c, ip, mSubType);
      ip = left->emitExpression(c, ip, mSubType);
      ip = c.put(ip, mOpcode);
   }
   // The result sits on the integer stack, so it is converted from integer to whatever the caller
   // asked for.
   return c.emitConversion(ip, TypeReqUInt, type);
}

namespace
{
uint32_t floatOpcode(int op)
{
   switch (op)
   {
   case '+': return OP_FLOAT_ADD;
   case '-': return OP_FLOAT_SUB;
   case '*': return OP_FLOAT_MUL;
   case '/': return OP_FLOAT_DIV;
   default: return OP_INVALID;
   }
}
} // namespace

uint32_t FloatBinaryExprNode::sizeExpr(Compiler& c, TypeReq type)
{
   return right->sizeExpression(c, TypeReqFloat) + left->sizeExpression(c, TypeReqFloat) + 1 +
          Compiler::sizeConversion(TypeReqFloat, type);
}

uint32_t FloatBinaryExprNode::emitExpression(Compiler& c, uint32_t ip, TypeReq type)
{
   ip = right->emitExpression(c, ip, TypeReqFloat);
   ip = left->emitExpression(c, ip, TypeReqFloat);
   ip = c.put(ip, floatOpcode(op));
   return c.emitConversion(ip, TypeReqFloat, type);
}

uint32_t StreqExprNode::sizeExpr(Compiler& c, TypeReq type)
{
   // The words are: left text, a keep, right text, the compare, and one extra OP_INT_NOT for
   // `!$=`. The result is integer.
   return left->sizeExpression(c, TypeReqString) + 1 + right->sizeExpression(c, TypeReqString) + 1 + (eq ? 0 : 1) +
          Compiler::sizeConversion(TypeReqUInt, type);
}

uint32_t StreqExprNode::emitExpression(Compiler& c, uint32_t ip, TypeReq type)
{
   ip = left->emitExpression(c, ip, TypeReqString);
   // The left text is kept before the right operand is evaluated, so evaluating the right one does
   // not replace it as the current string.
   ip = c.put(ip, OP_TEXT_KEEP_TERMINATED);
   ip = right->emitExpression(c, ip, TypeReqString);
   ip = c.put(ip, OP_TEXT_EQUAL);
   if (!eq)
      ip = c.put(ip, OP_INT_NOT);
   return c.emitConversion(ip, TypeReqUInt, type);
}

uint32_t StrcatExprNode::sizeExpr(Compiler& c, TypeReq type)
{
   // The joined text needs no discarding when nobody wants it.
   return left->sizeExpression(c, TypeReqString) + (appendChar ? 2 : 1) + right->sizeExpression(c, TypeReqString) +
          1 + (type == TypeReqNone ? 0 : Compiler::sizeConversion(TypeReqString, type));
}

uint32_t StrcatExprNode::emitExpression(Compiler& c, uint32_t ip, TypeReq type)
{
   ip = left->emitExpression(c, ip, TypeReqString);
   if (appendChar)
   {
      // A nonzero appendChar is written as its own word after the opcode, which is why sizing
      // counts 2 words here. Plain `@` (0) uses the single OP_TEXT_KEEP.
      ip = c.put(ip, OP_TEXT_KEEP_WITH_CHAR);
      ip = c.put(ip, static_cast<uint32_t>(appendChar));
   }
   else
      ip = c.put(ip, OP_TEXT_KEEP);
   ip = right->emitExpression(c, ip, TypeReqString);
   ip = c.put(ip, OP_TEXT_JOIN);
   // TypeReqNone skips emitConversion entirely, matching the special case in sizing.
   return type == TypeReqNone ? ip : c.emitConversion(ip, TypeReqString, type);
}

uint32_t CommaCatExprNode::sizeExpr(Compiler& c, TypeReq type)
{
   // The warning is given only while sizing. The conversion to a number is still emitted.
   if (type == TypeReqUInt || type == TypeReqFloat)
      warnHere("converting comma string to a number... probably wrong.");
   return left->sizeExpression(c, TypeReqString) + 1 + right->sizeExpression(c, TypeReqString) + 1 +
          Compiler::sizeConversion(TypeReqString, type);
}

uint32_t CommaCatExprNode::emitExpression(Compiler& c, uint32_t ip, TypeReq type)
{
   ip = left->emitExpression(c, ip, TypeReqString);
   // The underscore separator makes `%a[1, 2]` produce the index text "1_2".
   ip = c.put(ip, OP_TEXT_KEEP_WITH_UNDERSCORE);
   ip = right->emitExpression(c, ip, TypeReqString);
   ip = c.put(ip, OP_TEXT_JOIN);
   return c.emitConversion(ip, TypeReqString, type);
}

uint32_t IntUnaryExprNode::sizeExpr(Compiler& c, TypeReq type)
{
   const TypeReq operand = expr->naturalType();
   // `~` always works on integers. `!` tests a float operand when its operand's natural type is
   // float or text, and an integer one otherwise, so `!%x` reads the variable as an integer. The
   // choice is stored for emitExpression.
   mInteger = op == '~' || !(operand == TypeReqFloat || operand == TypeReqString);
   return expr->sizeExpression(c, mInteger ? TypeReqUInt : TypeReqFloat) + 1 +
          Compiler::sizeConversion(TypeReqUInt, type);
}

uint32_t IntUnaryExprNode::emitExpression(Compiler& c, uint32_t ip, TypeReq type)
{
   ip = expr->emitExpression(c, ip, mInteger ? TypeReqUInt : TypeReqFloat);
   if (op == '~')
      ip = c.put(ip, OP_INT_COMPLEMENT);
   else
      ip = c.put(ip, mInteger ? OP_INT_NOT : OP_FLOAT_NOT);
   return c.emitConversion(ip, TypeReqUInt, type);
}

uint32_t FloatUnaryExprNode::sizeExpr(Compiler& c, TypeReq type)
{
   return expr->sizeExpression(c, TypeReqFloat) + 1 + Compiler::sizeConversion(TypeReqFloat, type);
}

uint32_t FloatUnaryExprNode::emitExpression(Compiler& c, uint32_t ip, TypeReq type)
{
   ip = expr->emitExpression(c, ip, TypeReqFloat);
   ip = c.put(ip, OP_FLOAT_NEG);
   return c.emitConversion(ip, TypeReqFloat, type);
}

uint32_t TTagDerefNode::sizeExpr(Compiler& c, TypeReq type)
{
   return expr->sizeExpression(c, type);
}

uint32_t TTagDerefNode::emitExpression(Compiler& c, uint32_t ip, TypeReq type)
{
   return expr->emitExpression(c, ip, type);
}

TypeReq ConditionalExprNode::naturalType()
{
   // The natural type comes from the true branch alone.
   return trueExpr->naturalType();
}

uint32_t ConditionalExprNode::sizeExpr(Compiler& c, TypeReq type)
{
   // Both branches are compiled for the same requested type, so either path leaves the same value
   // shape. The two 2-word pairs are the conditional jump and the jump over the false branch.
   return testExpr->sizeExpression(c, testType(testExpr)) + 2 + trueExpr->sizeExpression(c, type) + 2 +
          falseExpr->sizeExpression(c, type);
}

uint32_t ConditionalExprNode::emitExpression(Compiler& c, uint32_t ip, TypeReq type)
{
   const TypeReq test = testType(testExpr);
   ip = testExpr->emitExpression(c, ip, test);
   ip = c.put(ip, test == TypeReqUInt ? OP_JUMP_IF_ZERO : OP_JUMP_IF_FLOAT_ZERO);
   const uint32_t falseSlot = ip;
   ip = c.put(ip, 0);
   ip = trueExpr->emitExpression(c, ip, type);
   ip = c.put(ip, OP_JUMP);
   const uint32_t endSlot = ip;
   ip = c.put(ip, 0);
   // The false jump is patched to the false branch's first word. The end jump is patched after
   // that branch.
   c.put(falseSlot, ip);
   ip = falseExpr->emitExpression(c, ip, type);
   c.put(endSlot, ip);
   return ip;
}

// ---- variables and constants ---------------------------------------------------------

uint32_t VarNode::sizeExpr(Compiler& c, TypeReq type)
{
   // Reading a variable nobody wants emits nothing.
   if (type == TypeReqNone)
      return 0;
   // An indexed read takes the name constant (2), a keep (1), the index text, a join (1) and the
   // indexed pick (1). A plain read takes the pick and its name (2). Both add one word for the
   // typed load. For example, `%a[%i]` has an index of 2+1 = 3 words, so 2+1+3+1+1 = 8, plus 1 for
   // the load, gives 9.
   const uint32_t pick = arrayIndex ? 2 + 1 + arrayIndex->sizeExpression(c, TypeReqString) + 1 + 1 : 2;
   return pick + 1;
}

uint32_t VarNode::emitExpression(Compiler& c, uint32_t ip, TypeReq type)
{
   if (type == TypeReqNone)
      return ip;
   if (arrayIndex)
   {
      // The variable's name is the base name joined with the index text.
      ip = c.put(ip, OP_CONST_NAME);
      ip = c.putIdent(ip, varName);
      ip = c.put(ip, OP_TEXT_KEEP);
      ip = arrayIndex->emitExpression(c, ip, TypeReqString);
      ip = c.put(ip, OP_TEXT_JOIN);
      ip = c.put(ip, OP_VAR_PICK_INDEXED);
   }
   else
   {
      ip = c.put(ip, OP_VAR_PICK);
      ip = c.putIdent(ip, varName);
   }
   return c.put(ip, loadVarOp(type));
}

uint32_t IntNode::sizeExpr(Compiler& c, TypeReq type)
{
   // Sizing registers the float or text form the emit pass will add again. An integer needs no
   // table entry because it is written inline.
   if (type == TypeReqFloat)
      c.floats().add(value);
   else if (type == TypeReqString)
      c.strings().add(StrConvert::fromInt(value));
   return type == TypeReqNone ? 0 : 2;
}

uint32_t IntNode::emitExpression(Compiler& c, uint32_t ip, TypeReq type)
{
   switch (type)
   {
   case TypeReqUInt:
      ip = c.put(ip, OP_CONST_INT);
      // A negative value is stored as its two's complement word, so -1 becomes 0xFFFFFFFF.
      return c.put(ip, static_cast<uint32_t>(value));
   case TypeReqFloat:
      ip = c.put(ip, OP_CONST_FLOAT);
      return c.put(ip, c.floats().add(value));
   case TypeReqString:
      ip = c.put(ip, OP_CONST_TEXT);
      return c.put(ip, c.strings().add(StrConvert::fromInt(value)));
   default:
      return ip;
   }
}

uint32_t FloatNode::sizeExpr(Compiler& c, TypeReq type)
{
   if (type == TypeReqFloat)
      c.floats().add(value);
   else if (type == TypeReqString)
      c.strings().add(StrConvert::fromFloat(value));
   return type == TypeReqNone ? 0 : 2;
}

uint32_t FloatNode::emitExpression(Compiler& c, uint32_t ip, TypeReq type)
{
   switch (type)
   {
   case TypeReqUInt:
      ip = c.put(ip, OP_CONST_INT);
      // A float wanted as an integer is truncated at compile time, so 2.9 becomes 2.
      return c.put(ip, truncToWord(value));
   case TypeReqFloat:
      ip = c.put(ip, OP_CONST_FLOAT);
      return c.put(ip, c.floats().add(value));
   case TypeReqString:
      ip = c.put(ip, OP_CONST_TEXT);
      return c.put(ip, c.strings().add(StrConvert::fromFloat(value)));
   default:
      return ip;
   }
}

namespace
{
/// A text constant used as a number: its C value, with "true" counting as 1.
double constantNumber(const char* text, bool& warn)
{
   // Any text that parses to a nonzero number returns that number. If the parse gives zero, "true"
   // in any case gives 1, "false" in any case gives 0 silently, and any other text gives 0 with
   // warn set.
   const double value = StrConvert::toFloat(text);
   warn = false;
   if (value != 0)
      return value;
   if (StrUtil::equalsNoCase(text, "true"))
      return 1;
   warn = !StrUtil::equalsNoCase(text, "false");
   return 0;
}
} // namespace

double TextConstNode::number()
{
   // The value is cached so both passes share it and the warning is printed at most once per node.
   if (!mNumberDone)
   {
      bool warn = false;
      mNumber = constantNumber(text(), warn);
      mNumberDone = true;
      if (warn)
         warnHere("string always evaluates to 0.");
   }
   return mNumber;
}

uint32_t TextConstNode::sizeExpr(Compiler& c, TypeReq type)
{
   switch (type)
   {
   case TypeReqUInt:
      // The number is computed during sizing even though an integer is written inline, so the
      // warning appears in the first pass.
      number();
      return 2;
   case TypeReqFloat:
      c.floats().add(number());
      return 2;
   case TypeReqString:
      // StrConstNode registers its text here. ConstantNode leaves the default and reserves
      // nothing.
      sizeText(c);
      return 2;
   default:
      return 0;
   }
}

uint32_t TextConstNode::emitExpression(Compiler& c, uint32_t ip, TypeReq type)
{
   switch (type)
   {
   case TypeReqUInt:
      ip = c.put(ip, OP_CONST_INT);
      return c.put(ip, truncToWord(number()));
   case TypeReqFloat:
      ip = c.put(ip, OP_CONST_FLOAT);
      return c.put(ip, c.floats().add(number()));
   case TypeReqString:
      return emitText(c, ip);
   default:
      return ip;
   }
}

void StrConstNode::sizeText(Compiler& c)
{
   // The text is registered with its tag flag, the same pair emitText adds again.
   c.strings().add(str, tag);
}

uint32_t StrConstNode::emitText(Compiler& c, uint32_t ip)
{
   // Tagged and plain strings share the table call but use different opcodes.
   ip = c.put(ip, tag ? OP_CONST_TAGGED : OP_CONST_TEXT);
   return c.put(ip, c.strings().add(str, tag));
}

uint32_t ConstantNode::emitText(Compiler& c, uint32_t ip)
{
   // The name table records each use as it is emitted; sizing reserves nothing.
   ip = c.put(ip, OP_CONST_NAME);
   // Two words, matching the 2 that TextConstNode::sizeExpr reports for text.
   return c.putIdent(ip, value);
}

// ---- assignments ---------------------------------------------------------------------

TypeReq AssignExprNode::naturalType()
{
   return expr->naturalType();
}

TypeReq AssignExprNode::valueType(TypeReq requested)
{
   // The value's own type wins. An untyped value such as a variable or field takes the requested
   // type, and if that is also none, as in a statement, the text form is used. So `%a = %b;`
   // copies text, while `%a = 1 + 2;` stores an integer.
   TypeReq type = expr->naturalType();
   if (type == TypeReqNone)
      type = requested;
   return type == TypeReqNone ? TypeReqString : type;
}

uint32_t AssignExprNode::sizeExpr(Compiler& c, TypeReq type)
{
   const TypeReq value = valueType(type);
   uint32_t size = expr->sizeExpression(c, value);
   if (arrayIndex)
   {
      // A text value costs one extra word before the name is built (the keep) and one after the
      // pick (the terminated join). The rest is the name constant (2), a keep (1), the index, a
      // join (1) and the indexed pick (1).
      const uint32_t keepValue = value == TypeReqString ? 1 : 0;
      size += keepValue + 2 + 1 + arrayIndex->sizeExpression(c, TypeReqString) + 1 + 1 + keepValue;
   }
   else
      size += 2;
   // One word for the typed store, then a conversion from the stored type to the caller's request.
   return size + 1 + Compiler::sizeConversion(value, type);
}

uint32_t AssignExprNode::emitExpression(Compiler& c, uint32_t ip, TypeReq type)
{
   const TypeReq value = valueType(type);
   ip = expr->emitExpression(c, ip, value);
   if (arrayIndex)
   {
      // A text value is kept below the variable name while the name is built.
      if (value == TypeReqString)
         ip = c.put(ip, OP_TEXT_KEEP);
      ip = c.put(ip, OP_CONST_NAME);
      ip = c.putIdent(ip, varName);
      ip = c.put(ip, OP_TEXT_KEEP);
      ip = arrayIndex->emitExpression(c, ip, TypeReqString);
      ip = c.put(ip, OP_TEXT_JOIN);
      ip = c.put(ip, OP_VAR_PICK_INDEXED_NEW);
      // This pairs with the keep emitted before the name, as the sizing counts.
      if (value == TypeReqString)
         ip = c.put(ip, OP_TEXT_JOIN_TERMINATED);
   }
   else
   {
      ip = c.put(ip, OP_VAR_PICK_NEW);
      ip = c.putIdent(ip, varName);
   }
   const uint32_t store = value == TypeReqUInt    ? OP_VAR_WRITE_INT
                          : value == TypeReqFloat ? OP_VAR_WRITE_FLOAT
                                                  : OP_VAR_WRITE_TEXT;
   ip = c.put(ip, store);
   return c.emitConversion(ip, value, type);
}

TypeReq AssignOpExprNode::naturalType()
{
   TypeReq operand;
   // A compound assignment's natural type is its operand type: float for arithmetic, integer
   // otherwise.
   assignOpcode(op, operand);
   return operand;
}

uint32_t AssignOpExprNode::sizeExpr(Compiler& c, TypeReq type)
{
   TypeReq operand;
   assignOpcode(op, operand);
   // The size is the value, the variable pick (2, or the indexed form), then three words: read,
   // operator and write. For example, `%x += 1;` is 2 + 2 + 3 plus a conversion from float to
   // none.
   uint32_t size = expr->sizeExpression(c, operand);
   size += arrayIndex ? 2 + 1 + arrayIndex->sizeExpression(c, TypeReqString) + 1 + 1 : 2;
   return size + 3 + Compiler::sizeConversion(operand, type);
}

uint32_t AssignOpExprNode::emitExpression(Compiler& c, uint32_t ip, TypeReq type)
{
   TypeReq operand;
   const uint32_t opcode = assignOpcode(op, operand);
   // The value is pushed before the variable is read, so the variable ends up on top as the left
   // operand, the same order the binary nodes use. `%x -= 1` therefore computes %x - 1.
   ip = expr->emitExpression(c, ip, operand);
   if (arrayIndex)
   {
      ip = c.put(ip, OP_CONST_NAME);
      ip = c.putIdent(ip, varName);
      ip = c.put(ip, OP_TEXT_KEEP);
      ip = arrayIndex->emitExpression(c, ip, TypeReqString);
      ip = c.put(ip, OP_TEXT_JOIN);
      ip = c.put(ip, OP_VAR_PICK_INDEXED_NEW);
   }
   else
   {
      ip = c.put(ip, OP_VAR_PICK_NEW);
      ip = c.putIdent(ip, varName);
   }
   const bool integer = operand == TypeReqUInt;
   ip = c.put(ip, integer ? OP_VAR_READ_INT : OP_VAR_READ_FLOAT);
   ip = c.put(ip, opcode);
   ip = c.put(ip, integer ? OP_VAR_WRITE_INT : OP_VAR_WRITE_FLOAT);
   return c.emitConversion(ip, operand, type);
}

// ---- calls and fields ----------------------------------------------------------------

uint32_t FuncCallExprNode::sizeExpr(Compiler& c, TypeReq type)
{
   // One word for OP_ARGS_OPEN, then each argument as text plus its push. The 4 covers the call
   // opcode, the function name, the namespace and callType.
   uint32_t size = 1;
   for (ExprNode* arg = args; arg; arg = nextExpr(arg))
      size += arg->sizeExpression(c, TypeReqString) + 1;
   return size + 4 + Compiler::sizeConversion(TypeReqString, type);
}

uint32_t FuncCallExprNode::emitExpression(Compiler& c, uint32_t ip, TypeReq type)
{
   ip = c.put(ip, OP_ARGS_OPEN);
   for (ExprNode* arg = args; arg; arg = nextExpr(arg))
   {
      ip = arg->emitExpression(c, ip, TypeReqString);
      ip = c.put(ip, OP_ARG_PUSH);
   }
   // Only plain function calls use the unbound opcode. Method and parent calls share the bound
   // one, and callType is written as its own word.
   ip = c.put(ip, callType == FunctionCall ? OP_CALL_UNBOUND : OP_CALL_BOUND);
   ip = c.putIdent(ip, funcName);
   ip = c.putIdent(ip, nameSpace);
   ip = c.put(ip, callType);
   return c.emitConversion(ip, TypeReqString, type);
}

uint32_t SlotAccessNode::sizeExpr(Compiler& c, TypeReq type)
{
   // Reading a field nobody wants emits nothing, the object expression included.
   if (type == TypeReqNone)
      return 0;
   // The index text and its keep come first, then the object, the object pick (1), and the field
   // pick with its name (2). An index adds the terminated join and the indexed pick (2), and the
   // typed load adds 1.
   uint32_t size = arrayExpr ? arrayExpr->sizeExpression(c, TypeReqString) + 1 : 0;
   size += objectExpr->sizeExpression(c, TypeReqString) + 1 + 2;
   if (arrayExpr)
      size += 2;
   return size + 1;
}

uint32_t SlotAccessNode::emitExpression(Compiler& c, uint32_t ip, TypeReq type)
{
   if (type == TypeReqNone)
      return ip;
   if (arrayExpr)
   {
      // The index is evaluated and kept before the object expression, so it is waiting when the
      // field name is joined with it.
      ip = arrayExpr->emitExpression(c, ip, TypeReqString);
      ip = c.put(ip, OP_TEXT_KEEP);
   }
   ip = objectExpr->emitExpression(c, ip, TypeReqString);
   ip = c.put(ip, OP_OBJ_PICK);
   ip = c.put(ip, OP_FIELD_PICK);
   ip = c.putIdent(ip, slotName);
   if (arrayExpr)
   {
      ip = c.put(ip, OP_TEXT_JOIN_TERMINATED);
      ip = c.put(ip, OP_FIELD_PICK_INDEXED);
   }
   return c.put(ip, loadFieldOp(type));
}

uint32_t SlotAssignNode::sizeExpr(Compiler& c, TypeReq type)
{
   // The value is always text plus a keep. An index adds its text and a keep. The object costs its
   // text plus a pick, or the single OP_OBJ_PICK_NEW when there is none. Then come the field pick
   // with its name (2), the indexed pair (2) and the final join and write (2).
   uint32_t size = valueExpr->sizeExpression(c, TypeReqString) + 1;
   if (arrayExpr)
      size += arrayExpr->sizeExpression(c, TypeReqString) + 1;
   size += objectExpr ? objectExpr->sizeExpression(c, TypeReqString) + 1 : 1;
   size += 2;
   if (arrayExpr)
      size += 2;
   return size + 2 + Compiler::sizeConversion(TypeReqString, type);
}

uint32_t SlotAssignNode::emitExpression(Compiler& c, uint32_t ip, TypeReq type)
{
   // The value is always stored as text, so `obj.f = 5` writes the text form of 5.
   ip = valueExpr->emitExpression(c, ip, TypeReqString);
   ip = c.put(ip, OP_TEXT_KEEP);
   if (arrayExpr)
   {
      ip = arrayExpr->emitExpression(c, ip, TypeReqString);
      ip = c.put(ip, OP_TEXT_KEEP);
   }
   if (objectExpr)
   {
      ip = objectExpr->emitExpression(c, ip, TypeReqString);
      ip = c.put(ip, OP_OBJ_PICK);
   }
   else
      ip = c.put(ip, OP_OBJ_PICK_NEW);
   ip = c.put(ip, OP_FIELD_PICK);
   ip = c.putIdent(ip, slotName);
   if (arrayExpr)
   {
      ip = c.put(ip, OP_TEXT_JOIN_TERMINATED);
      ip = c.put(ip, OP_FIELD_PICK_INDEXED);
   }
   ip = c.put(ip, OP_TEXT_JOIN_TERMINATED);
   ip = c.put(ip, OP_FIELD_WRITE_TEXT);
   return c.emitConversion(ip, TypeReqString, type);
}

TypeReq SlotAssignOpNode::naturalType()
{
   TypeReq operand;
   assignOpcode(op, operand);
   return operand;
}

uint32_t SlotAssignOpNode::sizeExpr(Compiler& c, TypeReq type)
{
   TypeReq operand;
   assignOpcode(op, operand);
   // The shape is the same as a field read, but the value comes first in the operand type, and the
   // read, operator and write add three words. objectExpr must be present here.
   uint32_t size = valueExpr->sizeExpression(c, operand);
   if (arrayExpr)
      size += arrayExpr->sizeExpression(c, TypeReqString) + 1;
   size += objectExpr->sizeExpression(c, TypeReqString) + 1 + 2;
   if (arrayExpr)
      size += 2;
   return size + 3 + Compiler::sizeConversion(operand, type);
}

uint32_t SlotAssignOpNode::emitExpression(Compiler& c, uint32_t ip, TypeReq type)
{
   TypeReq operand;
   const uint32_t opcode = assignOpcode(op, operand);
   ip = valueExpr->emitExpression(c, ip, operand);
   if (arrayExpr)
   {
      ip = arrayExpr->emitExpression(c, ip, TypeReqString);
      ip = c.put(ip, OP_TEXT_KEEP);
   }
   ip = objectExpr->emitExpression(c, ip, TypeReqString);
   ip = c.put(ip, OP_OBJ_PICK);
   ip = c.put(ip, OP_FIELD_PICK);
   ip = c.putIdent(ip, slotName);
   if (arrayExpr)
   {
      ip = c.put(ip, OP_TEXT_JOIN_TERMINATED);
      ip = c.put(ip, OP_FIELD_PICK_INDEXED);
   }
   const bool integer = operand == TypeReqUInt;
   ip = c.put(ip, integer ? OP_FIELD_READ_INT : OP_FIELD_READ_FLOAT);
   ip = c.put(ip, opcode);
   ip = c.put(ip, integer ? OP_FIELD_WRITE_INT : OP_FIELD_WRITE_FLOAT);
   return c.emitConversion(ip, operand, type);
}

// ---- object creation -----------------------------------------------------------------

uint32_t ObjectDeclNode::sizeObject(Compiler& c)
{
   // Each object needs OP_ARGS_OPEN, then the class name and the object name, each with its push.
   uint32_t size = 1 + classNameExpr->sizeExpression(c, TypeReqString) + 1 +
                   objectNameExpr->sizeExpression(c, TypeReqString) + 1;
   for (ExprNode* arg = argList; arg; arg = nextExpr(arg))
      size += arg->sizeExpression(c, TypeReqString) + 1;
   // The 4 covers OP_OBJECT_BEGIN, the parent name, the datablock flag and the fail slot.
   size += 4;
   for (StmtNode* slot = slotDecls; slot; slot = slot->next)
      size += slot->sizeStatement(c, 0);
   size += 2;
   for (StmtNode* sub = subObjects; sub; sub = sub->next)
      size += static_cast<ObjectDeclNode*>(sub)->sizeObject(c);
   return size + 2;
}

uint32_t ObjectDeclNode::emitObject(Compiler& c, uint32_t ip, bool root)
{
   ip = c.put(ip, OP_ARGS_OPEN);
   ip = classNameExpr->emitExpression(c, ip, TypeReqString);
   ip = c.put(ip, OP_ARG_PUSH);
   ip = objectNameExpr->emitExpression(c, ip, TypeReqString);
   ip = c.put(ip, OP_ARG_PUSH);
   for (ExprNode* arg = argList; arg; arg = nextExpr(arg))
   {
      ip = arg->emitExpression(c, ip, TypeReqString);
      ip = c.put(ip, OP_ARG_PUSH);
   }
   ip = c.put(ip, OP_OBJECT_BEGIN);
   ip = c.putIdent(ip, parentObject);
   // The datablock flag is written as its own word after the parent name.
   ip = c.put(ip, isDatablock ? 1 : 0);
   const uint32_t failSlot = ip;
   ip = c.put(ip, 0);
   for (StmtNode* slot = slotDecls; slot; slot = slot->next)
      ip = slot->emitStatement(c, ip, 0, 0);
   ip = c.put(ip, OP_OBJECT_REGISTER);
   // The register flag is 1 only for the outermost object. Children always pass false.
   ip = c.put(ip, root ? 1 : 0);
   for (StmtNode* sub = subObjects; sub; sub = sub->next)
      ip = static_cast<ObjectDeclNode*>(sub)->emitObject(c, ip, false);
   ip = c.put(ip, OP_OBJECT_END);
   // The end flag is 1 for the outermost object or any datablock.
   ip = c.put(ip, root || isDatablock ? 1 : 0);
   // A failed creation skips the whole object, its children included.
   c.put(failSlot, ip);
   return ip;
}

uint32_t ObjectDeclNode::sizeExpr(Compiler& c, TypeReq type)
{
   // The 2 is the leading OP_CONST_INT 0 pair emitted before the object.
   return 2 + sizeObject(c) + Compiler::sizeConversion(TypeReqUInt, type);
}

uint32_t ObjectDeclNode::emitExpression(Compiler& c, uint32_t ip, TypeReq type)
{
   // The statement's value: 0 until the outermost object registers.
   ip = c.put(ip, OP_CONST_INT);
   ip = c.put(ip, 0);
   ip = emitObject(c, ip, true);
   // The result is on the integer stack and is converted to the caller's type.
   return c.emitConversion(ip, TypeReqUInt, type);
}
