#pragma once
// Instructions that exist only in memory: verification fuses frequent
// sequences of file instructions into one of these, written over the first
// word of the sequence. Every other word stays as it was, so jumps into the
// middle of a sequence, line records and breakpoints keep working, and a
// fused instruction does exactly what its sequence does. Values stay below
// 256: breakpoints keep the opcode they cover in 8 bits.
//
// Each fused instruction is declared once below by the sequence it replaces.
// The matcher (instructionFusion.cpp) and the handlers' operand offsets
// (kFusedOperand, kFusedOpcodeWord, fusedLength) are derived from that
// sequence, so a change to a form moves both.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <iterator>

#include "console/opcodes.h"

/// Sequence element matching OP_JUMP_IF_ZERO or OP_JUMP_IF_NONZERO: a
/// comparison's result taken by a conditional jump (the handler reads which).
constexpr uint32_t OP_JUMP_ON_RESULT = 0x100;

// X(name, sequence...). Where sequences start alike the matcher tries the
// longest first; two forms of one sequence are told apart by a condition
// (fusedFormNeedsUnreadText).
#define FUSED_OPCODES(X)                                                                                          \
   X(FOP_PICK_READ_INT, OP_VAR_PICK, OP_VAR_READ_INT)                                                              \
   X(FOP_PICK_READ_FLOAT, OP_VAR_PICK, OP_VAR_READ_FLOAT)                                                          \
   X(FOP_PICK_READ_TEXT, OP_VAR_PICK, OP_VAR_READ_TEXT)                                                            \
   X(FOP_PICK_NEW_READ_INT, OP_VAR_PICK_NEW, OP_VAR_READ_INT)                                                      \
   X(FOP_PICK_NEW_READ_FLOAT, OP_VAR_PICK_NEW, OP_VAR_READ_FLOAT)                                                  \
   X(FOP_CONST_PICK_READ_FLOAT, OP_CONST_FLOAT, OP_VAR_PICK, OP_VAR_READ_FLOAT)                                    \
   X(FOP_CONST_PICK_NEW_READ_FLOAT, OP_CONST_FLOAT, OP_VAR_PICK_NEW, OP_VAR_READ_FLOAT)                            \
   X(FOP_WRITE_INT_POP, OP_VAR_WRITE_INT, OP_INT_DISCARD)                                                          \
   X(FOP_WRITE_FLOAT_POP, OP_VAR_WRITE_FLOAT, OP_FLOAT_DISCARD)                                                    \
   X(FOP_ADD_WRITE_POP, OP_FLOAT_ADD, OP_VAR_WRITE_FLOAT, OP_FLOAT_DISCARD)                                        \
   X(FOP_SUB_WRITE_POP, OP_FLOAT_SUB, OP_VAR_WRITE_FLOAT, OP_FLOAT_DISCARD)                                        \
   X(FOP_MUL_WRITE_POP, OP_FLOAT_MUL, OP_VAR_WRITE_FLOAT, OP_FLOAT_DISCARD)                                        \
   X(FOP_DIV_WRITE_POP, OP_FLOAT_DIV, OP_VAR_WRITE_FLOAT, OP_FLOAT_DISCARD)                                        \
   X(FOP_EQ_JUMP, OP_FLOAT_EQ, OP_JUMP_ON_RESULT)                                                                  \
   X(FOP_GT_JUMP, OP_FLOAT_GT, OP_JUMP_ON_RESULT)                                                                  \
   X(FOP_GE_JUMP, OP_FLOAT_GE, OP_JUMP_ON_RESULT)                                                                  \
   X(FOP_LT_JUMP, OP_FLOAT_LT, OP_JUMP_ON_RESULT)                                                                  \
   X(FOP_LE_JUMP, OP_FLOAT_LE, OP_JUMP_ON_RESULT)                                                                  \
   X(FOP_NE_JUMP, OP_FLOAT_NE, OP_JUMP_ON_RESULT)                                                                  \
   X(FOP_PICK_OBJECT, OP_VAR_PICK, OP_VAR_READ_TEXT, OP_OBJ_PICK)                                                  \
   X(FOP_FIELD_READ_INT, OP_FIELD_PICK, OP_FIELD_READ_INT)                                                         \
   X(FOP_FIELD_READ_FLOAT, OP_FIELD_PICK, OP_FIELD_READ_FLOAT)                                                     \
   X(FOP_FIELD_READ_TEXT, OP_FIELD_PICK, OP_FIELD_READ_TEXT)                                                       \
   X(FOP_FIELD_STORE_KEPT, OP_FIELD_PICK, OP_TEXT_JOIN_TERMINATED, OP_FIELD_WRITE_TEXT, OP_TEXT_DISCARD)           \
   X(FOP_FLOAT_ARG, OP_FLOAT_TO_TEXT, OP_ARG_PUSH)                                                                 \
   X(FOP_INT_ARG, OP_INT_TO_TEXT, OP_ARG_PUSH)                                                                     \
   /* A variable compared with a constant to branch (loop tests). */                                              \
   X(FOP_VAR_CONST_EQ_JUMP, OP_CONST_FLOAT, OP_VAR_PICK, OP_VAR_READ_FLOAT, OP_FLOAT_EQ, OP_JUMP_ON_RESULT)         \
   X(FOP_VAR_CONST_GT_JUMP, OP_CONST_FLOAT, OP_VAR_PICK, OP_VAR_READ_FLOAT, OP_FLOAT_GT, OP_JUMP_ON_RESULT)         \
   X(FOP_VAR_CONST_GE_JUMP, OP_CONST_FLOAT, OP_VAR_PICK, OP_VAR_READ_FLOAT, OP_FLOAT_GE, OP_JUMP_ON_RESULT)         \
   X(FOP_VAR_CONST_LT_JUMP, OP_CONST_FLOAT, OP_VAR_PICK, OP_VAR_READ_FLOAT, OP_FLOAT_LT, OP_JUMP_ON_RESULT)         \
   X(FOP_VAR_CONST_LE_JUMP, OP_CONST_FLOAT, OP_VAR_PICK, OP_VAR_READ_FLOAT, OP_FLOAT_LE, OP_JUMP_ON_RESULT)         \
   X(FOP_VAR_CONST_NE_JUMP, OP_CONST_FLOAT, OP_VAR_PICK, OP_VAR_READ_FLOAT, OP_FLOAT_NE, OP_JUMP_ON_RESULT)         \
   /* A variable changed by a constant (counters). */                                                             \
   X(FOP_VAR_CONST_ADD, OP_CONST_FLOAT, OP_VAR_PICK_NEW, OP_VAR_READ_FLOAT, OP_FLOAT_ADD, OP_VAR_WRITE_FLOAT,      \
     OP_FLOAT_DISCARD)                                                                                             \
   X(FOP_VAR_CONST_SUB, OP_CONST_FLOAT, OP_VAR_PICK_NEW, OP_VAR_READ_FLOAT, OP_FLOAT_SUB, OP_VAR_WRITE_FLOAT,      \
     OP_FLOAT_DISCARD)                                                                                             \
   X(FOP_VAR_CONST_MUL, OP_CONST_FLOAT, OP_VAR_PICK_NEW, OP_VAR_READ_FLOAT, OP_FLOAT_MUL, OP_VAR_WRITE_FLOAT,      \
     OP_FLOAT_DISCARD)                                                                                             \
   X(FOP_VAR_CONST_DIV, OP_CONST_FLOAT, OP_VAR_PICK_NEW, OP_VAR_READ_FLOAT, OP_FLOAT_DIV, OP_VAR_WRITE_FLOAT,      \
     OP_FLOAT_DISCARD)                                                                                             \
   X(FOP_OBJECT_FIELD_READ_INT, OP_VAR_PICK, OP_VAR_READ_TEXT, OP_OBJ_PICK, OP_FIELD_PICK, OP_FIELD_READ_INT)      \
   X(FOP_OBJECT_FIELD_READ_FLOAT, OP_VAR_PICK, OP_VAR_READ_TEXT, OP_OBJ_PICK, OP_FIELD_PICK, OP_FIELD_READ_FLOAT)  \
   X(FOP_OBJECT_FIELD_READ_TEXT, OP_VAR_PICK, OP_VAR_READ_TEXT, OP_OBJ_PICK, OP_FIELD_PICK, OP_FIELD_READ_TEXT)    \
   /* A float stored in a field of the object a variable names; the second */                                     \
   /* form where no instruction reads the value's text before another text */                                     \
   /* replaces it. */                                                                                             \
   X(FOP_FLOAT_OBJECT_FIELD_STORE, OP_FLOAT_TO_TEXT, OP_TEXT_KEEP, OP_VAR_PICK, OP_VAR_READ_TEXT, OP_OBJ_PICK,     \
     OP_FIELD_PICK, OP_TEXT_JOIN_TERMINATED, OP_FIELD_WRITE_TEXT, OP_TEXT_DISCARD)                                 \
   X(FOP_FLOAT_OBJECT_FIELD_STORE_UNREAD, OP_FLOAT_TO_TEXT, OP_TEXT_KEEP, OP_VAR_PICK, OP_VAR_READ_TEXT,           \
     OP_OBJ_PICK, OP_FIELD_PICK, OP_TEXT_JOIN_TERMINATED, OP_FIELD_WRITE_TEXT, OP_TEXT_DISCARD)                    \
   X(FOP_FLOAT_RETURN, OP_FLOAT_TO_TEXT, OP_RETURN)                                                                \
   /* A loop's counter update followed by its test. */                                                            \
   X(FOP_VAR_CONST_ADD_EQ_JUMP, FUSED_COUNTER_UPDATE(OP_FLOAT_ADD), FUSED_COUNTER_TEST(OP_FLOAT_EQ))               \
   X(FOP_VAR_CONST_ADD_GT_JUMP, FUSED_COUNTER_UPDATE(OP_FLOAT_ADD), FUSED_COUNTER_TEST(OP_FLOAT_GT))               \
   X(FOP_VAR_CONST_ADD_GE_JUMP, FUSED_COUNTER_UPDATE(OP_FLOAT_ADD), FUSED_COUNTER_TEST(OP_FLOAT_GE))               \
   X(FOP_VAR_CONST_ADD_LT_JUMP, FUSED_COUNTER_UPDATE(OP_FLOAT_ADD), FUSED_COUNTER_TEST(OP_FLOAT_LT))               \
   X(FOP_VAR_CONST_ADD_LE_JUMP, FUSED_COUNTER_UPDATE(OP_FLOAT_ADD), FUSED_COUNTER_TEST(OP_FLOAT_LE))               \
   X(FOP_VAR_CONST_ADD_NE_JUMP, FUSED_COUNTER_UPDATE(OP_FLOAT_ADD), FUSED_COUNTER_TEST(OP_FLOAT_NE))               \
   X(FOP_VAR_CONST_SUB_EQ_JUMP, FUSED_COUNTER_UPDATE(OP_FLOAT_SUB), FUSED_COUNTER_TEST(OP_FLOAT_EQ))               \
   X(FOP_VAR_CONST_SUB_GT_JUMP, FUSED_COUNTER_UPDATE(OP_FLOAT_SUB), FUSED_COUNTER_TEST(OP_FLOAT_GT))               \
   X(FOP_VAR_CONST_SUB_GE_JUMP, FUSED_COUNTER_UPDATE(OP_FLOAT_SUB), FUSED_COUNTER_TEST(OP_FLOAT_GE))               \
   X(FOP_VAR_CONST_SUB_LT_JUMP, FUSED_COUNTER_UPDATE(OP_FLOAT_SUB), FUSED_COUNTER_TEST(OP_FLOAT_LT))               \
   X(FOP_VAR_CONST_SUB_LE_JUMP, FUSED_COUNTER_UPDATE(OP_FLOAT_SUB), FUSED_COUNTER_TEST(OP_FLOAT_LE))               \
   X(FOP_VAR_CONST_SUB_NE_JUMP, FUSED_COUNTER_UPDATE(OP_FLOAT_SUB), FUSED_COUNTER_TEST(OP_FLOAT_NE))               \
   /* A constant combined with a field of the object a variable names. */                                         \
   X(FOP_OBJECT_FIELD_CONST_ADD, FUSED_OBJECT_FIELD_CONST(OP_FLOAT_ADD))                                           \
   X(FOP_OBJECT_FIELD_CONST_SUB, FUSED_OBJECT_FIELD_CONST(OP_FLOAT_SUB))                                           \
   X(FOP_OBJECT_FIELD_CONST_MUL, FUSED_OBJECT_FIELD_CONST(OP_FLOAT_MUL))                                           \
   X(FOP_OBJECT_FIELD_CONST_DIV, FUSED_OBJECT_FIELD_CONST(OP_FLOAT_DIV))                                           \
   /* A variable read as a number combined with a constant pushed before it. */                                   \
   X(FOP_VAR_CONST_EXPR_ADD, OP_CONST_FLOAT, OP_VAR_PICK, OP_VAR_READ_FLOAT, OP_FLOAT_ADD)                         \
   X(FOP_VAR_CONST_EXPR_SUB, OP_CONST_FLOAT, OP_VAR_PICK, OP_VAR_READ_FLOAT, OP_FLOAT_SUB)                         \
   X(FOP_VAR_CONST_EXPR_MUL, OP_CONST_FLOAT, OP_VAR_PICK, OP_VAR_READ_FLOAT, OP_FLOAT_MUL)                         \
   X(FOP_VAR_CONST_EXPR_DIV, OP_CONST_FLOAT, OP_VAR_PICK, OP_VAR_READ_FLOAT, OP_FLOAT_DIV)                         \
   X(FOP_PICK_TEXT_RETURN, OP_VAR_PICK, OP_VAR_READ_TEXT, OP_RETURN)                                               \
   /* One variable changed by another (t += s). */                                                                \
   X(FOP_VAR_VAR_ADD, FUSED_VAR_VAR(OP_FLOAT_ADD))                                                                 \
   X(FOP_VAR_VAR_SUB, FUSED_VAR_VAR(OP_FLOAT_SUB))                                                                 \
   X(FOP_VAR_VAR_MUL, FUSED_VAR_VAR(OP_FLOAT_MUL))                                                                 \
   X(FOP_VAR_VAR_DIV, FUSED_VAR_VAR(OP_FLOAT_DIV))

