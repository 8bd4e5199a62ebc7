// The bytecode interpreter's dispatch: CodeBlock::exec, the value stacks,
// and the calls a script makes. Verification (codeVerifier.cpp), fusion
// (instructionFusion.cpp), line records and breakpoints (codeBlockLines.cpp)
// and object statements (simScriptHooks.cpp) live beside it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/fusedOpcodes.h"
#include "console/opcodes.h"
#include "console/stringStack.h"
#include "core/strConvert.h"
#include "core/stringTable.h"

#define INTERP_NOINLINE __attribute__((noinline))
#define INTERP_COLD __attribute__((noinline, cold))
#define INTERP_ALWAYS_INLINE __attribute__((always_inline))
#define INTERP_LIKELY(x) __builtin_expect(!!(x), 1)
#define INTERP_UNLIKELY(x) __builtin_expect(!!(x), 0)

// Dispatch: every handler ends by jumping through a table of label
// addresses to the next one (computed goto, which GCC and Clang provide).
// These few macros are exec's control flow: they read its ip, words and
// instruction and jump to its labels; everything else a handler does is
// in the inline steps below.
#if !defined(__GNUC__)
#error "The interpreter's dispatch needs computed goto (labels as values): build with GCC or Clang."
#endif
#define INTERP_TARGET(op) target_##op:
#define NEXT_INSTRUCTION                                                   \
   do                                                                     \
   {                                                                      \
      instruction = words[ip++];                                          \
      goto* kTargets[instruction < kDispatchSize ? instruction : uint32_t(OP_INVALID)];     \
   } while (0)
// Leaves the call with a whole-number result for a caller that wants the
// number (see gNumberWanted).
#define RETURN_NUMBER(whole)                                                              \
   do                                                                                     \
   {                                                                                      \
      gReturnedNumber = (whole);                                                          \
      gNumberReturned = true;                                                             \
      gStringStack.clearText();                                                           \
      goto leave;                                                                         \
   } while (0)
// The conditional jump ending a fused form, taken when the result says so;
// the jump opcode is never fused over, so it can be read.
#define JUMP_ON_RESULT(form, result)                                                                \
   do                                                                                               \
   {                                                                                                \
      if ((result) == (words[ip + kFusedOpcodeWord<form, OP_JUMP_ON_RESULT>] == OP_JUMP_IF_NONZERO))\
         ip = words[ip + kFusedOperand<form, OP_JUMP_ON_RESULT>];                                   \
      else                                                                                          \
         ip += kFusedSkip<form>;                                                                    \
      NEXT_INSTRUCTION;                                                                             \
   } while (0)
// Keep one indirect jump per handler: merging them back would undo the point.
#if !defined(__clang__)
#define INTERP_DISPATCH_OPTIONS __attribute__((optimize("no-crossjumping", "no-gcse", "no-tree-loop-distribute-patterns")))
#else
#define INTERP_DISPATCH_OPTIONS
#endif

