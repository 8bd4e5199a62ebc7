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

namespace
{
/// The forms in the order the matcher tries them: longest sequence first,
/// so a form is never taken where a longer one starting alike applies; of
/// one length, a form with a condition before the others (it may share its
/// sequence with one that has none), then list order.
struct FormOrder
{
   std::array<const FusedForm*, kFusedCount> forms;
   constexpr FormOrder() : forms{}
   {
      uint32_t count = 0;
      for (uint32_t length = FusedForm::kMaxLength; length > 0; --length)
         for (bool conditional : {true, false})
            for (const FusedForm& form : kFusedForms)
               if (form.length == length && fusedFormNeedsUnreadText(form.opcode) == conditional)
                  forms[count++] = &form;
   }
};
constexpr FormOrder kMatchOrder;
static_assert(kMatchOrder.forms[kFusedCount - 1] != nullptr, "every form has its place in the match order");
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
   // Whether the instructions from `at` are the form's sequence: plain file
   // instructions inside the code, with no line starting past the first.
   auto matches = [&](uint32_t at, const FusedForm& form) {
      if (!fusedElementMatches(form.sequence[0], w[at]))
         return false;
      for (uint32_t i = 1; i < form.length; ++i)
      {
         at += sizeAt(at);
         if (at >= n || lineStart[at] || w[at] >= OP_BREAKPOINT || !fusedElementMatches(form.sequence[i], w[at]))
            return false;
      }
      return true;
   };

   // Forward, so the instructions after `at` are still the file's. Handlers
   // read only the operands of the words they cover, never their opcodes
   // (those may be fused heads themselves), except for the conditional jumps
   // after a comparison and the TEXT_TO_* / TEXT_DISCARD after a call, which
   // are never fused.
   for (uint32_t at = 0, size = 0; at < n; at += size)
   {
      size = sizeAt(at);
      if (w[at] >= OP_BREAKPOINT || w[at] == OP_DEFINE_FUNCTION)
         continue;
      for (const FusedForm* form : kMatchOrder.forms)
      {
         if (!matches(at, *form))
            continue;
         if (fusedFormNeedsUnreadText(form->opcode) && !textUnreadFrom(original, at + fusedLength(form->opcode)))
            continue;
         w[at] = form->opcode;
         break;
      }
   }
}
