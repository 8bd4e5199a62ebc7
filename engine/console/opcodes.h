/*
 * Expands the single opcode list four times: into an enum whose enumerators take their numbers
 * from their place in the list, into a compile-time check of each place against the declared
 * value, and into two tables of sizes and names indexed by opcode value. opcodeSize reads the size
 * table so code that walks compiled instructions can step from one to the next. Because every
 * artifact comes from the same list, an entry added, removed or moved changes all of them
 * together, and the checks at the end refuse to compile if the numbering drifts. CallKind is a
 * separate enum whose values travel as an operand of the two call instructions.
 */
#pragma once
// Instruction words of compiled scripts. The values are part of the compiled
// file format (version 33): never renumber them. The list below is the one
// place an instruction is declared; the enum, the sizes, the names and the
// interpreter's jump table are all generated from it.
#include <cstdint>
#include <iterator>

// X(name, value, words): words is the size of the instruction, opcode
// included; 0 for the variable-length OP_DEFINE_FUNCTION (7 + its parameter
// count). Operands follow in the comments.
#define SCRIPT_OPCODES(X)                                                                          \
   X(OP_DEFINE_FUNCTION, 0, 0)       /* name, namespace, package, has-body, end, argc, parameters */ \
   X(OP_OBJECT_BEGIN, 1, 4)          /* parent name, data-block flag, failure target */            \
   X(OP_UNUSED_2, 2, 1)                                                                            \
   X(OP_UNUSED_3, 3, 1)                                                                            \
   X(OP_OBJECT_REGISTER, 4, 2)       /* at-root flag */                                            \
   X(OP_OBJECT_END, 5, 2)            /* keep flag */                                               \
   X(OP_JUMP_IF_FLOAT_ZERO, 6, 2)    /* target */                                                  \
   X(OP_JUMP_IF_ZERO, 7, 2)          /* target */                                                  \
   X(OP_JUMP_IF_FLOAT_NONZERO, 8, 2) /* target */                                                  \
   X(OP_JUMP_IF_NONZERO, 9, 2)       /* target */                                                  \
   X(OP_JUMP_IF_ZERO_KEEP, 10, 2)    /* target */                                                  \
   X(OP_JUMP_IF_NONZERO_KEEP, 11, 2) /* target */                                                  \
   X(OP_JUMP, 12, 2)                 /* target */                                                  \
   X(OP_RETURN, 13, 1)                                                                             \
   X(OP_FLOAT_EQ, 14, 1)                                                                           \
   X(OP_FLOAT_GT, 15, 1)                                                                           \
   X(OP_FLOAT_GE, 16, 1)                                                                           \
   X(OP_FLOAT_LT, 17, 1)                                                                           \
   X(OP_FLOAT_LE, 18, 1)                                                                           \
   X(OP_FLOAT_NE, 19, 1)                                                                           \
   X(OP_INT_XOR, 20, 1)                                                                            \
   X(OP_INT_MOD, 21, 1)                                                                            \
   X(OP_INT_AND, 22, 1)                                                                            \
   X(OP_INT_OR, 23, 1)                                                                             \
   X(OP_INT_NOT, 24, 1)                                                                            \
   X(OP_FLOAT_NOT, 25, 1)                                                                          \
   X(OP_INT_COMPLEMENT, 26, 1)                                                                     \
   X(OP_INT_SHIFT_RIGHT, 27, 1)                                                                    \
   X(OP_INT_SHIFT_LEFT, 28, 1)                                                                     \
   X(OP_LOGICAL_AND, 29, 1)                                                                        \
   X(OP_LOGICAL_OR, 30, 1)                                                                         \
   X(OP_FLOAT_ADD, 31, 1)                                                                          \
   X(OP_FLOAT_SUB, 32, 1)                                                                          \
   X(OP_FLOAT_MUL, 33, 1)                                                                          \
   X(OP_FLOAT_DIV, 34, 1)                                                                          \
   X(OP_FLOAT_NEG, 35, 1)                                                                          \
   X(OP_VAR_PICK, 36, 2)             /* name */                                                    \
   X(OP_VAR_PICK_NEW, 37, 2)         /* name */                                                    \
   X(OP_VAR_PICK_INDEXED, 38, 1)                                                                   \
   X(OP_VAR_PICK_INDEXED_NEW, 39, 1)                                                               \
   X(OP_VAR_READ_INT, 40, 1)                                                                       \
   X(OP_VAR_READ_FLOAT, 41, 1)                                                                     \
   X(OP_VAR_READ_TEXT, 42, 1)                                                                      \
   X(OP_VAR_WRITE_INT, 43, 1)                                                                      \
   X(OP_VAR_WRITE_FLOAT, 44, 1)                                                                    \
   X(OP_VAR_WRITE_TEXT, 45, 1)                                                                     \
   X(OP_OBJ_PICK, 46, 1)                                                                           \
   X(OP_OBJ_PICK_NEW, 47, 1)                                                                       \
   X(OP_FIELD_PICK, 48, 2)           /* name */                                                    \
   X(OP_FIELD_PICK_INDEXED, 49, 1)                                                                 \
   X(OP_FIELD_READ_INT, 50, 1)                                                                     \
   X(OP_FIELD_READ_FLOAT, 51, 1)                                                                   \
   X(OP_FIELD_READ_TEXT, 52, 1)                                                                    \
   X(OP_FIELD_WRITE_INT, 53, 1)                                                                    \
   X(OP_FIELD_WRITE_FLOAT, 54, 1)                                                                  \
   X(OP_FIELD_WRITE_TEXT, 55, 1)                                                                   \
   X(OP_TEXT_TO_INT, 56, 1)                                                                        \
   X(OP_TEXT_TO_FLOAT, 57, 1)                                                                      \
   X(OP_TEXT_DISCARD, 58, 1)                                                                       \
   X(OP_FLOAT_TO_INT, 59, 1)                                                                       \
   X(OP_FLOAT_TO_TEXT, 60, 1)                                                                      \
   X(OP_FLOAT_DISCARD, 61, 1)                                                                      \
   X(OP_INT_TO_FLOAT, 62, 1)                                                                       \
   X(OP_INT_TO_TEXT, 63, 1)                                                                        \
   X(OP_INT_DISCARD, 64, 1)                                                                        \
   X(OP_CONST_INT, 65, 2)            /* value */                                                   \
   X(OP_CONST_FLOAT, 66, 2)          /* float table index */                                       \
   X(OP_CONST_TAGGED, 67, 2)         /* string table offset */                                     \
   X(OP_CONST_TEXT, 68, 2)           /* string table offset */                                     \
   X(OP_CONST_NAME, 69, 2)           /* name */                                                    \
   X(OP_CALL_UNBOUND, 70, 4)         /* name, namespace, kind */                                   \
   X(OP_CALL_BOUND, 71, 4)           /* name, bound entry (kind 0) or namespace, kind */           \
   X(OP_UNUSED_72, 72, 1)                                                                          \
   X(OP_TEXT_KEEP, 73, 1)                                                                          \
   X(OP_TEXT_KEEP_WITH_CHAR, 74, 2)  /* character */                                               \
   X(OP_TEXT_KEEP_WITH_UNDERSCORE, 75, 1)                                                          \
   X(OP_TEXT_KEEP_TERMINATED, 76, 1)                                                               \
   X(OP_TEXT_JOIN, 77, 1)                                                                          \
   X(OP_TEXT_JOIN_TERMINATED, 78, 1)                                                               \
   X(OP_TEXT_EQUAL, 79, 1)                                                                         \
   X(OP_ARG_PUSH, 80, 1)                                                                           \
   X(OP_ARGS_OPEN, 81, 1)                                                                          \
   X(OP_BREAKPOINT, 82, 1)                                                                         \
   X(OP_INVALID, 83, 1)

