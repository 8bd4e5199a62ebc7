// Instruction fusion: after verification, frequent sequences of file
// instructions become one in-memory instruction (see fusedOpcodes.h), which
// saves the dispatches between them.
#include <algorithm>
#include <iterator>
#include <vector>

#include "console/codeBlock.h"
#include "console/fusedOpcodes.h"
#include "console/opcodes.h"

namespace
{
bool gFuseInstructions = true;
} // namespace

void CodeBlock::setInstructionFusion(bool on) { gFuseInstructions = on; }

namespace
{
/// Instructions that neither read the current text nor depend on its
/// length (some may write it, which hides it just as well).
bool leavesTextUnread(uint32_t op)
{
   switch (op)
   {
   case OP_FLOAT_EQ: case OP_FLOAT_GT: case OP_FLOAT_GE: case OP_FLOAT_LT: case OP_FLOAT_LE: case OP_FLOAT_NE:
   case OP_INT_XOR: case OP_INT_MOD: case OP_INT_AND: case OP_INT_OR: case OP_INT_NOT: case OP_FLOAT_NOT:
   case OP_INT_COMPLEMENT: case OP_INT_SHIFT_RIGHT: case OP_INT_SHIFT_LEFT: case OP_LOGICAL_AND:
   case OP_LOGICAL_OR: case OP_FLOAT_ADD: case OP_FLOAT_SUB: case OP_FLOAT_MUL: case OP_FLOAT_DIV:
   case OP_FLOAT_NEG: case OP_VAR_PICK: case OP_VAR_PICK_NEW: case OP_VAR_READ_INT: case OP_VAR_READ_FLOAT:
   case OP_VAR_WRITE_INT: case OP_VAR_WRITE_FLOAT: case OP_FIELD_PICK: case OP_FIELD_READ_INT:
   case OP_FIELD_READ_FLOAT: case OP_TEXT_DISCARD: case OP_FLOAT_TO_INT: case OP_FLOAT_DISCARD:
   case OP_INT_TO_FLOAT: case OP_INT_DISCARD: case OP_CONST_INT: case OP_CONST_FLOAT:
      return true;
   default:
      return false;
   }
}

/// Instructions that replace the current text without reading it.
bool replacesText(uint32_t op)
{
   switch (op)
   {
   case OP_VAR_READ_TEXT: case OP_FIELD_READ_TEXT: case OP_FLOAT_TO_TEXT: case OP_INT_TO_TEXT:
   case OP_CONST_TAGGED: case OP_CONST_TEXT: case OP_CONST_NAME:
      return true;
   default:
      return false;
   }
}

/// True when on every path from `start` through verified code another text
/// replaces the current one before anything reads it. A short walk over
/// the file's instructions that follows jumps; whatever it does not know,
/// or cannot finish within its budget, counts as a read.
bool textUnreadFrom(const std::vector<uint32_t>& code, uint32_t start)
{
   constexpr int kBudget = 64;
   uint32_t pending[kBudget];
   uint32_t visited[kBudget];
   int pendingCount = 0;
   int visitedCount = 0;
   pending[pendingCount++] = start;
   while (pendingCount > 0)
   {
      for (uint32_t at = pending[--pendingCount];;)
      {
         if (at >= code.size() || visitedCount == kBudget)
            return false;
         if (std::find(visited, visited + visitedCount, at) != visited + visitedCount)
            break; // walked from here already
         visited[visitedCount++] = at;
         const uint32_t op = code[at];
         if (replacesText(op))
            break;
         if (op == OP_JUMP && at + 1 < code.size())
         {
            at = code[at + 1];
            continue;
         }
         if (op >= OP_JUMP_IF_FLOAT_ZERO && op <= OP_JUMP_IF_NONZERO_KEEP && at + 1 < code.size())
         {
            if (pendingCount == kBudget)
               return false;
            pending[pendingCount++] = code[at + 1];
            at += 2;
            continue;
         }
         if (!leavesTextUnread(op))
            return false;
         at += opcodeSize(op);
      }
   }
   return true;
}
} // namespace