namespace
{
constexpr uint32_t kDispatchSize = FOP_END;

// The integer and float stacks. Indexes are masked, so code that pops more
// than it pushed (only possible in a damaged compiled file) reads garbage
// instead of leaving the arrays; calls refuse to start near the top.
constexpr uint32_t kValueStackSize = 1u << 16;
constexpr uint32_t kValueStackMask = kValueStackSize - 1;
constexpr uint32_t kValueStackHeadroom = 4096;
// Kept texts and argument frames one function body may add before it calls.
constexpr uint32_t kStringStackHeadroom = 64;

uint32_t gIntStack[kValueStackSize];
double gFloatStack[kValueStackSize];
uint32_t gIntTop = 0;
uint32_t gFloatTop = 0;

// Native stack a chain of nested script calls may use, measured from the
// outermost exec. The main thread has 8 MB; commands that call back into
// scripts add their own frames between two execs.
constexpr intptr_t kNativeStackBudget = 6 * 1024 * 1024;

CodeBlock* gCurrentBlock = nullptr;
uint32_t gCallDepth = 0;
uintptr_t gNativeStackBase = 0;
// Local entries of the running calls, by local index; each call takes its
// function's count of them. Calls refuse to start when it is full.
constexpr uint32_t kLocalStackSize = 1u << 20;
VariableEntry* gLocalStack[kLocalStackSize];
uint32_t gLocalTop = 0;

// A script call whose caller converts the result to a number straight away
// (see CALL): the callee may hand back a whole-number result as that number
// and leave the current text empty, saving the text's formatting and
// parsing. The caller sets gNumberWanted just before exec, which takes and
// clears it on entry; the callee sets gNumberReturned as it leaves.
bool gNumberWanted = false;
bool gNumberReturned = false;
int32_t gReturnedNumber = 0;
ScriptObjectHooks* gObjectHooks = nullptr;
ScriptDebugHooks* gDebugHooks = nullptr;
TaggedStringAdder gTaggedStringAdder = nullptr;

// The field index text of member access; shared by all execs.
std::string gFieldIndex;

// Con::File / Con::Root as last set here, and the values the variables got:
// a call inside the same unit need not set them again, unless something else
// (a script's assignment) changed them meanwhile.
InternedString gShownFile = nullptr;
InternedString gShownRoot = nullptr;
const char* gFileValue = nullptr;
const char* gRootValue = nullptr;

const char* const kEmpty = "";

void showUnit(CodeBlock* block)
{
   if (block->name != gShownFile || Con::currentFileVariable() != gFileValue)
   {
      Con::setVar("Con::File", block->name);
      gShownFile = block->name;
      gFileValue = Con::currentFileVariable();
   }
   if (block->modPath != gShownRoot || Con::currentRootVariable() != gRootValue)
   {
      Con::setVar("Con::Root", block->modPath ? block->modPath : "");
      gShownRoot = block->modPath;
      gRootValue = Con::currentRootVariable();
   }
}

/// Where the native stack is, just below the caller's frame. Out of line:
/// asking for its own frame address would cost the dispatch loop the frame
/// pointer register (and a local's address may lie on a sanitizer's
/// separate stack).
INTERP_NOINLINE uintptr_t nativeStackPosition()
{
   return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

/// Selects a variable by name (creating it when asked) and remembers a local
/// found in `cache`.
INTERP_NOINLINE void pickVariable(InternedString name, bool create, VariableEntry** cache)
{
   if (create)
      gEvalState.setCurVarNameCreate(name);
   else
      gEvalState.setCurVarName(name);
   if (cache)
      *cache = gEvalState.selectedVariable;
}

// Out of line: number formatting stays out of the dispatch loop's frame,
// which every nested script call pays for. Numbers are written straight
// into the string stack as the integer and float console types' "%d" and
// "%g".
// The texts of integers carry a number tag, so reading them back as numbers
// (a call's result, a parameter) needs no parsing.
INTERP_NOINLINE void setIntText(uint32_t word)
{
   char* out = gStringStack.textSpace(16);
   // One digit (counters, indexes, flags) needs no formatting call.
   if (word < 10)
   {
      out[0] = static_cast<char>('0' + word);
      out[1] = 0;
      gStringStack.setTextLength(1);
   }
   else
      gStringStack.setTextLength(StrConvert::formatInt(out, static_cast<int32_t>(word)));
   gStringStack.setIntTag(static_cast<int32_t>(word));
}

INTERP_NOINLINE void setOtherFloatText(double value)
{
   bool valueKnown;
   double textValue;
   gStringStack.setTextLength(StrConvert::formatFloat(gStringStack.textSpace(32), value, valueKnown, textValue));
   if (valueKnown)
      gStringStack.setNumberTag(textValue);
}

/// True for a whole value below a million (not -0): its text is its
/// digits, like an integer's, and reads back as the same number.
inline bool wholeNumber(double value, int32_t& whole)
{
   if (!(std::fabs(value) < 1e6)) // NaN too
      return false;
   whole = static_cast<int32_t>(value);
   return static_cast<double>(whole) == value && (whole != 0 || !std::signbit(value));
}

/// True for an integer variable, or a float one holding a whole number
/// (see wholeNumber): its text is the digits of `whole`.
inline bool wholeVariable(const VariableEntry* e, int32_t& whole)
{
   if (e && e->kind == VariableEntry::KindInt)
   {
      whole = static_cast<int32_t>(e->intValue);
      return true;
   }
   return e && e->kind == VariableEntry::KindFloat && wholeNumber(e->floatValue, whole);
}

inline void setFloatText(double value)
{
   int32_t whole;
   if (wholeNumber(value, whole))
      setIntText(static_cast<uint32_t>(whole));
   else
      setOtherFloatText(value);
}

/// True when a picked variable holds an object id as a number (a
/// non-negative integer), which is then looked up by that number.
inline bool heldObjectId(const VariableEntry* e, uint32_t& id)
{
   if (!e || e->kind != VariableEntry::KindInt || static_cast<int32_t>(e->intValue) < 0)
      return false;
   id = e->intValue;
   return true;
}

double floatFromWord(uint32_t value) { return static_cast<double>(value); }

std::string namespaceChain(ConsoleNamespace* ns)
{
   std::string chain;
   for (ConsoleNamespace* walk = ns; walk; walk = walk->parent)
   {
      if (!walk->name)
         continue;
      if (!chain.empty())
         chain += " -> ";
      chain += walk->name;
   }
   return chain;
}

INTERP_COLD void traceEntering(InternedString packageName, ConsoleNamespace* ns, InternedString functionName,
                               uint32_t count, const char** argv)
{
   std::string line = "Entering ";
   if (packageName)
      line.append("[").append(packageName).append("]");
   if (ns && ns->name)
      line.append(ns->name).append("::");
   line.append(functionName ? functionName : "").append("(");
   for (uint32_t i = 0; i < count; ++i)
   {
      if (i)
         line.append(", ");
      line.append(argv[i + 1]);
   }
   line.append(")");
   // The line was always built in a 1024-byte buffer.
   if (line.size() > 1023)
      line.resize(1023);
   Con::print("%s", line.c_str());
}

INTERP_COLD void traceLeaving(InternedString packageName, ConsoleNamespace* ns, InternedString functionName,
                              const char* result)
{
   std::string line = "Leaving ";
   if (packageName)
      line.append("[").append(packageName).append("]");
   if (ns && ns->name)
      line.append(ns->name).append("::");
   line.append(functionName ? functionName : "").append("() - return ").append(result);
   Con::print("%s", line.c_str());
}

INTERP_COLD void reportCallOverflow(InternedString functionName, const char* why)
{
   Con::error("Script call stack overflow (%s): %s() was not run.", why, functionName ? functionName : "<top level>");
}

/// The argument texts of a call (returned by value: taking addresses of the
/// dispatch loop's locals would keep them out of registers).
struct Arguments
{
   uint32_t argc;
   const char** argv;
};

INTERP_NOINLINE Arguments takeArguments(InternedString name)
{
   Arguments args;
   gStringStack.takeArguments(name, &args.argc, &args.argv);
   return args;
}

/// For a script function's call: integer arguments reach it as their tags.
/// (Its own function rather than a flag of takeArguments: every script call
/// passes here, and the flag cost each call about 3% more instructions.)
INTERP_NOINLINE Arguments takeNumericArguments(InternedString name)
{
   Arguments args;
   gStringStack.takeNumericArguments(name, &args.argc, &args.argv);
   return args;
}

struct BreakLine
{
   bool found;
   uint32_t line;
   uint32_t savedOpcode;
};

INTERP_NOINLINE BreakLine breakLineAt(const CodeBlock* block, uint32_t ip)
{
   BreakLine at;
   at.found = block->findBreakLine(ip, at.line, at.savedOpcode);
   return at;
}

/// Result of an engine command called from script, handed back to the
/// dispatch loop so that its registers stay in registers.
struct CommandResult
{
   enum Kind
   {
      None,   // wrong argument count, marker entry: empty text
      Text,
      Int,
      Float,
      Bool,
      Void,
   };
   Kind kind = None;
   uint32_t intValue = 0;
   double floatValue = 0.0;
   const char* text = nullptr;
};

INTERP_NOINLINE CommandResult callCommand(NamespaceEntry* entry, const CodeBlock* block, uint32_t ip,
                                          uint32_t argc, const char** sharedArgv)
{
   CommandResult result;
   if ((entry->minArgs && static_cast<int>(argc) < entry->minArgs) ||
       (entry->maxArgs && static_cast<int>(argc) > entry->maxArgs))
   {
      const char* nsName = entry->ns && entry->ns->name ? entry->ns->name : "";
      const char* location = block->getFileLine(ip);
      Con::warn(Con::TypeScript, "%s: %s::%s - wrong number of arguments.", location, nsName, entry->functionName);
      Con::warn(Con::TypeScript, "%s: usage: %s", location, entry->usage ? entry->usage : "");
      return result;
   }
   // The shared argument vector is rewritten by any script call the command
   // makes; the command keeps its own copy.
   const char* argv[StringStack::kMaxArgs + 1];
   std::copy(sharedArgv, sharedArgv + argc, argv);
   SimObject* self = gEvalState.thisObject;
   switch (entry->kind)
   {
   case NamespaceEntry::StringCallbackType:
      result.kind = CommandResult::Text;
      result.text = entry->cb.stringCallbackFunc(self, static_cast<int>(argc), argv);
      break;
   case NamespaceEntry::IntCallbackType:
      result.kind = CommandResult::Int;
      result.intValue = static_cast<uint32_t>(entry->cb.intCallbackFunc(self, static_cast<int>(argc), argv));
      break;
   case NamespaceEntry::FloatCallbackType:
      result.kind = CommandResult::Float;
      result.floatValue = entry->cb.floatCallbackFunc(self, static_cast<int>(argc), argv);
      break;
   case NamespaceEntry::BoolCallbackType:
      result.kind = CommandResult::Bool;
      result.intValue = entry->cb.boolCallbackFunc(self, static_cast<int>(argc), argv) ? 1 : 0;
      break;
   case NamespaceEntry::VoidCallbackType:
      result.kind = CommandResult::Void;
      entry->cb.voidCallbackFunc(self, static_cast<int>(argc), argv);
      break;
   default:
      break;
   }
   return result;
}
// ---- the steps instructions are made of ----------------------------------------
//
// Shared by the file instructions and the fused ones. Always inlined into
// exec: the state they take by reference lives in exec's registers. Internal
// variable kinds keep their number beside the text; numbers read as text are
// the integer and float console types' "%d" and "%g".

#define INTERP_INLINE inline INTERP_ALWAYS_INLINE

/// The integer and float stacks as one exec sees them. The tops are held
/// here and written back (sync) before anything that may run script code or
/// look at the stacks.
struct ValueStacks
{
   uint32_t intTop;
   uint32_t floatTop;

   /// The value `depth` places below the top (0: the top).
   INTERP_INLINE uint32_t& intAt(uint32_t depth) const { return gIntStack[(intTop - depth) & kValueStackMask]; }
   INTERP_INLINE double& floatAt(uint32_t depth) const { return gFloatStack[(floatTop - depth) & kValueStackMask]; }
   INTERP_INLINE void pushInt(uint32_t value) { gIntStack[++intTop & kValueStackMask] = value; }
   INTERP_INLINE void pushFloat(double value) { gFloatStack[++floatTop & kValueStackMask] = value; }
   INTERP_INLINE uint32_t popInt() { return gIntStack[intTop-- & kValueStackMask]; }
   INTERP_INLINE double popFloat() { return gFloatStack[floatTop-- & kValueStackMask]; }
   /// The top and the value below it replaced by `op(top, below)`.
   template <typename Op>
   INTERP_INLINE void intBinary(Op op)
   {
      intAt(1) = op(intAt(0), intAt(1));
      --intTop;
   }
   template <typename Op>
   INTERP_INLINE void floatBinary(Op op)
   {
      floatAt(1) = op(floatAt(0), floatAt(1));
      --floatTop;
   }
   /// The top against the value below it; both leave the stack.
   template <typename Compare>
   INTERP_INLINE bool popFloatsCompared(Compare compare)
   {
      const bool result = compare(floatAt(0), floatAt(1));
      floatTop -= 2;
      return result;
   }
   INTERP_INLINE void sync() const
   {
      gIntTop = intTop;
      gFloatTop = floatTop;
   }
};

/// The variables of the running call: each variable site's slot, and the
/// call's local entries by local index, found on first use.
struct CallVariables
{
   const CodeBlock::VariableSlot* slots;
   VariableEntry** locals;
   uint32_t localCount;

   /// Selects the variable of a slot. A local found once in this call stays
   /// valid for the rest of it: frames only ever gain entries.
   INTERP_INLINE void pick(uint32_t slotIndex, bool create) const
   {
      const CodeBlock::VariableSlot& slot = slots[slotIndex];
      VariableEntry* picked = slot.local < localCount ? locals[slot.local] : nullptr;
      if (INTERP_LIKELY(picked != nullptr))
         gEvalState.selectedVariable = picked;
      else
         pickVariable(slot.name, create, slot.local < localCount ? &locals[slot.local] : nullptr);
   }
};

/// The object and field that member access works on.
struct Member
{
   SimObject* object = nullptr;
   InternedString field = nullptr;

   INTERP_INLINE void pickField(InternedString name)
   {
      field = name;
      gFieldIndex.clear();
   }
};

INTERP_INLINE void readIntStep(ValueStacks& stacks)
{
   const VariableEntry* e = gEvalState.selectedVariable;
   stacks.pushInt(e && e->kind < 0 ? e->intWord() : gEvalState.getIntVariable());
}

INTERP_INLINE void readFloatStep(ValueStacks& stacks)
{
   const VariableEntry* e = gEvalState.selectedVariable;
   stacks.pushFloat(e && e->kind < 0 ? e->floatValue : gEvalState.getFloatVariable());
}

INTERP_INLINE void readTextStep()
{
   const VariableEntry* e = gEvalState.selectedVariable;
   if (e && e->kind == VariableEntry::KindInt)
      setIntText(e->intValue);
   else if (e && e->kind == VariableEntry::KindFloat)
      setFloatText(e->floatValue);
   else
      gStringStack.setText(gEvalState.getStringVariable());
}

// An entry already of the written kind has no text to drop.
INTERP_INLINE void writeIntStep(const ValueStacks& stacks)
{
   VariableEntry* e = gEvalState.selectedVariable;
   const uint32_t value = stacks.intAt(0);
   if (e && e->kind == VariableEntry::KindInt)
   {
      e->intValue = value;
      e->floatValue = static_cast<double>(static_cast<int32_t>(value));
   }
   else
      gEvalState.setIntVariable(value);
}

INTERP_INLINE void writeFloatStep(const ValueStacks& stacks)
{
   VariableEntry* e = gEvalState.selectedVariable;
   const double value = stacks.floatAt(0);
   if (e && e->kind == VariableEntry::KindFloat)
      e->floatValue = value;
   else
      gEvalState.setFloatVariable(value);
}

INTERP_INLINE void fieldReadIntStep(ValueStacks& stacks, const Member& member)
{
   stacks.sync();
   stacks.pushInt(member.object ? static_cast<uint32_t>(StrConvert::toInt(
                                     gObjectHooks->getFieldText(member.object, member.field, gFieldIndex.c_str())))
                                : 0u);
}

INTERP_INLINE void fieldReadFloatStep(ValueStacks& stacks, const Member& member)
{
   stacks.sync();
   stacks.pushFloat(member.object ? gObjectHooks->getFieldNumber(member.object, member.field, gFieldIndex.c_str())
                                  : 0.0);
}

INTERP_INLINE void fieldReadTextStep(const ValueStacks& stacks, const Member& member)
{
   stacks.sync();
   gStringStack.setText(member.object ? gObjectHooks->getFieldText(member.object, member.field, gFieldIndex.c_str())
                                      : kEmpty);
}

INTERP_INLINE void fieldWriteTextStep(const ValueStacks& stacks, const Member& member)
{
   if (!member.object)
      return;
   stacks.sync();
   double number;
   if (gStringStack.numberTag(number))
      gObjectHooks->setFieldText(member.object, member.field, gFieldIndex.c_str(), gStringStack.currentText(),
                                 gStringStack.length(), number);
   else
      gObjectHooks->setFieldText(member.object, member.field, gFieldIndex.c_str(), gStringStack.currentText());
}

/// Picks the object a variable names (VAR_PICK s, VAR_READ_TEXT, OBJ_PICK).
/// An object id held as a number is looked up by that number: the id text it
/// reads as is never used by the instructions that follow a pick (they
/// produce or join texts of their own).
INTERP_INLINE void pickObjectStep(const ValueStacks& stacks, const CallVariables& vars, Member& member,
                                  uint32_t slotIndex)
{
   vars.pick(slotIndex, false);
   stacks.sync();
   uint32_t id;
   if (heldObjectId(gEvalState.selectedVariable, id))
      member.object = gObjectHooks ? gObjectHooks->lookupObjectById(id) : nullptr;
   else
   {
      readTextStep();
      member.object = gObjectHooks ? gObjectHooks->lookupObject(gStringStack.currentText()) : nullptr;
   }
}

// ---- fused families ----------------------------------------------------------------
//
// Handlers of fused forms that differ only in their operator. `operands` is
// the word after the fused opcode; the form gives every operand's place.

/// A variable against the `nth` constant of the form, read as numbers (the
/// value goes through no stack: what the sequence leaves above the top of
/// the float stack is never read).
template <uint32_t Form, uint32_t NthConstant, typename Compare>
INTERP_INLINE bool variableAgainstConstant(const CallVariables& vars, const uint32_t* operands,
                                           const double* floats, Compare compare)
{
   const double constant = floats[operands[kFusedOperand<Form, OP_CONST_FLOAT, NthConstant>]];
   vars.pick(operands[kFusedOperand<Form, OP_VAR_PICK>], false);
   const VariableEntry* e = gEvalState.selectedVariable;
   const double value = INTERP_LIKELY(e && e->kind < 0) ? e->floatValue : gEvalState.getFloatVariable();
   return compare(value, constant);
}

/// A counter (created if need be) changed by the form's first constant.
template <uint32_t Form, typename Op>
INTERP_INLINE void updateByConstant(ValueStacks& stacks, const CallVariables& vars, const uint32_t* operands,
                                    const double* floats, Op op)
{
   const double constant = floats[operands[kFusedOperand<Form, OP_CONST_FLOAT>]];
   vars.pick(operands[kFusedOperand<Form, OP_VAR_PICK_NEW>], true);
   VariableEntry* e = gEvalState.selectedVariable;
   if (INTERP_LIKELY(e && e->kind == VariableEntry::KindFloat))
      e->floatValue = op(e->floatValue, constant);
   else
   {
      readFloatStep(stacks);
      stacks.floatAt(0) = op(stacks.floatAt(0), constant);
      writeFloatStep(stacks);
      --stacks.floatTop;
   }
}

/// A loop's counter update followed by its test: the test's result.
template <uint32_t Form, typename Op, typename Compare>
INTERP_INLINE bool updateAndTestCounter(ValueStacks& stacks, const CallVariables& vars, const uint32_t* operands,
                                        const double* floats, Op op, Compare compare)
{
   updateByConstant<Form>(stacks, vars, operands, floats, op);
   // The usual loop tests the counter it has just updated: the entry is at
   // hand.
   const VariableEntry* updated = gEvalState.selectedVariable;
   constexpr uint32_t kTested = kFusedOperand<Form, OP_VAR_PICK>;
   constexpr uint32_t kUpdated = kFusedOperand<Form, OP_VAR_PICK_NEW>;
   if (INTERP_LIKELY(vars.slots[operands[kTested]].name == vars.slots[operands[kUpdated]].name && updated &&
                     updated->kind == VariableEntry::KindFloat))
      return compare(updated->floatValue, floats[operands[kFusedOperand<Form, OP_CONST_FLOAT, 2>]]);
   return variableAgainstConstant<Form, 2>(vars, operands, floats, compare);
}

/// One variable changed by another: the operand is read first, then the
/// changed variable (created if need be) becomes its value op the operand.
template <uint32_t Form, typename Op>
INTERP_INLINE void updateByVariable(ValueStacks& stacks, const CallVariables& vars, const uint32_t* operands, Op op)
{
   vars.pick(operands[kFusedOperand<Form, OP_VAR_PICK>], false);
   readFloatStep(stacks);
   vars.pick(operands[kFusedOperand<Form, OP_VAR_PICK_NEW>], true);
   VariableEntry* e = gEvalState.selectedVariable;
   if (INTERP_LIKELY(e && e->kind == VariableEntry::KindFloat))
      e->floatValue = op(e->floatValue, stacks.floatAt(0));
   else
   {
      readFloatStep(stacks);
      stacks.floatBinary(op);
      writeFloatStep(stacks);
   }
   --stacks.floatTop;
}

/// A variable read as a number and combined with a constant pushed before
/// it: the variable's value op the constant.
template <uint32_t Form, typename Op>
INTERP_INLINE void variableWithConstant(ValueStacks& stacks, const CallVariables& vars, const uint32_t* operands,
                                        const double* floats, Op op)
{
   const double constant = floats[operands[kFusedOperand<Form, OP_CONST_FLOAT>]];
   vars.pick(operands[kFusedOperand<Form, OP_VAR_PICK>], false);
   readFloatStep(stacks);
   stacks.floatAt(0) = op(stacks.floatAt(0), constant);
}

/// A field of the object a variable names, read as a number and combined
/// with a constant pushed before it: the field's value op the constant.
template <uint32_t Form, typename Op>
INTERP_INLINE void objectFieldWithConstant(ValueStacks& stacks, const CallVariables& vars, Member& member,
                                           const uint32_t* operands, const double* floats,
                                           const InternedString* idents, Op op)
{
   const double constant = floats[operands[kFusedOperand<Form, OP_CONST_FLOAT>]];
   pickObjectStep(stacks, vars, member, operands[kFusedOperand<Form, OP_VAR_PICK>]);
   member.pickField(idents[operands[kFusedOperand<Form, OP_FIELD_PICK>]]);
   fieldReadFloatStep(stacks, member);
   stacks.floatAt(0) = op(stacks.floatAt(0), constant);
}
} // namespace

// ---- hooks and process-wide state ---------------------------------------------

CodeBlock* CodeBlock::getCurrentBlock() { return gCurrentBlock; }
void CodeBlock::setObjectHooks(ScriptObjectHooks* hooks) { gObjectHooks = hooks; }
ScriptObjectHooks* CodeBlock::getObjectHooks() { return gObjectHooks; }
void CodeBlock::setDebugHooks(ScriptDebugHooks* hooks) { gDebugHooks = hooks; }
void CodeBlock::setTaggedStringAdder(TaggedStringAdder adder) { gTaggedStringAdder = adder; }
uint32_t CodeBlock::intStackDepth() { return gIntTop; }
uint32_t CodeBlock::floatStackDepth() { return gFloatTop; }
uint32_t CodeBlock::callDepth() { return gCallDepth; }

// ---- the interpreter ---------------------------------------------------------------

INTERP_DISPATCH_OPTIONS const char* CodeBlock::exec(uint32_t ip, InternedString functionName,
                                                    ConsoleNamespace* thisNamespace, uint32_t argc, const char** argv,
                                                    bool noCalls, InternedString packageName)
{
   const bool numberWanted = gNumberWanted;
   gNumberWanted = false;
   // Refuse calls that would overflow the native or value stacks: the
   // offending call yields the empty text, the caller goes on.
   const uintptr_t here = nativeStackPosition();
   if (gCallDepth == 0)
      gNativeStackBase = here;
   if (INTERP_UNLIKELY(gCallDepth >= kMaxCallDepth))
   {
      reportCallOverflow(functionName, "too many nested calls");
      incRefCount();
      decRefCount();
      return kEmpty;
   }
   if (INTERP_UNLIKELY(static_cast<intptr_t>(gNativeStackBase - here) > kNativeStackBudget ||
                       (gIntTop & kValueStackMask) > kValueStackSize - kValueStackHeadroom ||
                       (gFloatTop & kValueStackMask) > kValueStackSize - kValueStackHeadroom ||
                       // Every argument frame holds a kept start: the frame depth
                       // never passes the start depth.
                       gStringStack.startDepth() + kStringStackHeadroom > StringStack::kMaxStack))
   {
      reportCallOverflow(functionName, "out of stack space");
      incRefCount();
      decRefCount();
      return kEmpty;
   }

   incRefCount();
   if (INTERP_UNLIKELY(!mVerified && !verify()) || INTERP_UNLIKELY(!argv && mTopLevelDone) ||
       INTERP_UNLIKELY(argv && (ip < 1 || ip + 6 > codeSize() || code[ip - 1] != OP_DEFINE_FUNCTION)))
   {
      if (mVerified && !argv && mTopLevelDone)
         Con::error("%s: top-level code runs only once.", name ? name : "<input>");
      decRefCount();
      return kEmpty;
   }
   const FunctionInfo* const function = argv ? findFunction(ip) : nullptr;
   const uint32_t localCount = function ? function->localCount : 0;
   if (INTERP_UNLIKELY(localCount > kLocalStackSize - gLocalTop))
   {
      reportCallOverflow(functionName, "out of stack space");
      decRefCount();
      return kEmpty;
   }

   ++gCallDepth;
   gStringStack.resetArgumentSpace();

   uint32_t* const words = code.data();
   InternedString* const idents = identTable.data();
   // This call's local entries by local index, found on first use.
   VariableEntry** const locals = gLocalStack + gLocalTop;
   const uint32_t entryLocalTop = gLocalTop;
   gLocalTop += localCount;
   // Most functions have a few locals: a plain loop, not a library call.
#pragma GCC unroll 4
   for (uint32_t i = 0; i < localCount; ++i)
      locals[i] = nullptr;
   char* strings;
   const double* floats;
   VariableTable* frame = nullptr;
   if (argv)
   {
      const uint32_t paramCount = words[ip + 5];
      const uint32_t given = argc ? argc - 1 : 0;
      const uint32_t count = given < paramCount ? given : paramCount;
      if (INTERP_UNLIKELY(gEvalState.tracing))
         traceEntering(packageName, thisNamespace, functionName, count, argv);
      frame = gEvalState.pushFrame(functionName, thisNamespace);
      // Arguments a script call pushed as integers arrive as integers.
      const int64_t* const tags = argv == gStringStack.argumentVector() ? gStringStack.argumentTags() : nullptr;
      const uint32_t* const paramLocals = function ? mParamLocals.data() + function->firstParam : nullptr;
      auto setArgument = [&](VariableEntry* entry, uint32_t i) INTERP_ALWAYS_INLINE {
         if (tags && tags[i + 1] != StringStack::kNoTag)
            entry->setIntValue(static_cast<uint32_t>(tags[i + 1]));
         else
            entry->setStringValue(argv[i + 1]);
      };
      if (INTERP_LIKELY(function && !function->globalParams))
      {
         for (uint32_t i = 0; i < count; ++i)
         {
            VariableEntry* entry = frame->add(idents[words[ip + 6 + i]]);
            setArgument(entry, i);
            locals[paramLocals[i]] = entry;
         }
      }
      else
      {
         // A parameter naming a global variable ("$g") sets it in the global
         // table; it has no local.
         for (uint32_t i = 0; i < count; ++i)
         {
            InternedString paramName = idents[words[ip + 6 + i]];
            const bool global = paramName[0] == '$';
            VariableEntry* entry = global ? gEvalState.globalVars.add(paramName) : frame->add(paramName);
            setArgument(entry, i);
            if (paramLocals && !global)
               locals[paramLocals[i]] = entry;
         }
      }
      ip += 6 + paramCount;
      strings = functionStrings.data();
      floats = functionFloats.data();
   }
   else
   {
      strings = globalStrings.data();
      floats = globalFloats.data();
   }

   const CallVariables vars{mVariableSlots.data(), locals, localCount};

   CodeBlock* const previousBlock = gCurrentBlock;
   gCurrentBlock = this;
   // A call within the unit shown already (recursion) shows it still.
   if (name && previousBlock != this)
      showUnit(this);

   // Where to unwind to when this call has to be stopped.
   const uint32_t entryFrameDepth = gStringStack.frameDepth();
   const uint32_t entryStartDepth = gStringStack.startDepth();
   const uint32_t entryStart = gStringStack.startOffset();

   ValueStacks stacks{gIntTop, gFloatTop};
   const uint32_t entryIntTop = stacks.intTop;
   const uint32_t entryFloatTop = stacks.floatTop;

   Member member;
   SimObject* newObject = nullptr;
   bool newObjectIsDataBlock = false;
   // Failure target of the last OBJECT_BEGIN of this call; none before one
   // ran (only damaged code registers an object it never began).
   constexpr uint32_t kNoFailJump = UINT32_MAX;
   uint32_t failJump = kNoFailJump;

   // One jump table indexed by opcode; the compiler copies the indirect jump
   // into every handler, which predicts far better than one shared jump.
   static const void* const kTargets[] = {
#define INTERP_TARGET_ADDRESS(name, ...) &&target_##name,
      SCRIPT_OPCODES(INTERP_TARGET_ADDRESS) FUSED_OPCODES(INTERP_TARGET_ADDRESS)
#undef INTERP_TARGET_ADDRESS
   };
   static_assert(std::size(kTargets) == kDispatchSize, "one handler per file and fused opcode");

   uint32_t instruction = words[ip++];
dispatch:
   // Verified code holds no unknown opcode; clamp all the same.
   goto* kTargets[instruction < kDispatchSize ? instruction : uint32_t(OP_INVALID)];

   INTERP_TARGET(OP_DEFINE_FUNCTION)
   {
      if (!noCalls)
      {
         InternedString fnName = idents[words[ip]];
         InternedString fnNamespace = idents[words[ip + 1]];
         InternedString fnPackage = idents[words[ip + 2]];
         const bool hasBody = words[ip + 3] != 0;
         ConsoleNamespace::suspendPackages();
         ConsoleNamespace* ns = ConsoleNamespace::find(fnNamespace, fnPackage);
         ns->addScriptFunction(fnName, this, hasBody ? ip : 0);
         ConsoleNamespace::resumePackages();
      }
      ip = words[ip + 4];
      NEXT_INSTRUCTION;
   }

   INTERP_TARGET(OP_OBJECT_BEGIN)
   {
      const uint32_t at = ip - 1;
      InternedString parentName = idents[words[ip]];
      const bool isDataBlock = words[ip + 1] != 0;
      failJump = words[ip + 2];
      ip += 3;
      if (noCalls)
      {
         // Close the argument frame the statement opened.
         takeArguments(kEmpty);
         ip = failJump;
         NEXT_INSTRUCTION;
      }
      stacks.sync();
      const NewObject begun = beginObject(at, parentName, isDataBlock);
      newObject = begun.object;
      newObjectIsDataBlock = isDataBlock;
      gEvalState.selectedVariable = nullptr; // scripts may have run (see calls)
      if (begun.failed)
      {
         newObject = nullptr;
         ip = failJump;
      }
      NEXT_INSTRUCTION;
   }

   INTERP_TARGET(OP_OBJECT_REGISTER)
   {
      const uint32_t at = ip - 1;
      const bool atRoot = words[ip++] != 0;
      stacks.sync();
      const bool registered = registerObject(at, newObject, newObjectIsDataBlock, atRoot, stacks.intAt(0));
      // onAdd and friends ran scripts (see calls).
      gEvalState.selectedVariable = nullptr;
      member.object = nullptr;
      if (!registered)
      {
         newObject = nullptr;
         if (failJump == kNoFailJump)
            goto leave;
         ip = failJump;
         NEXT_INSTRUCTION;
      }
      const uint32_t id = gObjectHooks->getId(newObject);
      if (atRoot)
         stacks.intAt(0) = id;
      else
         stacks.pushInt(id);
      NEXT_INSTRUCTION;
   }

   INTERP_TARGET(OP_OBJECT_END)
      if (!words[ip++])
         --stacks.intTop;
      NEXT_INSTRUCTION;

   INTERP_TARGET(OP_JUMP_IF_FLOAT_ZERO)
      if (stacks.popFloat() == 0.0)
         ip = words[ip];
      else
         ++ip;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_JUMP_IF_ZERO)
      if (stacks.popInt() == 0)
         ip = words[ip];
      else
         ++ip;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_JUMP_IF_FLOAT_NONZERO)
      if (stacks.popFloat() != 0.0)
         ip = words[ip];
      else
         ++ip;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_JUMP_IF_NONZERO)
      if (stacks.popInt() != 0)
         ip = words[ip];
      else
         ++ip;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_JUMP_IF_ZERO_KEEP)
      if (stacks.intAt(0) == 0)
         ip = words[ip];
      else
      {
         --stacks.intTop;
         ++ip;
      }
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_JUMP_IF_NONZERO_KEEP)
      if (stacks.intAt(0) != 0)
         ip = words[ip];
      else
      {
         --stacks.intTop;
         ++ip;
      }
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_JUMP)
      ip = words[ip];
      NEXT_INSTRUCTION;

   INTERP_TARGET(OP_RETURN)
      goto leave;
   INTERP_TARGET(FOP_FLOAT_RETURN)
   {
      const double value = stacks.popFloat();
      int32_t whole;
      if (numberWanted && wholeNumber(value, whole) && !gEvalState.tracing)
         RETURN_NUMBER(whole);
      setFloatText(value);
      goto leave;
   }
   INTERP_TARGET(FOP_PICK_TEXT_RETURN)
   {
      vars.pick(words[ip + kFusedOperand<FOP_PICK_TEXT_RETURN, OP_VAR_PICK>], false);
      int32_t whole;
      if (numberWanted && !gEvalState.tracing && wholeVariable(gEvalState.selectedVariable, whole))
         RETURN_NUMBER(whole);
      readTextStep();
      goto leave;
   }

   INTERP_TARGET(OP_FLOAT_EQ)
   INTERP_TARGET(OP_FLOAT_GT)
   INTERP_TARGET(OP_FLOAT_GE)
   INTERP_TARGET(OP_FLOAT_LT)
   INTERP_TARGET(OP_FLOAT_LE)
   INTERP_TARGET(OP_FLOAT_NE)
   {
      const double a = stacks.floatAt(0);
      const double b = stacks.floatAt(1);
      stacks.floatTop -= 2;
      bool r;
      switch (instruction)
      {
      case OP_FLOAT_EQ: r = a == b; break;
      case OP_FLOAT_GT: r = a > b; break;
      case OP_FLOAT_GE: r = a >= b; break;
      case OP_FLOAT_LT: r = a < b; break;
      case OP_FLOAT_LE: r = a <= b; break;
      default: r = a != b; break;
      }
      stacks.pushInt(r ? 1u : 0u);
      NEXT_INSTRUCTION;
   }

   INTERP_TARGET(OP_INT_XOR)
      stacks.intBinary(std::bit_xor<>());
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_INT_MOD)
   {
      const uint32_t left = stacks.intAt(0);
      const uint32_t right = stacks.intAt(1);
      // A zero divisor would trap: the result is defined as 0.
      stacks.intAt(1) = right ? left % right : 0;
      --stacks.intTop;
      NEXT_INSTRUCTION;
   }
   INTERP_TARGET(OP_INT_AND)
      stacks.intBinary(std::bit_and<>());
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_INT_OR)
      stacks.intBinary(std::bit_or<>());
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_INT_NOT)
      stacks.intAt(0) = stacks.intAt(0) == 0 ? 1 : 0;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FLOAT_NOT)
   {
      const double value = stacks.popFloat();
      stacks.pushInt(value == 0.0 ? 1u : 0u);
      NEXT_INSTRUCTION;
   }
   INTERP_TARGET(OP_INT_COMPLEMENT)
      stacks.intAt(0) = ~stacks.intAt(0);
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_INT_SHIFT_RIGHT)
      stacks.intAt(1) = stacks.intAt(0) >> (stacks.intAt(1) & 31);
      --stacks.intTop;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_INT_SHIFT_LEFT)
      stacks.intAt(1) = stacks.intAt(0) << (stacks.intAt(1) & 31);
      --stacks.intTop;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_LOGICAL_AND)
      stacks.intAt(1) = (stacks.intAt(0) && stacks.intAt(1)) ? 1 : 0;
      --stacks.intTop;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_LOGICAL_OR)
      stacks.intAt(1) = (stacks.intAt(0) || stacks.intAt(1)) ? 1 : 0;
      --stacks.intTop;
      NEXT_INSTRUCTION;

   INTERP_TARGET(OP_FLOAT_ADD)
      stacks.floatBinary(std::plus<>());
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FLOAT_SUB)
      stacks.floatBinary(std::minus<>());
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FLOAT_MUL)
      stacks.floatBinary(std::multiplies<>());
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FLOAT_DIV)
      stacks.floatBinary(std::divides<>());
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FLOAT_NEG)
      stacks.floatAt(0) = -stacks.floatAt(0);
      NEXT_INSTRUCTION;

   INTERP_TARGET(OP_VAR_PICK)
   INTERP_TARGET(OP_VAR_PICK_NEW)
      vars.pick(words[ip], instruction == OP_VAR_PICK_NEW);
      ++ip;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_VAR_PICK_INDEXED)
      gEvalState.setCurVarName(intern(gStringStack.currentText()));
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_VAR_PICK_INDEXED_NEW)
      gEvalState.setCurVarNameCreate(intern(gStringStack.currentText()));
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_VAR_READ_INT)
      readIntStep(stacks);
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_VAR_READ_FLOAT)
      readFloatStep(stacks);
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_VAR_READ_TEXT)
      readTextStep();
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_VAR_WRITE_INT)
      writeIntStep(stacks);
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_VAR_WRITE_FLOAT)
      writeFloatStep(stacks);
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_VAR_WRITE_TEXT)
      gEvalState.setStringVariable(gStringStack.currentText());
      NEXT_INSTRUCTION;

   INTERP_TARGET(OP_OBJ_PICK)
      stacks.sync();
      member.object = gObjectHooks ? gObjectHooks->lookupObject(gStringStack.currentText()) : nullptr;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_OBJ_PICK_NEW)
      member.object = newObject;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FIELD_PICK)
      member.pickField(idents[words[ip++]]);
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FIELD_PICK_INDEXED)
      gFieldIndex.assign(gStringStack.currentText());
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FIELD_READ_INT)
      fieldReadIntStep(stacks, member);
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FIELD_READ_FLOAT)
      fieldReadFloatStep(stacks, member);
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FIELD_READ_TEXT)
      fieldReadTextStep(stacks, member);
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FIELD_WRITE_INT)
      setIntText(stacks.intAt(0));
      fieldWriteTextStep(stacks, member);
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FIELD_WRITE_FLOAT)
      setFloatText(stacks.floatAt(0));
      fieldWriteTextStep(stacks, member);
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FIELD_WRITE_TEXT)
      fieldWriteTextStep(stacks, member);
      NEXT_INSTRUCTION;

   // ---- fused instructions: each does exactly what its sequence does ----
   INTERP_TARGET(FOP_PICK_READ_INT)
      vars.pick(words[ip + kFusedOperand<FOP_PICK_READ_INT, OP_VAR_PICK>], false);
      ip += kFusedSkip<FOP_PICK_READ_INT>;
      readIntStep(stacks);
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_PICK_READ_FLOAT)
      vars.pick(words[ip + kFusedOperand<FOP_PICK_READ_FLOAT, OP_VAR_PICK>], false);
      ip += kFusedSkip<FOP_PICK_READ_FLOAT>;
      readFloatStep(stacks);
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_PICK_READ_TEXT)
      vars.pick(words[ip + kFusedOperand<FOP_PICK_READ_TEXT, OP_VAR_PICK>], false);
      ip += kFusedSkip<FOP_PICK_READ_TEXT>;
      readTextStep();
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_PICK_NEW_READ_INT)
      vars.pick(words[ip + kFusedOperand<FOP_PICK_NEW_READ_INT, OP_VAR_PICK_NEW>], true);
      ip += kFusedSkip<FOP_PICK_NEW_READ_INT>;
      readIntStep(stacks);
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_VAR_VAR_ADD)
      updateByVariable<FOP_VAR_VAR_ADD>(stacks, vars, words + ip, std::plus<>());
      ip += kFusedSkip<FOP_VAR_VAR_ADD>;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_VAR_VAR_SUB)
      updateByVariable<FOP_VAR_VAR_SUB>(stacks, vars, words + ip, std::minus<>());
      ip += kFusedSkip<FOP_VAR_VAR_SUB>;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_VAR_VAR_MUL)
      updateByVariable<FOP_VAR_VAR_MUL>(stacks, vars, words + ip, std::multiplies<>());
      ip += kFusedSkip<FOP_VAR_VAR_MUL>;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_VAR_VAR_DIV)
      updateByVariable<FOP_VAR_VAR_DIV>(stacks, vars, words + ip, std::divides<>());
      ip += kFusedSkip<FOP_VAR_VAR_DIV>;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_PICK_NEW_READ_FLOAT)
      vars.pick(words[ip + kFusedOperand<FOP_PICK_NEW_READ_FLOAT, OP_VAR_PICK_NEW>], true);
      ip += kFusedSkip<FOP_PICK_NEW_READ_FLOAT>;
      readFloatStep(stacks);
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_CONST_PICK_READ_FLOAT)
      stacks.pushFloat(floats[words[ip + kFusedOperand<FOP_CONST_PICK_READ_FLOAT, OP_CONST_FLOAT>]]);
      vars.pick(words[ip + kFusedOperand<FOP_CONST_PICK_READ_FLOAT, OP_VAR_PICK>], false);
      ip += kFusedSkip<FOP_CONST_PICK_READ_FLOAT>;
      readFloatStep(stacks);
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_CONST_PICK_NEW_READ_FLOAT)
      stacks.pushFloat(floats[words[ip + kFusedOperand<FOP_CONST_PICK_NEW_READ_FLOAT, OP_CONST_FLOAT>]]);
      vars.pick(words[ip + kFusedOperand<FOP_CONST_PICK_NEW_READ_FLOAT, OP_VAR_PICK_NEW>], true);
      ip += kFusedSkip<FOP_CONST_PICK_NEW_READ_FLOAT>;
      readFloatStep(stacks);
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_WRITE_INT_POP)
      writeIntStep(stacks);
      --stacks.intTop;
      ip += kFusedSkip<FOP_WRITE_INT_POP>;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_WRITE_FLOAT_POP)
      writeFloatStep(stacks);
      --stacks.floatTop;
      ip += kFusedSkip<FOP_WRITE_FLOAT_POP>;
      NEXT_INSTRUCTION;
   // The arithmetic forms written back share their end: they have one length.
   static_assert(kFusedSkip<FOP_ADD_WRITE_POP> == kFusedSkip<FOP_SUB_WRITE_POP> &&
                 kFusedSkip<FOP_ADD_WRITE_POP> == kFusedSkip<FOP_MUL_WRITE_POP> &&
                 kFusedSkip<FOP_ADD_WRITE_POP> == kFusedSkip<FOP_DIV_WRITE_POP>);
   INTERP_TARGET(FOP_ADD_WRITE_POP)
      stacks.floatAt(1) = stacks.floatAt(0) + stacks.floatAt(1);
      goto writeFloatPop;
   INTERP_TARGET(FOP_SUB_WRITE_POP)
      stacks.floatAt(1) = stacks.floatAt(0) - stacks.floatAt(1);
      goto writeFloatPop;
   INTERP_TARGET(FOP_MUL_WRITE_POP)
      stacks.floatAt(1) = stacks.floatAt(0) * stacks.floatAt(1);
      goto writeFloatPop;
   INTERP_TARGET(FOP_DIV_WRITE_POP)
      stacks.floatAt(1) = stacks.floatAt(0) / stacks.floatAt(1);
   writeFloatPop:
      --stacks.floatTop;
      writeFloatStep(stacks);
      --stacks.floatTop;
      ip += kFusedSkip<FOP_ADD_WRITE_POP>;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_EQ_JUMP)
      JUMP_ON_RESULT(FOP_EQ_JUMP, stacks.popFloatsCompared(std::equal_to<>()));
   INTERP_TARGET(FOP_GT_JUMP)
      JUMP_ON_RESULT(FOP_GT_JUMP, stacks.popFloatsCompared(std::greater<>()));
   INTERP_TARGET(FOP_GE_JUMP)
      JUMP_ON_RESULT(FOP_GE_JUMP, stacks.popFloatsCompared(std::greater_equal<>()));
   INTERP_TARGET(FOP_LT_JUMP)
      JUMP_ON_RESULT(FOP_LT_JUMP, stacks.popFloatsCompared(std::less<>()));
   INTERP_TARGET(FOP_LE_JUMP)
      JUMP_ON_RESULT(FOP_LE_JUMP, stacks.popFloatsCompared(std::less_equal<>()));
   INTERP_TARGET(FOP_NE_JUMP)
      JUMP_ON_RESULT(FOP_NE_JUMP, stacks.popFloatsCompared(std::not_equal_to<>()));
   INTERP_TARGET(FOP_PICK_OBJECT)
      pickObjectStep(stacks, vars, member, words[ip + kFusedOperand<FOP_PICK_OBJECT, OP_VAR_PICK>]);
      ip += kFusedSkip<FOP_PICK_OBJECT>;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_OBJECT_FIELD_READ_INT)
      pickObjectStep(stacks, vars, member, words[ip + kFusedOperand<FOP_OBJECT_FIELD_READ_INT, OP_VAR_PICK>]);
      member.pickField(idents[words[ip + kFusedOperand<FOP_OBJECT_FIELD_READ_INT, OP_FIELD_PICK>]]);
      ip += kFusedSkip<FOP_OBJECT_FIELD_READ_INT>;
      fieldReadIntStep(stacks, member);
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_OBJECT_FIELD_READ_FLOAT)
      pickObjectStep(stacks, vars, member, words[ip + kFusedOperand<FOP_OBJECT_FIELD_READ_FLOAT, OP_VAR_PICK>]);
      member.pickField(idents[words[ip + kFusedOperand<FOP_OBJECT_FIELD_READ_FLOAT, OP_FIELD_PICK>]]);
      ip += kFusedSkip<FOP_OBJECT_FIELD_READ_FLOAT>;
      fieldReadFloatStep(stacks, member);
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_OBJECT_FIELD_READ_TEXT)
      pickObjectStep(stacks, vars, member, words[ip + kFusedOperand<FOP_OBJECT_FIELD_READ_TEXT, OP_VAR_PICK>]);
      member.pickField(idents[words[ip + kFusedOperand<FOP_OBJECT_FIELD_READ_TEXT, OP_FIELD_PICK>]]);
      ip += kFusedSkip<FOP_OBJECT_FIELD_READ_TEXT>;
      fieldReadTextStep(stacks, member);
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_VAR_CONST_EXPR_ADD)
      variableWithConstant<FOP_VAR_CONST_EXPR_ADD>(stacks, vars, words + ip, floats, std::plus<>());
      ip += kFusedSkip<FOP_VAR_CONST_EXPR_ADD>;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_VAR_CONST_EXPR_SUB)
      variableWithConstant<FOP_VAR_CONST_EXPR_SUB>(stacks, vars, words + ip, floats, std::minus<>());
      ip += kFusedSkip<FOP_VAR_CONST_EXPR_SUB>;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_VAR_CONST_EXPR_MUL)
      variableWithConstant<FOP_VAR_CONST_EXPR_MUL>(stacks, vars, words + ip, floats, std::multiplies<>());
      ip += kFusedSkip<FOP_VAR_CONST_EXPR_MUL>;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_VAR_CONST_EXPR_DIV)
      variableWithConstant<FOP_VAR_CONST_EXPR_DIV>(stacks, vars, words + ip, floats, std::divides<>());
      ip += kFusedSkip<FOP_VAR_CONST_EXPR_DIV>;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_OBJECT_FIELD_CONST_ADD)
      objectFieldWithConstant<FOP_OBJECT_FIELD_CONST_ADD>(stacks, vars, member, words + ip, floats, idents, std::plus<>());
      ip += kFusedSkip<FOP_OBJECT_FIELD_CONST_ADD>;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_OBJECT_FIELD_CONST_SUB)
      objectFieldWithConstant<FOP_OBJECT_FIELD_CONST_SUB>(stacks, vars, member, words + ip, floats, idents, std::minus<>());
      ip += kFusedSkip<FOP_OBJECT_FIELD_CONST_SUB>;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_OBJECT_FIELD_CONST_MUL)
      objectFieldWithConstant<FOP_OBJECT_FIELD_CONST_MUL>(stacks, vars, member, words + ip, floats, idents, std::multiplies<>());
      ip += kFusedSkip<FOP_OBJECT_FIELD_CONST_MUL>;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_OBJECT_FIELD_CONST_DIV)
      objectFieldWithConstant<FOP_OBJECT_FIELD_CONST_DIV>(stacks, vars, member, words + ip, floats, idents, std::divides<>());
      ip += kFusedSkip<FOP_OBJECT_FIELD_CONST_DIV>;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_FLOAT_OBJECT_FIELD_STORE_UNREAD)
   {
      // Nothing reads the value's text: an object named by its id as a
      // number takes the number, and an empty text stands in for the
      // value's as the current text.
      constexpr uint32_t kForm = FOP_FLOAT_OBJECT_FIELD_STORE_UNREAD;
      vars.pick(words[ip + kFusedOperand<kForm, OP_VAR_PICK>], false);
      uint32_t id;
      if (heldObjectId(gEvalState.selectedVariable, id))
      {
         const double value = stacks.popFloat();
         stacks.sync();
         member.object = gObjectHooks ? gObjectHooks->lookupObjectById(id) : nullptr;
         member.pickField(idents[words[ip + kFusedOperand<kForm, OP_FIELD_PICK>]]);
         ip += kFusedSkip<kForm>;
         char* text = gStringStack.textSpace(1);
         text[0] = 0;
         gStringStack.setTextLength(0);
         if (member.object)
            gObjectHooks->setFieldNumber(member.object, member.field, value);
         NEXT_INSTRUCTION;
      }
   }
   // Otherwise on as the plain store.
   INTERP_TARGET(FOP_FLOAT_OBJECT_FIELD_STORE)
      // The value's text is kept while the object is picked, then joined
      // back as the current text and written.
      setFloatText(stacks.popFloat());
      {
         // An object id held as a number writes no text (see
         // pickObjectStep), so keeping the value's text and joining
         // it back would change nothing.
         vars.pick(words[ip + kFusedOperand<FOP_FLOAT_OBJECT_FIELD_STORE, OP_VAR_PICK>], false);
         stacks.sync();
         uint32_t id;
         if (heldObjectId(gEvalState.selectedVariable, id))
            member.object = gObjectHooks ? gObjectHooks->lookupObjectById(id) : nullptr;
         else
         {
            // The variable is picked already: read its text as the name.
            gStringStack.keepText();
            readTextStep();
            member.object = gObjectHooks ? gObjectHooks->lookupObject(gStringStack.currentText()) : nullptr;
            gStringStack.joinTextTerminated();
         }
      }
      member.pickField(idents[words[ip + kFusedOperand<FOP_FLOAT_OBJECT_FIELD_STORE, OP_FIELD_PICK>]]);
      ip += kFusedSkip<FOP_FLOAT_OBJECT_FIELD_STORE>;
      fieldWriteTextStep(stacks, member);
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_FIELD_READ_INT)
      member.pickField(idents[words[ip + kFusedOperand<FOP_FIELD_READ_INT, OP_FIELD_PICK>]]);
      ip += kFusedSkip<FOP_FIELD_READ_INT>;
      fieldReadIntStep(stacks, member);
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_FIELD_READ_FLOAT)
      member.pickField(idents[words[ip + kFusedOperand<FOP_FIELD_READ_FLOAT, OP_FIELD_PICK>]]);
      ip += kFusedSkip<FOP_FIELD_READ_FLOAT>;
      fieldReadFloatStep(stacks, member);
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_FIELD_READ_TEXT)
      member.pickField(idents[words[ip + kFusedOperand<FOP_FIELD_READ_TEXT, OP_FIELD_PICK>]]);
      ip += kFusedSkip<FOP_FIELD_READ_TEXT>;
      fieldReadTextStep(stacks, member);
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_FIELD_STORE_KEPT)
      member.pickField(idents[words[ip + kFusedOperand<FOP_FIELD_STORE_KEPT, OP_FIELD_PICK>]]);
      ip += kFusedSkip<FOP_FIELD_STORE_KEPT>;
      gStringStack.joinTextTerminated();
      fieldWriteTextStep(stacks, member);
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_FLOAT_ARG)
   {
      // A whole value's text is an integer's: written only if needed.
      const double value = stacks.popFloat();
      int32_t whole;
      if (wholeNumber(value, whole))
         gStringStack.pushIntArgument(whole);
      else
      {
         setOtherFloatText(value);
         gStringStack.pushArgument();
      }
      ip += kFusedSkip<FOP_FLOAT_ARG>;
      NEXT_INSTRUCTION;
   }
   INTERP_TARGET(FOP_INT_ARG)
      gStringStack.pushIntArgument(static_cast<int32_t>(stacks.popInt()));
      ip += kFusedSkip<FOP_INT_ARG>;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_VAR_CONST_EQ_JUMP)
      JUMP_ON_RESULT(FOP_VAR_CONST_EQ_JUMP, (variableAgainstConstant<FOP_VAR_CONST_EQ_JUMP, 1>(vars, words + ip, floats, std::equal_to<>())));
   INTERP_TARGET(FOP_VAR_CONST_GT_JUMP)
      JUMP_ON_RESULT(FOP_VAR_CONST_GT_JUMP, (variableAgainstConstant<FOP_VAR_CONST_GT_JUMP, 1>(vars, words + ip, floats, std::greater<>())));
   INTERP_TARGET(FOP_VAR_CONST_GE_JUMP)
      JUMP_ON_RESULT(FOP_VAR_CONST_GE_JUMP, (variableAgainstConstant<FOP_VAR_CONST_GE_JUMP, 1>(vars, words + ip, floats, std::greater_equal<>())));
   INTERP_TARGET(FOP_VAR_CONST_LT_JUMP)
      JUMP_ON_RESULT(FOP_VAR_CONST_LT_JUMP, (variableAgainstConstant<FOP_VAR_CONST_LT_JUMP, 1>(vars, words + ip, floats, std::less<>())));
   INTERP_TARGET(FOP_VAR_CONST_LE_JUMP)
      JUMP_ON_RESULT(FOP_VAR_CONST_LE_JUMP, (variableAgainstConstant<FOP_VAR_CONST_LE_JUMP, 1>(vars, words + ip, floats, std::less_equal<>())));
   INTERP_TARGET(FOP_VAR_CONST_NE_JUMP)
      JUMP_ON_RESULT(FOP_VAR_CONST_NE_JUMP, (variableAgainstConstant<FOP_VAR_CONST_NE_JUMP, 1>(vars, words + ip, floats, std::not_equal_to<>())));
   INTERP_TARGET(FOP_VAR_CONST_ADD)
      updateByConstant<FOP_VAR_CONST_ADD>(stacks, vars, words + ip, floats, std::plus<>());
      ip += kFusedSkip<FOP_VAR_CONST_ADD>;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_VAR_CONST_SUB)
      updateByConstant<FOP_VAR_CONST_SUB>(stacks, vars, words + ip, floats, std::minus<>());
      ip += kFusedSkip<FOP_VAR_CONST_SUB>;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_VAR_CONST_MUL)
      updateByConstant<FOP_VAR_CONST_MUL>(stacks, vars, words + ip, floats, std::multiplies<>());
      ip += kFusedSkip<FOP_VAR_CONST_MUL>;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_VAR_CONST_DIV)
      updateByConstant<FOP_VAR_CONST_DIV>(stacks, vars, words + ip, floats, std::divides<>());
      ip += kFusedSkip<FOP_VAR_CONST_DIV>;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_VAR_CONST_ADD_EQ_JUMP)
      JUMP_ON_RESULT(FOP_VAR_CONST_ADD_EQ_JUMP, (updateAndTestCounter<FOP_VAR_CONST_ADD_EQ_JUMP>(stacks, vars, words + ip, floats, std::plus<>(),
                                                                   std::equal_to<>())));
   INTERP_TARGET(FOP_VAR_CONST_ADD_GT_JUMP)
      JUMP_ON_RESULT(FOP_VAR_CONST_ADD_GT_JUMP, (updateAndTestCounter<FOP_VAR_CONST_ADD_GT_JUMP>(stacks, vars, words + ip, floats, std::plus<>(),
                                                                   std::greater<>())));
   INTERP_TARGET(FOP_VAR_CONST_ADD_GE_JUMP)
      JUMP_ON_RESULT(FOP_VAR_CONST_ADD_GE_JUMP, (updateAndTestCounter<FOP_VAR_CONST_ADD_GE_JUMP>(stacks, vars, words + ip, floats, std::plus<>(),
                                                                   std::greater_equal<>())));
   INTERP_TARGET(FOP_VAR_CONST_ADD_LT_JUMP)
      JUMP_ON_RESULT(FOP_VAR_CONST_ADD_LT_JUMP, (updateAndTestCounter<FOP_VAR_CONST_ADD_LT_JUMP>(stacks, vars, words + ip, floats, std::plus<>(),
                                                                   std::less<>())));
   INTERP_TARGET(FOP_VAR_CONST_ADD_LE_JUMP)
      JUMP_ON_RESULT(FOP_VAR_CONST_ADD_LE_JUMP, (updateAndTestCounter<FOP_VAR_CONST_ADD_LE_JUMP>(stacks, vars, words + ip, floats, std::plus<>(),
                                                                   std::less_equal<>())));
   INTERP_TARGET(FOP_VAR_CONST_ADD_NE_JUMP)
      JUMP_ON_RESULT(FOP_VAR_CONST_ADD_NE_JUMP, (updateAndTestCounter<FOP_VAR_CONST_ADD_NE_JUMP>(stacks, vars, words + ip, floats, std::plus<>(),
                                                                   std::not_equal_to<>())));
   INTERP_TARGET(FOP_VAR_CONST_SUB_EQ_JUMP)
      JUMP_ON_RESULT(FOP_VAR_CONST_SUB_EQ_JUMP, (updateAndTestCounter<FOP_VAR_CONST_SUB_EQ_JUMP>(stacks, vars, words + ip, floats, std::minus<>(),
                                                                   std::equal_to<>())));
   INTERP_TARGET(FOP_VAR_CONST_SUB_GT_JUMP)
      JUMP_ON_RESULT(FOP_VAR_CONST_SUB_GT_JUMP, (updateAndTestCounter<FOP_VAR_CONST_SUB_GT_JUMP>(stacks, vars, words + ip, floats, std::minus<>(),
                                                                   std::greater<>())));
   INTERP_TARGET(FOP_VAR_CONST_SUB_GE_JUMP)
      JUMP_ON_RESULT(FOP_VAR_CONST_SUB_GE_JUMP, (updateAndTestCounter<FOP_VAR_CONST_SUB_GE_JUMP>(stacks, vars, words + ip, floats, std::minus<>(),
                                                                   std::greater_equal<>())));
   INTERP_TARGET(FOP_VAR_CONST_SUB_LT_JUMP)
      JUMP_ON_RESULT(FOP_VAR_CONST_SUB_LT_JUMP, (updateAndTestCounter<FOP_VAR_CONST_SUB_LT_JUMP>(stacks, vars, words + ip, floats, std::minus<>(),
                                                                   std::less<>())));
   INTERP_TARGET(FOP_VAR_CONST_SUB_LE_JUMP)
      JUMP_ON_RESULT(FOP_VAR_CONST_SUB_LE_JUMP, (updateAndTestCounter<FOP_VAR_CONST_SUB_LE_JUMP>(stacks, vars, words + ip, floats, std::minus<>(),
                                                                   std::less_equal<>())));
   INTERP_TARGET(FOP_VAR_CONST_SUB_NE_JUMP)
      JUMP_ON_RESULT(FOP_VAR_CONST_SUB_NE_JUMP, (updateAndTestCounter<FOP_VAR_CONST_SUB_NE_JUMP>(stacks, vars, words + ip, floats, std::minus<>(),
                                                                   std::not_equal_to<>())));

   INTERP_TARGET(OP_TEXT_TO_INT)
   {
      int32_t tagged;
      stacks.pushInt(static_cast<uint32_t>(gStringStack.intTag(tagged) ? tagged
                                                                  : StrConvert::toInt(gStringStack.currentText())));
      NEXT_INSTRUCTION;
   }
   INTERP_TARGET(OP_TEXT_TO_FLOAT)
   {
      double tagged;
      stacks.pushFloat(gStringStack.numberTag(tagged) ? tagged : StrConvert::toFloat(gStringStack.currentText()));
      NEXT_INSTRUCTION;
   }
   INTERP_TARGET(OP_TEXT_DISCARD)
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FLOAT_TO_INT)
   {
      const double value = stacks.popFloat();
      stacks.pushInt(wordFromFloat(value));
      NEXT_INSTRUCTION;
   }
   INTERP_TARGET(OP_FLOAT_TO_TEXT)
      setFloatText(stacks.popFloat());
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FLOAT_DISCARD)
      --stacks.floatTop;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_INT_TO_FLOAT)
   {
      const uint32_t value = stacks.popInt();
      stacks.pushFloat(floatFromWord(value));
      NEXT_INSTRUCTION;
   }
   INTERP_TARGET(OP_INT_TO_TEXT)
      setIntText(stacks.popInt());
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_INT_DISCARD)
      --stacks.intTop;
      NEXT_INSTRUCTION;

   INTERP_TARGET(OP_CONST_INT)
      stacks.pushInt(words[ip++]);
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_CONST_FLOAT)
      stacks.pushFloat(floats[words[ip++]]);
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_CONST_TAGGED)
      if (gTaggedStringAdder)
      {
         stacks.sync();
         tagLiteral(strings, argv ? functionStrings.size() : globalStrings.size(), words[ip]);
         words[ip - 1] = OP_CONST_TEXT;
      }
      // On as the plain text it now is.
   INTERP_TARGET(OP_CONST_TEXT)
      gStringStack.setText(strings + words[ip++]);
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_CONST_NAME)
      gStringStack.setText(idents[words[ip++]]);
      NEXT_INSTRUCTION;

   INTERP_TARGET(OP_CALL_UNBOUND)
   {
      InternedString fnName = idents[words[ip]];
      InternedString fnNamespace = idents[words[ip + 1]];
      ConsoleNamespace* ns = fnNamespace ? ConsoleNamespace::find(fnNamespace) : ConsoleNamespace::global();
      NamespaceEntry* entry = ns->lookup(fnName);
      if (!entry)
      {
         Con::warn("%s: Unable to find function %s%s%s", getFileLine(ip - 1), fnNamespace ? fnNamespace : "",
                   fnNamespace ? "::" : "", fnName);
         ip += 3;
         takeArguments(fnName);
         gStringStack.setText(kEmpty);
         NEXT_INSTRUCTION;
      }
      // Bind the call site: later lookups (and package changes) no
      // longer redirect it.
      bindCallSite(ip - 1, entry);
      // On as the bound call it now is.
   }
   INTERP_TARGET(OP_CALL_BOUND)
   {
      const uint32_t at = ip - 1;
      if (frame)
      {
         frame->codeBlock = this;
         frame->ip = at;
      }
      InternedString fnName = idents[words[ip]];
      const uint32_t operand = words[ip + 1];
      const uint32_t kind = words[ip + 2];
      ip += 3;
      // A script function called by name reads its integer arguments
      // from their tags (a traced call prints their texts).
      NamespaceEntry* entry = kind == CALL_FUNCTION ? boundCalls[operand] : nullptr;
      const Arguments args = entry && entry->kind == NamespaceEntry::ScriptFunction && !gEvalState.tracing
                                ? takeNumericArguments(fnName)
                                : takeArguments(fnName);
      const uint32_t callArgc = args.argc;
      const char** const callArgv = args.argv;

      SimObject* savedThis = gEvalState.thisObject;
      SimObject* target = nullptr;
      if (kind == CALL_METHOD)
      {
         const char* objectText = callArgc > 1 ? callArgv[1] : kEmpty;
         target = gObjectHooks ? gObjectHooks->lookupObject(objectText) : nullptr;
         if (!target)
         {
            Con::warn("%s: Unable to find object: '%s' attempting to call function '%s'", getFileLine(at),
                      objectText, fnName);
            gStringStack.setText(kEmpty);
            NEXT_INSTRUCTION;
         }
         gEvalState.thisObject = target;
         ConsoleNamespace* ns = gObjectHooks->getNamespace(target);
         entry = ns ? ns->lookup(fnName) : nullptr;
      }
      else if (kind != CALL_FUNCTION && thisNamespace && thisNamespace->parent)
         entry = thisNamespace->parent->lookup(fnName);

      if (!entry || noCalls)
      {
         if (!noCalls)
            reportUnknownCommand(at, fnName, target);
         gStringStack.setText(kEmpty);
         gEvalState.thisObject = savedThis;
         NEXT_INSTRUCTION;
      }

      stacks.sync();
      if (entry->kind == NamespaceEntry::ScriptFunction)
      {
         const char* result = kEmpty;
         // A result used as a number is converted here, from its tag when
         // it has one, saving a dispatch per call.
         const uint32_t next = words[ip];
         if (entry->codeBlock && entry->functionOffset)
         {
            gNumberWanted = next == OP_TEXT_TO_FLOAT || next == OP_TEXT_TO_INT;
            result = entry->codeBlock->exec(entry->functionOffset, fnName, entry->ns, callArgc, callArgv, false,
                                            entry->packageName);
         }
         if (gNumberReturned)
         {
            gNumberReturned = false;
            ++ip;
            if (next == OP_TEXT_TO_FLOAT)
               stacks.pushFloat(static_cast<double>(gReturnedNumber));
            else
               stacks.pushInt(static_cast<uint32_t>(gReturnedNumber));
            goto callDone;
         }
         // The callee's result normally is the current string already.
         if (result != gStringStack.currentText())
            gStringStack.setText(result);
         if (next == OP_TEXT_TO_FLOAT)
         {
            ++ip;
            double tagged;
            stacks.pushFloat(gStringStack.numberTag(tagged) ? tagged : StrConvert::toFloat(gStringStack.currentText()));
         }
         else if (next == OP_TEXT_TO_INT)
         {
            ++ip;
            int32_t tagged;
            stacks.pushInt(static_cast<uint32_t>(gStringStack.intTag(tagged) ? tagged
                                                                        : StrConvert::toInt(gStringStack.currentText())));
         }
      }
      else
      {
         const CommandResult r = callCommand(entry, this, at, callArgc, callArgv);
         const uint32_t next = words[ip];
         switch (r.kind)
         {
         case CommandResult::Text:
            gStringStack.setText(r.text);
            break;
         case CommandResult::Int:
         case CommandResult::Bool:
            if (next == OP_TEXT_TO_INT)
            {
               ++ip;
               stacks.pushInt(r.intValue);
            }
            else if (next == OP_TEXT_TO_FLOAT)
            {
               ++ip;
               stacks.pushFloat(static_cast<double>(static_cast<int32_t>(r.intValue)));
            }
            else if (next == OP_TEXT_DISCARD)
               ++ip;
            else
               setIntText(r.intValue);
            break;
         case CommandResult::Float:
            if (next == OP_TEXT_TO_INT)
            {
               ++ip;
               stacks.pushInt(wordFromFloat(r.floatValue));
            }
            else if (next == OP_TEXT_TO_FLOAT)
            {
               ++ip;
               stacks.pushFloat(r.floatValue);
            }
            else if (next == OP_TEXT_DISCARD)
               ++ip;
            else
               setFloatText(r.floatValue);
            break;
         case CommandResult::Void:
            if (next != OP_TEXT_DISCARD)
               Con::warn("%s: Call to %s in %s uses result of void function call.", getFileLine(at), fnName,
                         functionName ? functionName : "");
            gStringStack.setText(kEmpty);
            break;
         case CommandResult::None:
            gStringStack.setText(kEmpty);
            break;
         }
      }
   callDone:
      if (kind == CALL_METHOD)
         gEvalState.thisObject = savedThis;
      // The call may have freed the frame or object picked before it;
      // compiled code always picks again after a call.
      gEvalState.selectedVariable = nullptr;
      member.object = nullptr;
      if (gDebugHooks)
         gDebugHooks->callCompleted();
      NEXT_INSTRUCTION;
   }

   INTERP_TARGET(OP_TEXT_KEEP)
      gStringStack.keepText();
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_TEXT_KEEP_WITH_CHAR)
      gStringStack.keepTextWith(static_cast<char>(words[ip++]));
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_TEXT_KEEP_WITH_UNDERSCORE)
      gStringStack.keepTextWith('_');
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_TEXT_KEEP_TERMINATED)
      gStringStack.keepTextWith(0);
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_TEXT_JOIN)
      gStringStack.joinText();
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_TEXT_JOIN_TERMINATED)
      gStringStack.joinTextTerminated();
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_TEXT_EQUAL)
      stacks.pushInt(gStringStack.compareText() ? 1u : 0u);
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_ARG_PUSH)
      gStringStack.pushArgument();
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_ARGS_OPEN)
      if (INTERP_UNLIKELY(!gStringStack.openArgumentFrame()))
      {
         // Too many nested argument lists: stop this call.
         gStringStack.unwindTo(entryFrameDepth, entryStartDepth, entryStart);
         stacks.intTop = entryIntTop;
         stacks.floatTop = entryFloatTop;
         goto leave;
      }
      NEXT_INSTRUCTION;

   INTERP_TARGET(OP_BREAKPOINT)
   {
      const BreakLine at = breakLineAt(this, ip - 1);
      const bool found = at.found;
      const uint32_t line = at.line;
      const uint32_t saved = at.savedOpcode;
      if (saved == OP_BREAKPOINT || (!found && saved == OP_INVALID))
         goto leave;
      if (frame)
      {
         frame->codeBlock = this;
         frame->ip = ip - 1;
         if (found && gDebugHooks)
         {
            stacks.sync();
            gDebugHooks->breakpointReached(this, line);
            gEvalState.selectedVariable = nullptr;
            member.object = nullptr;
         }
      }
      instruction = saved;
      goto dispatch;
   }

   INTERP_TARGET(OP_UNUSED_2)
   INTERP_TARGET(OP_UNUSED_3)
   INTERP_TARGET(OP_UNUSED_72)
      NEXT_INSTRUCTION;

   INTERP_TARGET(OP_INVALID)
      // OP_INVALID and anything above it leave the call.
      goto leave;