// The enumerators get no explicit initialisers, so each one's value is its position in the list.
// The value field of the list is not used here; it is only compared against that position by the
// check below.
enum Opcode : uint32_t
{
// Only the name is emitted; the value and word count are dropped, so the enum can only match the
// file numbering through list order.
#define SCRIPT_OPCODE_ENUM(name, value, words) name,
   // Inserting an entry anywhere but a reused slot shifts every later enumerator by one, which the
   // checks below turn into compile errors.
   SCRIPT_OPCODES(SCRIPT_OPCODE_ENUM)
#undef SCRIPT_OPCODE_ENUM
};

// The list's order is the numbering: each entry must sit at its file value.
#define SCRIPT_OPCODE_CHECK(name, value, words) static_assert(name == value, #name " is out of its place in the list");
// One static_assert per entry. For example, inserting a new entry before OP_UNUSED_2 would make
// OP_UNUSED_2 equal 3, and "OP_UNUSED_2 == 2" fails with that name in the message. New
// instructions can take an unused slot (2, 3 or 72) without moving anything.
SCRIPT_OPCODES(SCRIPT_OPCODE_CHECK)
#undef SCRIPT_OPCODE_CHECK

/// Call kinds, the third operand of OP_CALL_UNBOUND / OP_CALL_BOUND.
enum CallKind : uint32_t
{
   // Per the operand notes in the list, this kind makes OP_CALL_BOUND's second operand a bound
   // entry instead of a namespace.
   CALL_FUNCTION = 0,
   // The kind values are written into compiled code as operands, so they must keep their numbers,
   // just like the opcodes.
   CALL_METHOD = 1,
   // The highest kind value; a third operand above it matches no enumerator here.
   CALL_PARENT = 2,
};