// Parts shared by a family of forms.
#define FUSED_COUNTER_UPDATE(op) \
   OP_CONST_FLOAT, OP_VAR_PICK_NEW, OP_VAR_READ_FLOAT, op, OP_VAR_WRITE_FLOAT, OP_FLOAT_DISCARD
#define FUSED_COUNTER_TEST(compare) OP_CONST_FLOAT, OP_VAR_PICK, OP_VAR_READ_FLOAT, compare, OP_JUMP_ON_RESULT
#define FUSED_OBJECT_FIELD_CONST(op) \
   OP_CONST_FLOAT, OP_VAR_PICK, OP_VAR_READ_TEXT, OP_OBJ_PICK, OP_FIELD_PICK, OP_FIELD_READ_FLOAT, op
#define FUSED_VAR_VAR(op) \
   OP_VAR_PICK, OP_VAR_READ_FLOAT, OP_VAR_PICK_NEW, OP_VAR_READ_FLOAT, op, OP_VAR_WRITE_FLOAT, OP_FLOAT_DISCARD

enum FusedOpcode : uint32_t
{
   FOP_BEFORE_FIRST = OP_INVALID,
#define FUSED_OPCODE_ENUM(name, ...) name,
   FUSED_OPCODES(FUSED_OPCODE_ENUM)
#undef FUSED_OPCODE_ENUM
   FOP_END
};
static_assert(FOP_END <= 256, "fused opcodes must fit the 8 bits a breakpoint keeps");
constexpr uint32_t kFusedFirst = OP_INVALID + 1;
constexpr uint32_t kFusedCount = FOP_END - kFusedFirst;