leave:
   // Compiled code leaves every stack as it found it; code from a damaged
   // file may not, and must not shift the stacks of the code that called it.
   gIntTop = entryIntTop;
   gFloatTop = entryFloatTop;
   gLocalTop = entryLocalTop;
   if (INTERP_UNLIKELY(gStringStack.frameDepth() != entryFrameDepth || gStringStack.startDepth() != entryStartDepth))
      restoreStringStack(entryFrameDepth, entryStartDepth, entryStart);
   if (argv)
   {
      gEvalState.popFrame();
      gEvalState.selectedVariable = nullptr;
      if (INTERP_UNLIKELY(gEvalState.tracing))
         traceLeaving(packageName, thisNamespace, functionName, gStringStack.currentText());
   }
   else
   {
      releaseGlobalTables();
   }
   gCurrentBlock = previousBlock;
   if (previousBlock && previousBlock != this && previousBlock->name)
      showUnit(previousBlock);
   --gCallDepth;
   const char* result = gStringStack.currentText();
   decRefCount();
   if (gCallDepth == 0)
      gStringStack.releaseRetired();
   return result;
}

void CodeBlock::releaseGlobalTables()
{
   // Top-level code runs once; function bodies use only their own tables.
   std::vector<char>().swap(globalStrings);
   std::vector<double>().swap(globalFloats);
   mTopLevelDone = true;
}