void CodeBlock::fuseInstructions()
{
   if (!gFuseInstructions)
      return;
   const uint32_t n = codeSize();
   // Instructions a breakpoint can be written over: a fused instruction
   // never covers one of them past its first word.
   std::vector<bool> lineStart(n, false);
   for (size_t i = 1; i < lineBreakPairs.size(); i += 2)
      if (lineBreakPairs[i] < n)
         lineStart[lineBreakPairs[i]] = true;

   uint32_t* const w = code.data();
   // The file's instructions, for looking past the ones already fused.
   const std::vector<uint32_t> original(code.begin(), code.end());
   auto sizeAt = [&](uint32_t at) { return w[at] == OP_DEFINE_FUNCTION ? 7 + w[at + 6] : opcodeSize(w[at]); };
   // The opcodes of the instructions that follow `at`, as long as they are
   // plain file instructions inside the code and no line starts at them.
   auto next = [&](uint32_t at, uint32_t count, uint32_t* ops) {
      for (uint32_t i = 0; i < count; ++i)
      {
         at += sizeAt(at);
         if (at >= n || lineStart[at] || w[at] >= OP_BREAKPOINT)
            return false;
         ops[i] = w[at];
      }
      return true;
   };
   auto isJumpOnResult = [](uint32_t op) { return op == OP_JUMP_IF_ZERO || op == OP_JUMP_IF_NONZERO; };

   // Forward, so the instructions after `at` are still the file's. Handlers
   // read only the operands of the words they cover, never their opcodes
   // (those may be fused heads themselves), except for the conditional jumps
   // after a comparison and the TEXT_TO_* / TEXT_DISCARD after a call, which
   // are never fused.
   for (uint32_t at = 0, size = 0; at < n; at += size)
   {
      const uint32_t op = w[at];
      size = sizeAt(at);
      uint32_t f[8];
      uint32_t fused = 0;
      switch (op)
      {
      case OP_VAR_PICK:
      case OP_VAR_PICK_NEW:
         if (!next(at, 1, f))
            break;
         if (op == OP_VAR_PICK && f[0] == OP_VAR_READ_TEXT && next(at, 2, f) && f[1] == OP_OBJ_PICK)
         {
            if (next(at, 4, f) && f[2] == OP_FIELD_PICK && f[3] >= OP_FIELD_READ_INT && f[3] <= OP_FIELD_READ_TEXT)
               fused = FOP_OBJECT_FIELD_READ_INT + (f[3] - OP_FIELD_READ_INT);
            else
               fused = FOP_PICK_OBJECT;
         }
         else if (op == OP_VAR_PICK && f[0] == OP_VAR_READ_FLOAT && next(at, 7, f) && f[1] == OP_VAR_PICK_NEW &&
                  f[2] == OP_VAR_READ_FLOAT && f[3] >= OP_FLOAT_ADD && f[3] <= OP_FLOAT_DIV &&
                  f[4] == OP_VAR_WRITE_FLOAT && f[5] == OP_FLOAT_DISCARD)
            fused = FOP_VAR_VAR_ADD + (f[3] - OP_FLOAT_ADD);
         else if (f[0] == OP_VAR_READ_INT)
            fused = op == OP_VAR_PICK ? FOP_PICK_READ_INT : FOP_PICK_NEW_READ_INT;
         else if (f[0] == OP_VAR_READ_FLOAT)
            fused = op == OP_VAR_PICK ? FOP_PICK_READ_FLOAT : FOP_PICK_NEW_READ_FLOAT;
         else if (f[0] == OP_VAR_READ_TEXT && op == OP_VAR_PICK)
            fused = next(at, 2, f) && f[1] == OP_RETURN ? FOP_PICK_TEXT_RETURN : FOP_PICK_READ_TEXT;
         break;
      case OP_CONST_FLOAT:
      {
         // A constant combined with a field of the object a variable names.
         uint32_t g[10];
         if (next(at, 6, g) && g[0] == OP_VAR_PICK && g[1] == OP_VAR_READ_TEXT && g[2] == OP_OBJ_PICK &&
             g[3] == OP_FIELD_PICK && g[4] == OP_FIELD_READ_FLOAT && g[5] >= OP_FLOAT_ADD && g[5] <= OP_FLOAT_DIV)
         {
            fused = FOP_OBJECT_FIELD_CONST_ADD + (g[5] - OP_FLOAT_ADD);
            break;
         }
         if (!next(at, 2, f) || f[1] != OP_VAR_READ_FLOAT || (f[0] != OP_VAR_PICK && f[0] != OP_VAR_PICK_NEW))
            break;
         // A variable compared with a constant to branch (loop tests), or
         // changed by a constant (counters).
         if (f[0] == OP_VAR_PICK && next(at, 4, f) && f[2] >= OP_FLOAT_EQ && f[2] <= OP_FLOAT_NE &&
             isJumpOnResult(f[3]))
            fused = FOP_VAR_CONST_EQ_JUMP + (f[2] - OP_FLOAT_EQ);
         else if (f[0] == OP_VAR_PICK_NEW && next(at, 5, f) && f[2] >= OP_FLOAT_ADD && f[2] <= OP_FLOAT_DIV &&
                  f[3] == OP_VAR_WRITE_FLOAT && f[4] == OP_FLOAT_DISCARD)
         {
            fused = FOP_VAR_CONST_ADD + (f[2] - OP_FLOAT_ADD);
            // A counter's update followed by the loop test.
            if ((f[2] == OP_FLOAT_ADD || f[2] == OP_FLOAT_SUB) && next(at, 10, g) && g[5] == OP_CONST_FLOAT &&
                g[6] == OP_VAR_PICK && g[7] == OP_VAR_READ_FLOAT && g[8] >= OP_FLOAT_EQ && g[8] <= OP_FLOAT_NE &&
                isJumpOnResult(g[9]))
               fused = (f[2] == OP_FLOAT_ADD ? FOP_VAR_CONST_ADD_EQ_JUMP : FOP_VAR_CONST_SUB_EQ_JUMP) +
                       (g[8] - OP_FLOAT_EQ);
         }
         else if (f[0] == OP_VAR_PICK && next(at, 3, f) && f[2] >= OP_FLOAT_ADD && f[2] <= OP_FLOAT_DIV)
            fused = FOP_VAR_CONST_EXPR_ADD + (f[2] - OP_FLOAT_ADD);
         else
            fused = f[0] == OP_VAR_PICK ? FOP_CONST_PICK_READ_FLOAT : FOP_CONST_PICK_NEW_READ_FLOAT;
         break;
      }
      case OP_VAR_WRITE_INT:
         if (next(at, 1, f) && f[0] == OP_INT_DISCARD)
            fused = FOP_WRITE_INT_POP;
         break;
      case OP_VAR_WRITE_FLOAT:
         if (next(at, 1, f) && f[0] == OP_FLOAT_DISCARD)
            fused = FOP_WRITE_FLOAT_POP;
         break;
      case OP_FLOAT_ADD:
      case OP_FLOAT_SUB:
      case OP_FLOAT_MUL:
      case OP_FLOAT_DIV:
         if (next(at, 2, f) && f[0] == OP_VAR_WRITE_FLOAT && f[1] == OP_FLOAT_DISCARD)
            fused = FOP_ADD_WRITE_POP + (op - OP_FLOAT_ADD);
         break;
      case OP_FLOAT_EQ:
      case OP_FLOAT_GT:
      case OP_FLOAT_GE:
      case OP_FLOAT_LT:
      case OP_FLOAT_LE:
      case OP_FLOAT_NE:
         if (next(at, 1, f) && isJumpOnResult(f[0]))
            fused = FOP_EQ_JUMP + (op - OP_FLOAT_EQ);
         break;
      case OP_FIELD_PICK:
         if (!next(at, 1, f))
            break;
         if (f[0] >= OP_FIELD_READ_INT && f[0] <= OP_FIELD_READ_TEXT)
            fused = FOP_FIELD_READ_INT + (f[0] - OP_FIELD_READ_INT);
         else if (f[0] == OP_TEXT_JOIN_TERMINATED && next(at, 3, f) && f[1] == OP_FIELD_WRITE_TEXT &&
                  f[2] == OP_TEXT_DISCARD)
            fused = FOP_FIELD_STORE_KEPT;
         break;
      case OP_FLOAT_TO_TEXT:
      case OP_INT_TO_TEXT:
      {
         if (next(at, 1, f) && f[0] == OP_ARG_PUSH)
            fused = op == OP_FLOAT_TO_TEXT ? FOP_FLOAT_ARG : FOP_INT_ARG;
         else if (op == OP_FLOAT_TO_TEXT && next(at, 1, f) && f[0] == OP_RETURN)
            fused = FOP_FLOAT_RETURN;
         // A float stored in a field of the object a variable names.
         static constexpr uint32_t kStore[] = {OP_TEXT_KEEP,  OP_VAR_PICK,    OP_VAR_READ_TEXT,
                                               OP_OBJ_PICK,   OP_FIELD_PICK,  OP_TEXT_JOIN_TERMINATED,
                                               OP_FIELD_WRITE_TEXT, OP_TEXT_DISCARD};
         uint32_t g[std::size(kStore)];
         if (op == OP_FLOAT_TO_TEXT && next(at, std::size(kStore), g) && std::equal(g, g + std::size(kStore), kStore))
            fused = textUnreadFrom(original, at + 11) ? FOP_FLOAT_OBJECT_FIELD_STORE_UNREAD
                                                      : FOP_FLOAT_OBJECT_FIELD_STORE;
         break;
      }
      default:
         break;
      }
      if (fused)
         w[at] = fused;
   }
}
