#pragma once
// Instruction words of compiled scripts. The values are part of the compiled
// file format (version 33): never renumber them.
#include <cstdint>

enum Opcode : uint32_t
{
   OP_DEFINE_FUNCTION = 0,       // name, namespace, package, has-body, end, argc, argc parameter names
   OP_OBJECT_BEGIN = 1,          // parent name, data-block flag, failure target
   OP_UNUSED_2 = 2,
   OP_UNUSED_3 = 3,
   OP_OBJECT_REGISTER = 4,       // at-root flag
   OP_OBJECT_END = 5,            // keep flag
   OP_JUMP_IF_FLOAT_ZERO = 6,    // target
   OP_JUMP_IF_ZERO = 7,          // target
   OP_JUMP_IF_FLOAT_NONZERO = 8, // target
   OP_JUMP_IF_NONZERO = 9,       // target
   OP_JUMP_IF_ZERO_KEEP = 10,    // target
   OP_JUMP_IF_NONZERO_KEEP = 11, // target
   OP_JUMP = 12,                 // target
   OP_RETURN = 13,
   OP_FLOAT_EQ = 14,
   OP_FLOAT_GT = 15,
   OP_FLOAT_GE = 16,
   OP_FLOAT_LT = 17,
   OP_FLOAT_LE = 18,
   OP_FLOAT_NE = 19,
   OP_INT_XOR = 20,
   OP_INT_MOD = 21,
   OP_INT_AND = 22,
   OP_INT_OR = 23,
   OP_INT_NOT = 24,
   OP_FLOAT_NOT = 25,
   OP_INT_COMPLEMENT = 26,
   OP_INT_SHIFT_RIGHT = 27,
   OP_INT_SHIFT_LEFT = 28,
   OP_LOGICAL_AND = 29,
   OP_LOGICAL_OR = 30,
   OP_FLOAT_ADD = 31,
   OP_FLOAT_SUB = 32,
   OP_FLOAT_MUL = 33,
   OP_FLOAT_DIV = 34,
   OP_FLOAT_NEG = 35,
   OP_VAR_PICK = 36,             // name
   OP_VAR_PICK_NEW = 37,         // name
   OP_VAR_PICK_INDEXED = 38,
   OP_VAR_PICK_INDEXED_NEW = 39,
   OP_VAR_READ_INT = 40,
   OP_VAR_READ_FLOAT = 41,
   OP_VAR_READ_TEXT = 42,
   OP_VAR_WRITE_INT = 43,
   OP_VAR_WRITE_FLOAT = 44,
   OP_VAR_WRITE_TEXT = 45,
   OP_OBJ_PICK = 46,
   OP_OBJ_PICK_NEW = 47,
   OP_FIELD_PICK = 48,           // name
   OP_FIELD_PICK_INDEXED = 49,
   OP_FIELD_READ_INT = 50,
   OP_FIELD_READ_FLOAT = 51,
   OP_FIELD_READ_TEXT = 52,
   OP_FIELD_WRITE_INT = 53,
   OP_FIELD_WRITE_FLOAT = 54,
   OP_FIELD_WRITE_TEXT = 55,
   OP_TEXT_TO_INT = 56,
   OP_TEXT_TO_FLOAT = 57,
   OP_TEXT_DISCARD = 58,
   OP_FLOAT_TO_INT = 59,
   OP_FLOAT_TO_TEXT = 60,
   OP_FLOAT_DISCARD = 61,
   OP_INT_TO_FLOAT = 62,
   OP_INT_TO_TEXT = 63,
   OP_INT_DISCARD = 64,
   OP_CONST_INT = 65,            // value
   OP_CONST_FLOAT = 66,          // float table index
   OP_CONST_TAGGED = 67,         // string table offset
   OP_CONST_TEXT = 68,           // string table offset
   OP_CONST_NAME = 69,           // name
   OP_CALL_UNBOUND = 70,         // name, namespace, kind
   OP_CALL_BOUND = 71,           // name, bound entry (kind 0) or namespace, kind
   OP_UNUSED_72 = 72,
   OP_TEXT_KEEP = 73,
   OP_TEXT_KEEP_WITH_CHAR = 74,  // character
   OP_TEXT_KEEP_WITH_UNDERSCORE = 75,
   OP_TEXT_KEEP_TERMINATED = 76,
   OP_TEXT_JOIN = 77,
   OP_TEXT_JOIN_TERMINATED = 78,
   OP_TEXT_EQUAL = 79,
   OP_ARG_PUSH = 80,
   OP_ARGS_OPEN = 81,
   OP_BREAKPOINT = 82,
   OP_INVALID = 83,
};

/// Call kinds, the third operand of OP_CALL_UNBOUND / OP_CALL_BOUND.
enum CallKind : uint32_t
{
   CALL_FUNCTION = 0,
   CALL_METHOD = 1,
   CALL_PARENT = 2,
};

/// Number of words an instruction occupies, opcode included; 0 for the
/// variable-length OP_DEFINE_FUNCTION (7 + its parameter count).
constexpr uint32_t opcodeSize(uint32_t op)
{
   switch (op)
   {
   case OP_DEFINE_FUNCTION:
      return 0;
   case OP_OBJECT_BEGIN:
   case OP_CALL_UNBOUND:
   case OP_CALL_BOUND:
      return 4;
   case OP_OBJECT_REGISTER:
   case OP_OBJECT_END:
   case OP_JUMP_IF_FLOAT_ZERO:
   case OP_JUMP_IF_ZERO:
   case OP_JUMP_IF_FLOAT_NONZERO:
   case OP_JUMP_IF_NONZERO:
   case OP_JUMP_IF_ZERO_KEEP:
   case OP_JUMP_IF_NONZERO_KEEP:
   case OP_JUMP:
   case OP_VAR_PICK:
   case OP_VAR_PICK_NEW:
   case OP_FIELD_PICK:
   case OP_CONST_INT:
   case OP_CONST_FLOAT:
   case OP_CONST_TAGGED:
   case OP_CONST_TEXT:
   case OP_CONST_NAME:
   case OP_TEXT_KEEP_WITH_CHAR:
      return 2;
   default:
      return 1;
   }
}