namespace ScriptOpcodes
{
// Indexed by opcode value, which equals list position by the checks above. For example,
// kSizes[OP_CALL_UNBOUND] is kSizes[70] = 4: the opcode plus name, namespace and kind. The largest
// size is 4, so uint8_t holds every entry. Entry 0 is 0, and the caller adds 7 + parameter count,
// so a function with two parameters spans 9 words.
constexpr uint8_t kSizes[] = {
#define SCRIPT_OPCODE_SIZE(name, value, words) words,
   SCRIPT_OPCODES(SCRIPT_OPCODE_SIZE)
#undef SCRIPT_OPCODE_SIZE
};
// Maps an opcode value back to the spelling of its enumerator, for example kNames[12] is
// "OP_JUMP".
constexpr const char* kNames[] = {
#define SCRIPT_OPCODE_NAME(name, value, words) #name,
   SCRIPT_OPCODES(SCRIPT_OPCODE_NAME)
#undef SCRIPT_OPCODE_NAME
};
// Both tables have one entry per list entry, so this holds only while OP_INVALID is the last
// entry. An entry appended after it gives 85 entries against OP_INVALID + 1 = 84 and fails to
// compile. Together with the per-entry checks, it makes the values exactly 0 through OP_INVALID
// with no gaps.
static_assert(std::size(kSizes) == OP_INVALID + 1 && std::size(kNames) == OP_INVALID + 1);
} // namespace ScriptOpcodes

/// Number of words an instruction occupies, opcode included; 0 for the
/// variable-length OP_DEFINE_FUNCTION (7 + its parameter count). Unknown
/// words count as one.
constexpr uint32_t opcodeSize(uint32_t op)
{
   // The bound test keeps an out-of-range word from indexing past kSizes; opcodeSize(OP_JUMP) is 2
   // and opcodeSize(200) is 1. Because OP_DEFINE_FUNCTION returns 0, a loop that only adds this
   // result to its position would never move past that instruction, so callers must size it from
   // its argc operand.
   return op <= OP_INVALID ? ScriptOpcodes::kSizes[op] : 1;
}