void CodeBlock::bindCallSite(uint32_t ip, NamespaceEntry* entry)
{
   code[ip + 2] = static_cast<uint32_t>(boundCalls.size());
   boundCalls.push_back(entry);
   code[ip] = OP_CALL_BOUND;
}

void CodeBlock::restoreStringStack(uint32_t frameDepth, uint32_t startDepth, uint32_t start)
{
   const std::string result = gStringStack.currentText();
   gStringStack.unwindTo(frameDepth, startDepth, start);
   gStringStack.setText(result.c_str(), static_cast<uint32_t>(result.size()));
}

void CodeBlock::tagLiteral(char* strings, size_t stringsSize, uint32_t offset)
{
   char* text = strings + offset;
   if (text[0] == 1)
      return;
   const uint32_t tag = gTaggedStringAdder(text);
   char formatted[16];
   const int length = StrConvert::format(formatted, sizeof(formatted), "\x01%d", static_cast<int>(tag));
   // Room: the text itself and the zero padding reserved after it.
   size_t room = std::strlen(text) + 1;
   while (offset + room < stringsSize && room < 7 && text[room] == 0)
      ++room;
   if (static_cast<size_t>(length) + 1 <= room)
      std::memcpy(text, formatted, static_cast<size_t>(length) + 1);
}

void CodeBlock::reportUnknownCommand(uint32_t ip, InternedString fnName, SimObject* target) const
{
   Con::warn("%s: Unknown command %s.", getFileLine(ip), fnName);
   if (target && gObjectHooks)
   {
      const char* objectName = gObjectHooks->getName(target);
      Con::warn("  Object %s(%u) %s", objectName ? objectName : "", gObjectHooks->getId(target),
                namespaceChain(gObjectHooks->getNamespace(target)).c_str());
   }
}