/// A fused instruction and the file instructions it stands for.
struct FusedForm
{
   static constexpr uint32_t kMaxLength = 11;
   uint32_t opcode;
   const char* name;
   std::array<uint32_t, kMaxLength> sequence;
   uint32_t length; // instructions in the sequence

   constexpr FusedForm(uint32_t fused, const char* formName, std::initializer_list<uint32_t> ops)
      : opcode(fused), name(formName), sequence{}, length(static_cast<uint32_t>(ops.size()))
   {
      uint32_t i = 0;
      for (uint32_t op : ops)
         if (i < kMaxLength)
            sequence[i++] = op;
   }
};

/// Words an element of a sequence occupies.
constexpr uint32_t fusedElementSize(uint32_t element)
{
   return element == OP_JUMP_ON_RESULT ? opcodeSize(OP_JUMP_IF_ZERO) : opcodeSize(element);
}

/// Whether a file opcode stands where a sequence has `element`.
constexpr bool fusedElementMatches(uint32_t element, uint32_t op)
{
   return element == OP_JUMP_ON_RESULT ? (op == OP_JUMP_IF_ZERO || op == OP_JUMP_IF_NONZERO) : op == element;
}

constexpr FusedForm kFusedForms[] = {
#define FUSED_FORM(name, ...) FusedForm(name, #name, {__VA_ARGS__}),
   FUSED_OPCODES(FUSED_FORM)
#undef FUSED_FORM
};
static_assert(std::size(kFusedForms) == kFusedCount);

constexpr const FusedForm& fusedForm(uint32_t fused) { return kFusedForms[fused - kFusedFirst]; }

/// Words the whole sequence of a fused instruction occupies.
constexpr uint32_t fusedLength(uint32_t fused)
{
   const FusedForm& form = fusedForm(fused);
   uint32_t words = 0;
   for (uint32_t i = 0; i < form.length; ++i)
      words += fusedElementSize(form.sequence[i]);
   return words;
}

namespace FusedDetail
{
/// Word index, from the fused opcode's word, of the `nth` (1-based)
/// instruction `element` in a fused instruction's sequence; the length
/// when there is none (which the checks below turn into a compile error).
constexpr uint32_t instructionWord(uint32_t fused, uint32_t element, uint32_t nth)
{
   const FusedForm& form = fusedForm(fused);
   uint32_t words = 0;
   for (uint32_t i = 0; i < form.length; ++i)
   {
      if (form.sequence[i] == element && --nth == 0)
         return words;
      words += fusedElementSize(form.sequence[i]);
   }
   return words;
}
} // namespace FusedDetail

// Handlers run with ip on the word after the fused opcode; these give the
// offsets from there. They are computed while compiling: a form without the
// asked instruction does not compile. (Variable templates rather than
// consteval functions, which some compilers refuse to call with a template's
// parameters.)

namespace FusedDetail
{
/// Offset of the first operand of the `nth` instruction `element`.
constexpr uint32_t operandWord(uint32_t fused, uint32_t element, uint32_t nth)
{
   const uint32_t at = instructionWord(fused, element, nth);
   if (at >= fusedLength(fused) || fusedElementSize(element) < 2)
      throw "no such operand in the fused sequence";
   return at;
}

/// Offset of the opcode word of the `nth` instruction `element` (never the
/// first: that word holds the fused opcode).
constexpr uint32_t opcodeWord(uint32_t fused, uint32_t element, uint32_t nth)
{
   const uint32_t at = instructionWord(fused, element, nth);
   if (at == 0 || at >= fusedLength(fused))
      throw "no such instruction in the fused sequence";
   return at - 1;
}
} // namespace FusedDetail

/// Offset of the first operand of the `Nth` instruction `Element` of fused
/// instruction `Fused`'s sequence.
template <uint32_t Fused, uint32_t Element, uint32_t Nth = 1>
inline constexpr uint32_t kFusedOperand = FusedDetail::operandWord(Fused, Element, Nth);

/// Offset of the opcode word of the `Nth` instruction `Element`.
template <uint32_t Fused, uint32_t Element, uint32_t Nth = 1>
inline constexpr uint32_t kFusedOpcodeWord = FusedDetail::opcodeWord(Fused, Element, Nth);

/// How far ip moves past the fused instruction's operands to the next
/// instruction after its sequence.
template <uint32_t Fused>
inline constexpr uint32_t kFusedSkip = fusedLength(Fused) - 1;

/// Forms that apply only where no instruction reads the current text after
/// the sequence before another text replaces it.
constexpr bool fusedFormNeedsUnreadText(uint32_t fused) { return fused == FOP_FLOAT_OBJECT_FIELD_STORE_UNREAD; }

namespace FusedDetail
{
constexpr bool formsAreWellMade()
{
   for (const FusedForm& form : kFusedForms)
   {
      if (form.length < 2 || form.length > FusedForm::kMaxLength)
         return false;
      // The first element is the file opcode the fused one replaces, and
      // no element is one the matcher could not step over.
      if (form.sequence[0] == OP_JUMP_ON_RESULT)
         return false;
      for (uint32_t i = 0; i < form.length; ++i)
      {
         const uint32_t element = form.sequence[i];
         if (element != OP_JUMP_ON_RESULT && (element == OP_DEFINE_FUNCTION || element >= OP_BREAKPOINT))
            return false;
      }
   }
   return true;
}
static_assert(formsAreWellMade(), "a fused form must replace at least two plain file instructions");

constexpr bool orderMatches()
{
   for (uint32_t i = 0; i < kFusedCount; ++i)
      if (kFusedForms[i].opcode != kFusedFirst + i)
         return false;
   return true;
}
static_assert(orderMatches(), "fused forms must be listed in opcode order");

/// Two forms of one sequence are told apart only by a condition.
constexpr bool sequencesAreDistinct()
{
   for (uint32_t i = 0; i < kFusedCount; ++i)
      for (uint32_t j = i + 1; j < kFusedCount; ++j)
      {
         const FusedForm& a = kFusedForms[i];
         const FusedForm& b = kFusedForms[j];
         if (a.length == b.length && a.sequence == b.sequence && !fusedFormNeedsUnreadText(a.opcode) &&
             !fusedFormNeedsUnreadText(b.opcode))
            return false;
      }
   return true;
}
static_assert(sequencesAreDistinct(), "two fused forms replace the same sequence");
} // namespace FusedDetail

/// Name of a file or fused opcode ("OP_RETURN", "FOP_FLOAT_RETURN"), or
/// "unknown".
constexpr const char* opcodeName(uint32_t op)
{
   if (op <= OP_INVALID)
      return ScriptOpcodes::kNames[op];
   if (op < FOP_END)
      return fusedForm(op).name;
   return "unknown";
}
