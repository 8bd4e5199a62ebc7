// The bytecode interpreter's dispatch: CodeBlock::exec, the value stacks,
// and the calls a script makes. Verification (codeVerifier.cpp), fusion
// (instructionFusion.cpp), line records and breakpoints (codeBlockLines.cpp)
// and object statements (simScriptHooks.cpp) live beside it.
#include <algorithm>
#include <cmath>
#include <cstring>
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
#define INTERP_LIKELY(x) __builtin_expect(!!(x), 1)
#define INTERP_UNLIKELY(x) __builtin_expect(!!(x), 0)

// Dispatch: every handler ends by jumping through a table of label
// addresses to the next one (computed goto, which GCC and Clang provide).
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

// Con::File / Con::Root as last set here: a call inside the same unit need
// not set the variables again.
InternedString gShownFile = nullptr;
InternedString gShownRoot = nullptr;

const char* const kEmpty = "";

void showUnit(CodeBlock* block)
{
   if (block->name != gShownFile)
   {
      Con::setVar("Con::File", block->name);
      gShownFile = block->name;
   }
   if (block->modPath != gShownRoot)
   {
      Con::setVar("Con::Root", block->modPath ? block->modPath : "");
      gShownRoot = block->modPath;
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

INTERP_DISPATCH_OPTIONS const char* CodeBlock::exec(uint32_t ip, InternedString functionName, ConsoleNamespace* thisNamespace, uint32_t argc,
                            const char** argv, bool noCalls, InternedString packageName, int)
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
   const VariableSlot* const slots = mVariableSlots.data();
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
      for (uint32_t i = 0; i < count; ++i)
      {
         VariableEntry* entry = frame->add(idents[words[ip + 6 + i]]);
         if (tags && tags[i + 1] != StringStack::kNoTag)
            entry->setIntValue(static_cast<uint32_t>(tags[i + 1]));
         else
            entry->setStringValue(argv[i + 1]);
         if (paramLocals)
            locals[paramLocals[i]] = entry;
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

   CodeBlock* const previousBlock = gCurrentBlock;
   gCurrentBlock = this;
   // A call within the unit shown already (recursion) shows it still.
   if (name && previousBlock != this)
      showUnit(this);

   // Where to unwind to when this call has to be stopped.
   const uint32_t entryFrameDepth = gStringStack.frameDepth();
   const uint32_t entryStartDepth = gStringStack.startDepth();
   const uint32_t entryStart = gStringStack.startOffset();

   uint32_t intTop = gIntTop;
   uint32_t floatTop = gFloatTop;
   const uint32_t entryIntTop = intTop;
   const uint32_t entryFloatTop = floatTop;

   SimObject* curObject = nullptr;
   InternedString curField = nullptr;
   SimObject* newObject = nullptr;
   bool newObjectIsDataBlock = false;
   // Failure target of the last OBJECT_BEGIN of this call; none before one
   // ran (only damaged code registers an object it never began).
   constexpr uint32_t kNoFailJump = UINT32_MAX;
   uint32_t failJump = kNoFailJump;

#define INT_AT(i) gIntStack[(i) & kValueStackMask]
#define FLOAT_AT(i) gFloatStack[(i) & kValueStackMask]
#define INT_PUSH(v) (INT_AT(++intTop) = (v))
#define FLOAT_PUSH(v) (FLOAT_AT(++floatTop) = (v))
#define SYNC_STACKS() (gIntTop = intTop, gFloatTop = floatTop)
// The steps instructions are made of, shared by the file instructions and
// the fused ones. Internal variable kinds keep their number beside the text;
// numbers read as text are the integer and float console types' "%d" and
// "%g".
#define READ_INT_STEP()                                                                   \
   do                                                                                     \
   {                                                                                      \
      const VariableEntry* e_ = gEvalState.selectedVariable;                              \
      INT_PUSH(e_ && e_->kind < 0 ? e_->intWord() : gEvalState.getIntVariable());         \
   } while (0)
#define READ_FLOAT_STEP()                                                                 \
   do                                                                                     \
   {                                                                                      \
      const VariableEntry* e_ = gEvalState.selectedVariable;                              \
      FLOAT_PUSH(e_ && e_->kind < 0 ? e_->floatValue : gEvalState.getFloatVariable());    \
   } while (0)
#define READ_TEXT_STEP()                                                                  \
   do                                                                                     \
   {                                                                                      \
      const VariableEntry* e_ = gEvalState.selectedVariable;                              \
      if (e_ && e_->kind == VariableEntry::KindInt)                                       \
         setIntText(e_->intValue);                                                        \
      else if (e_ && e_->kind == VariableEntry::KindFloat)                                \
         setFloatText(e_->floatValue);                                                    \
      else                                                                                \
         gStringStack.setText(gEvalState.getStringVariable());                           \
   } while (0)
// An entry already of the written kind has no text to drop.
#define WRITE_INT_STEP()                                                                  \
   do                                                                                     \
   {                                                                                      \
      VariableEntry* e_ = gEvalState.selectedVariable;                                    \
      const uint32_t v_ = INT_AT(intTop);                                                 \
      if (e_ && e_->kind == VariableEntry::KindInt)                                       \
      {                                                                                   \
         e_->intValue = v_;                                                               \
         e_->floatValue = static_cast<double>(static_cast<int32_t>(v_));                  \
      }                                                                                   \
      else                                                                                \
         gEvalState.setIntVariable(v_);                                                   \
   } while (0)
#define WRITE_FLOAT_STEP()                                                                \
   do                                                                                     \
   {                                                                                      \
      VariableEntry* e_ = gEvalState.selectedVariable;                                    \
      const double v_ = FLOAT_AT(floatTop);                                               \
      if (e_ && e_->kind == VariableEntry::KindFloat)                                     \
         e_->floatValue = v_;                                                             \
      else                                                                                \
         gEvalState.setFloatVariable(v_);                                                 \
   } while (0)
#define FIELD_READ_INT_STEP()                                                             \
   do                                                                                     \
   {                                                                                      \
      SYNC_STACKS();                                                                      \
      INT_PUSH(curObject ? static_cast<uint32_t>(StrConvert::toInt(gObjectHooks->getFieldText( \
                              curObject, curField, gFieldIndex.c_str())))                 \
                        : 0u);                                                            \
   } while (0)
#define FIELD_READ_FLOAT_STEP()                                                           \
   do                                                                                     \
   {                                                                                      \
      SYNC_STACKS();                                                                      \
      FLOAT_PUSH(curObject ? gObjectHooks->getFieldNumber(curObject, curField, gFieldIndex.c_str()) : 0.0); \
   } while (0)
#define FIELD_READ_TEXT_STEP()                                                            \
   do                                                                                     \
   {                                                                                      \
      SYNC_STACKS();                                                                      \
      gStringStack.setText(curObject ? gObjectHooks->getFieldText(curObject, curField, gFieldIndex.c_str()) \
                                     : kEmpty);                                           \
   } while (0)
#define FIELD_WRITE_TEXT_STEP()                                                           \
   do                                                                                     \
   {                                                                                      \
      if (curObject)                                                                      \
      {                                                                                   \
         SYNC_STACKS();                                                                   \
         double number_;                                                                  \
         if (gStringStack.numberTag(number_))                                             \
            gObjectHooks->setFieldText(curObject, curField, gFieldIndex.c_str(), gStringStack.currentText(), \
                                       gStringStack.length(), number_);                   \
         else                                                                             \
            gObjectHooks->setFieldText(curObject, curField, gFieldIndex.c_str(), gStringStack.currentText()); \
      }                                                                                   \
   } while (0)
// A float comparison and the conditional jump taking its result.
#define FLOAT_COMPARE_JUMP(op)                                                            \
   do                                                                                     \
   {                                                                                      \
      const bool r_ = FLOAT_AT(floatTop) op FLOAT_AT(floatTop - 1);                       \
      floatTop -= 2;                                                                      \
      if (r_ == (words[ip] == OP_JUMP_IF_NONZERO))                                        \
         ip = words[ip + 1];                                                              \
      else                                                                                \
         ip += 2;                                                                         \
      NEXT_INSTRUCTION;                                                                   \
   } while (0)
// A variable (picked from the slot in the third word) against the constant
// in the first; the jump opcode is never fused over, so it can be read. The
// value goes through no stack: what the sequence leaves above the top of the
// float stack is never read.
#define VAR_CONST_COMPARE_JUMP(op)                                                        \
   do                                                                                     \
   {                                                                                      \
      const double k_ = floats[words[ip]];                                                \
      PICK_VARIABLE(words[ip + 2], false);                                                \
      const VariableEntry* e_ = gEvalState.selectedVariable;                              \
      const double v_ = INTERP_LIKELY(e_ && e_->kind < 0) ? e_->floatValue : gEvalState.getFloatVariable(); \
      if ((v_ op k_) == (words[ip + 5] == OP_JUMP_IF_NONZERO))                            \
         ip = words[ip + 6];                                                              \
      else                                                                                \
         ip += 7;                                                                         \
      NEXT_INSTRUCTION;                                                                   \
   } while (0)
#define VAR_CONST_UPDATE_STEP(op)                                                         \
   do                                                                                     \
   {                                                                                      \
      const double k_ = floats[words[ip]];                                                \
      PICK_VARIABLE(words[ip + 2], true);                                                 \
      ip += 7;                                                                            \
      VariableEntry* e_ = gEvalState.selectedVariable;                                    \
      if (INTERP_LIKELY(e_ && e_->kind == VariableEntry::KindFloat))                      \
         e_->floatValue = e_->floatValue op k_;                                           \
      else                                                                                \
      {                                                                                   \
         READ_FLOAT_STEP();                                                               \
         FLOAT_AT(floatTop) = FLOAT_AT(floatTop) op k_;                                   \
         WRITE_FLOAT_STEP();                                                              \
         --floatTop;                                                                      \
      }                                                                                   \
   } while (0)
#define VAR_CONST_UPDATE(op)                                                              \
   do                                                                                     \
   {                                                                                      \
      VAR_CONST_UPDATE_STEP(op);                                                          \
      NEXT_INSTRUCTION;                                                                   \
   } while (0)
// A loop's counter update followed by its test: the test's operands start
// one word past the update.
#define VAR_CONST_UPDATE_COMPARE_JUMP(update, compare)                                    \
   do                                                                                     \
   {                                                                                      \
      VAR_CONST_UPDATE_STEP(update);                                                      \
      ++ip;                                                                               \
      /* The usual loop tests the counter it has just updated: the entry */              \
      /* is at hand (the update's slot word is six words back). */                        \
      const VariableEntry* u_ = gEvalState.selectedVariable;                              \
      if (INTERP_LIKELY(slots[words[ip + 2]].name == slots[words[ip - 6]].name && u_ &&   \
                        u_->kind == VariableEntry::KindFloat))                            \
      {                                                                                   \
         if ((u_->floatValue compare floats[words[ip]]) == (words[ip + 5] == OP_JUMP_IF_NONZERO)) \
            ip = words[ip + 6];                                                           \
         else                                                                             \
            ip += 7;                                                                      \
         NEXT_INSTRUCTION;                                                                \
      }                                                                                   \
      VAR_CONST_COMPARE_JUMP(compare);                                                    \
   } while (0)
// Selects the variable of a slot. A local found once in this call stays
// valid for the rest of it: frames only ever gain entries.
#define PICK_VARIABLE(slotIndex, create)                                                     \
   do                                                                                        \
   {                                                                                         \
      const VariableSlot& pickSlot = slots[slotIndex];                                       \
      VariableEntry* picked = pickSlot.local < localCount ? locals[pickSlot.local] : nullptr; \
      if (INTERP_LIKELY(picked != nullptr))                                                  \
         gEvalState.selectedVariable = picked;                                               \
      else                                                                                   \
         pickVariable(pickSlot.name, create, pickSlot.local < localCount ? &locals[pickSlot.local] : nullptr); \
   } while (0)

// Picks the object a variable names (VAR_PICK s, VAR_READ_TEXT, OBJ_PICK).
// An object id held as a number is looked up by that number: the id text it
// reads as is never used by the instructions that follow a pick (they
// produce or join texts of their own).
#define PICK_OBJECT_STEP(slotIndex)                                                          \
   do                                                                                        \
   {                                                                                         \
      PICK_VARIABLE(slotIndex, false);                                                       \
      SYNC_STACKS();                                                                         \
      uint32_t id_;                                                                          \
      if (heldObjectId(gEvalState.selectedVariable, id_))                                    \
         curObject = gObjectHooks ? gObjectHooks->lookupObjectById(id_) : nullptr;           \
      else                                                                                   \
      {                                                                                      \
         READ_TEXT_STEP();                                                                   \
         curObject = gObjectHooks ? gObjectHooks->lookupObject(gStringStack.currentText()) : nullptr; \
      }                                                                                      \
   } while (0)

// One variable changed by another: the operand is read first, then the
// changed variable (created if need be) becomes its value op the operand.
#define VAR_VAR_UPDATE(op)                                                                   \
   do                                                                                        \
   {                                                                                         \
      PICK_VARIABLE(words[ip], false);                                                       \
      READ_FLOAT_STEP();                                                                     \
      PICK_VARIABLE(words[ip + 3], true);                                                    \
      ip += 8;                                                                               \
      VariableEntry* e_ = gEvalState.selectedVariable;                                       \
      if (INTERP_LIKELY(e_ && e_->kind == VariableEntry::KindFloat))                         \
         e_->floatValue = e_->floatValue op FLOAT_AT(floatTop);                              \
      else                                                                                   \
      {                                                                                      \
         READ_FLOAT_STEP();                                                                  \
         FLOAT_AT(floatTop - 1) = FLOAT_AT(floatTop) op FLOAT_AT(floatTop - 1);              \
         --floatTop;                                                                         \
         WRITE_FLOAT_STEP();                                                                 \
      }                                                                                      \
      --floatTop;                                                                            \
      NEXT_INSTRUCTION;                                                                      \
   } while (0)
// Leaves the call with a whole-number result for a caller that wants the
// number (see gNumberWanted).
#define RETURN_NUMBER(whole)                                                                 \
   do                                                                                        \
   {                                                                                         \
      gReturnedNumber = (whole);                                                             \
      gNumberReturned = true;                                                                \
      gStringStack.clearText();                                                              \
      goto leave;                                                                            \
   } while (0)
// A variable read as a number and combined with a constant pushed before
// it: the variable's value op the constant.
#define VAR_CONST_EXPRESSION(op)                                                             \
   do                                                                                        \
   {                                                                                         \
      const double k_ = floats[words[ip]];                                                   \
      PICK_VARIABLE(words[ip + 2], false);                                                   \
      ip += 5;                                                                               \
      READ_FLOAT_STEP();                                                                     \
      FLOAT_AT(floatTop) = FLOAT_AT(floatTop) op k_;                                         \
      NEXT_INSTRUCTION;                                                                      \
   } while (0)
// A field of the object a variable names, read as a number and combined
// with a constant pushed before it: the field's value op the constant.
#define OBJECT_FIELD_CONST_UPDATE(op)                                                        \
   do                                                                                        \
   {                                                                                         \
      const double k_ = floats[words[ip]];                                                   \
      PICK_OBJECT_STEP(words[ip + 2]);                                                       \
      curField = idents[words[ip + 6]];                                                      \
      gFieldIndex.clear();                                                                   \
      ip += 9;                                                                               \
      FIELD_READ_FLOAT_STEP();                                                               \
      FLOAT_AT(floatTop) = FLOAT_AT(floatTop) op k_;                                         \
      NEXT_INSTRUCTION;                                                                      \
   } while (0)

   // One jump table indexed by opcode; the compiler copies the indirect jump
   // into every handler, which predicts far better than one shared jump.
   static const void* const kTargets[kDispatchSize] = {
#define T(op) &&target_##op
      T(OP_DEFINE_FUNCTION), T(OP_OBJECT_BEGIN), T(OP_UNUSED_2), T(OP_UNUSED_3), T(OP_OBJECT_REGISTER),
      T(OP_OBJECT_END), T(OP_JUMP_IF_FLOAT_ZERO), T(OP_JUMP_IF_ZERO), T(OP_JUMP_IF_FLOAT_NONZERO),
      T(OP_JUMP_IF_NONZERO), T(OP_JUMP_IF_ZERO_KEEP), T(OP_JUMP_IF_NONZERO_KEEP), T(OP_JUMP), T(OP_RETURN),
      T(OP_FLOAT_EQ), T(OP_FLOAT_GT), T(OP_FLOAT_GE), T(OP_FLOAT_LT), T(OP_FLOAT_LE), T(OP_FLOAT_NE),
      T(OP_INT_XOR), T(OP_INT_MOD), T(OP_INT_AND), T(OP_INT_OR), T(OP_INT_NOT), T(OP_FLOAT_NOT),
      T(OP_INT_COMPLEMENT), T(OP_INT_SHIFT_RIGHT), T(OP_INT_SHIFT_LEFT), T(OP_LOGICAL_AND), T(OP_LOGICAL_OR),
      T(OP_FLOAT_ADD), T(OP_FLOAT_SUB), T(OP_FLOAT_MUL), T(OP_FLOAT_DIV), T(OP_FLOAT_NEG), T(OP_VAR_PICK),
      T(OP_VAR_PICK_NEW), T(OP_VAR_PICK_INDEXED), T(OP_VAR_PICK_INDEXED_NEW), T(OP_VAR_READ_INT),
      T(OP_VAR_READ_FLOAT), T(OP_VAR_READ_TEXT), T(OP_VAR_WRITE_INT), T(OP_VAR_WRITE_FLOAT), T(OP_VAR_WRITE_TEXT),
      T(OP_OBJ_PICK), T(OP_OBJ_PICK_NEW), T(OP_FIELD_PICK), T(OP_FIELD_PICK_INDEXED), T(OP_FIELD_READ_INT),
      T(OP_FIELD_READ_FLOAT), T(OP_FIELD_READ_TEXT), T(OP_FIELD_WRITE_INT), T(OP_FIELD_WRITE_FLOAT),
      T(OP_FIELD_WRITE_TEXT), T(OP_TEXT_TO_INT), T(OP_TEXT_TO_FLOAT), T(OP_TEXT_DISCARD), T(OP_FLOAT_TO_INT),
      T(OP_FLOAT_TO_TEXT), T(OP_FLOAT_DISCARD), T(OP_INT_TO_FLOAT), T(OP_INT_TO_TEXT), T(OP_INT_DISCARD),
      T(OP_CONST_INT), T(OP_CONST_FLOAT), T(OP_CONST_TAGGED), T(OP_CONST_TEXT), T(OP_CONST_NAME),
      T(OP_CALL_UNBOUND), T(OP_CALL_BOUND), T(OP_UNUSED_72), T(OP_TEXT_KEEP), T(OP_TEXT_KEEP_WITH_CHAR),
      T(OP_TEXT_KEEP_WITH_UNDERSCORE), T(OP_TEXT_KEEP_TERMINATED), T(OP_TEXT_JOIN), T(OP_TEXT_JOIN_TERMINATED),
      T(OP_TEXT_EQUAL), T(OP_ARG_PUSH), T(OP_ARGS_OPEN), T(OP_BREAKPOINT), T(OP_INVALID),
      T(FOP_PICK_READ_INT), T(FOP_PICK_READ_FLOAT), T(FOP_PICK_READ_TEXT), T(FOP_PICK_NEW_READ_INT),
      T(FOP_PICK_NEW_READ_FLOAT), T(FOP_CONST_PICK_READ_FLOAT), T(FOP_CONST_PICK_NEW_READ_FLOAT),
      T(FOP_WRITE_INT_POP), T(FOP_WRITE_FLOAT_POP), T(FOP_ADD_WRITE_POP), T(FOP_SUB_WRITE_POP),
      T(FOP_MUL_WRITE_POP), T(FOP_DIV_WRITE_POP), T(FOP_EQ_JUMP), T(FOP_GT_JUMP), T(FOP_GE_JUMP), T(FOP_LT_JUMP),
      T(FOP_LE_JUMP), T(FOP_NE_JUMP), T(FOP_PICK_OBJECT), T(FOP_FIELD_READ_INT), T(FOP_FIELD_READ_FLOAT),
      T(FOP_FIELD_READ_TEXT), T(FOP_FIELD_STORE_KEPT), T(FOP_FLOAT_ARG), T(FOP_INT_ARG),
      T(FOP_VAR_CONST_EQ_JUMP), T(FOP_VAR_CONST_GT_JUMP), T(FOP_VAR_CONST_GE_JUMP), T(FOP_VAR_CONST_LT_JUMP),
      T(FOP_VAR_CONST_LE_JUMP), T(FOP_VAR_CONST_NE_JUMP), T(FOP_VAR_CONST_ADD), T(FOP_VAR_CONST_SUB),
      T(FOP_VAR_CONST_MUL), T(FOP_VAR_CONST_DIV), T(FOP_OBJECT_FIELD_READ_INT), T(FOP_OBJECT_FIELD_READ_FLOAT),
      T(FOP_OBJECT_FIELD_READ_TEXT), T(FOP_FLOAT_OBJECT_FIELD_STORE), T(FOP_FLOAT_OBJECT_FIELD_STORE_UNREAD),
      T(FOP_FLOAT_RETURN), T(FOP_VAR_CONST_ADD_EQ_JUMP), T(FOP_VAR_CONST_ADD_GT_JUMP),
      T(FOP_VAR_CONST_ADD_GE_JUMP), T(FOP_VAR_CONST_ADD_LT_JUMP), T(FOP_VAR_CONST_ADD_LE_JUMP),
      T(FOP_VAR_CONST_ADD_NE_JUMP), T(FOP_VAR_CONST_SUB_EQ_JUMP), T(FOP_VAR_CONST_SUB_GT_JUMP),
      T(FOP_VAR_CONST_SUB_GE_JUMP), T(FOP_VAR_CONST_SUB_LT_JUMP), T(FOP_VAR_CONST_SUB_LE_JUMP),
      T(FOP_VAR_CONST_SUB_NE_JUMP), T(FOP_OBJECT_FIELD_CONST_ADD), T(FOP_OBJECT_FIELD_CONST_SUB),
      T(FOP_OBJECT_FIELD_CONST_MUL), T(FOP_OBJECT_FIELD_CONST_DIV), T(FOP_VAR_CONST_EXPR_ADD),
      T(FOP_VAR_CONST_EXPR_SUB), T(FOP_VAR_CONST_EXPR_MUL), T(FOP_VAR_CONST_EXPR_DIV), T(FOP_PICK_TEXT_RETURN),
      T(FOP_VAR_VAR_ADD), T(FOP_VAR_VAR_SUB), T(FOP_VAR_VAR_MUL), T(FOP_VAR_VAR_DIV),
#undef T
   };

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
      SYNC_STACKS();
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
      SYNC_STACKS();
      const bool registered = registerObject(at, newObject, newObjectIsDataBlock, atRoot, INT_AT(intTop));
      // onAdd and friends ran scripts (see calls).
      gEvalState.selectedVariable = nullptr;
      curObject = nullptr;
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
         INT_AT(intTop) = id;
      else
         INT_PUSH(id);
      NEXT_INSTRUCTION;
   }

   INTERP_TARGET(OP_OBJECT_END)
      if (!words[ip++])
         --intTop;
      NEXT_INSTRUCTION;

   INTERP_TARGET(OP_JUMP_IF_FLOAT_ZERO)
      if (FLOAT_AT(floatTop--) == 0.0)
         ip = words[ip];
      else
         ++ip;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_JUMP_IF_ZERO)
      if (INT_AT(intTop--) == 0)
         ip = words[ip];
      else
         ++ip;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_JUMP_IF_FLOAT_NONZERO)
      if (FLOAT_AT(floatTop--) != 0.0)
         ip = words[ip];
      else
         ++ip;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_JUMP_IF_NONZERO)
      if (INT_AT(intTop--) != 0)
         ip = words[ip];
      else
         ++ip;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_JUMP_IF_ZERO_KEEP)
      if (INT_AT(intTop) == 0)
         ip = words[ip];
      else
      {
         --intTop;
         ++ip;
      }
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_JUMP_IF_NONZERO_KEEP)
      if (INT_AT(intTop) != 0)
         ip = words[ip];
      else
      {
         --intTop;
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
      const double value = FLOAT_AT(floatTop--);
      int32_t whole;
      if (numberWanted && wholeNumber(value, whole) && !gEvalState.tracing)
         RETURN_NUMBER(whole);
      setFloatText(value);
      goto leave;
   }
   INTERP_TARGET(FOP_PICK_TEXT_RETURN)
   {
      PICK_VARIABLE(words[ip], false);
      int32_t whole;
      if (numberWanted && !gEvalState.tracing && wholeVariable(gEvalState.selectedVariable, whole))
         RETURN_NUMBER(whole);
      READ_TEXT_STEP();
      goto leave;
   }

   INTERP_TARGET(OP_FLOAT_EQ)
   INTERP_TARGET(OP_FLOAT_GT)
   INTERP_TARGET(OP_FLOAT_GE)
   INTERP_TARGET(OP_FLOAT_LT)
   INTERP_TARGET(OP_FLOAT_LE)
   INTERP_TARGET(OP_FLOAT_NE)
   {
      const double a = FLOAT_AT(floatTop);
      const double b = FLOAT_AT(floatTop - 1);
      floatTop -= 2;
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
      INT_PUSH(r ? 1u : 0u);
      NEXT_INSTRUCTION;
   }

   INTERP_TARGET(OP_INT_XOR)
      INT_AT(intTop - 1) = INT_AT(intTop) ^ INT_AT(intTop - 1);
      --intTop;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_INT_MOD)
   {
      const uint32_t left = INT_AT(intTop);
      const uint32_t right = INT_AT(intTop - 1);
      // A zero divisor would trap: the result is defined as 0.
      INT_AT(intTop - 1) = right ? left % right : 0;
      --intTop;
      NEXT_INSTRUCTION;
   }
   INTERP_TARGET(OP_INT_AND)
      INT_AT(intTop - 1) = INT_AT(intTop) & INT_AT(intTop - 1);
      --intTop;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_INT_OR)
      INT_AT(intTop - 1) = INT_AT(intTop) | INT_AT(intTop - 1);
      --intTop;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_INT_NOT)
      INT_AT(intTop) = INT_AT(intTop) == 0 ? 1 : 0;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FLOAT_NOT)
   {
      const double value = FLOAT_AT(floatTop--);
      INT_PUSH(value == 0.0 ? 1u : 0u);
      NEXT_INSTRUCTION;
   }
   INTERP_TARGET(OP_INT_COMPLEMENT)
      INT_AT(intTop) = ~INT_AT(intTop);
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_INT_SHIFT_RIGHT)
      INT_AT(intTop - 1) = INT_AT(intTop) >> (INT_AT(intTop - 1) & 31);
      --intTop;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_INT_SHIFT_LEFT)
      INT_AT(intTop - 1) = INT_AT(intTop) << (INT_AT(intTop - 1) & 31);
      --intTop;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_LOGICAL_AND)
      INT_AT(intTop - 1) = (INT_AT(intTop) && INT_AT(intTop - 1)) ? 1 : 0;
      --intTop;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_LOGICAL_OR)
      INT_AT(intTop - 1) = (INT_AT(intTop) || INT_AT(intTop - 1)) ? 1 : 0;
      --intTop;
      NEXT_INSTRUCTION;

   INTERP_TARGET(OP_FLOAT_ADD)
      FLOAT_AT(floatTop - 1) = FLOAT_AT(floatTop) + FLOAT_AT(floatTop - 1);
      --floatTop;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FLOAT_SUB)
      FLOAT_AT(floatTop - 1) = FLOAT_AT(floatTop) - FLOAT_AT(floatTop - 1);
      --floatTop;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FLOAT_MUL)
      FLOAT_AT(floatTop - 1) = FLOAT_AT(floatTop) * FLOAT_AT(floatTop - 1);
      --floatTop;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FLOAT_DIV)
      FLOAT_AT(floatTop - 1) = FLOAT_AT(floatTop) / FLOAT_AT(floatTop - 1);
      --floatTop;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FLOAT_NEG)
      FLOAT_AT(floatTop) = -FLOAT_AT(floatTop);
      NEXT_INSTRUCTION;

   INTERP_TARGET(OP_VAR_PICK)
   INTERP_TARGET(OP_VAR_PICK_NEW)
      PICK_VARIABLE(words[ip], instruction == OP_VAR_PICK_NEW);
      ++ip;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_VAR_PICK_INDEXED)
      gEvalState.setCurVarName(intern(gStringStack.currentText()));
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_VAR_PICK_INDEXED_NEW)
      gEvalState.setCurVarNameCreate(intern(gStringStack.currentText()));
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_VAR_READ_INT)
      READ_INT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_VAR_READ_FLOAT)
      READ_FLOAT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_VAR_READ_TEXT)
      READ_TEXT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_VAR_WRITE_INT)
      WRITE_INT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_VAR_WRITE_FLOAT)
      WRITE_FLOAT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_VAR_WRITE_TEXT)
      gEvalState.setStringVariable(gStringStack.currentText());
      NEXT_INSTRUCTION;

   INTERP_TARGET(OP_OBJ_PICK)
      SYNC_STACKS();
      curObject = gObjectHooks ? gObjectHooks->lookupObject(gStringStack.currentText()) : nullptr;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_OBJ_PICK_NEW)
      curObject = newObject;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FIELD_PICK)
      curField = idents[words[ip++]];
      gFieldIndex.clear();
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FIELD_PICK_INDEXED)
      gFieldIndex.assign(gStringStack.currentText());
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FIELD_READ_INT)
      FIELD_READ_INT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FIELD_READ_FLOAT)
      FIELD_READ_FLOAT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FIELD_READ_TEXT)
      FIELD_READ_TEXT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FIELD_WRITE_INT)
      setIntText(INT_AT(intTop));
      FIELD_WRITE_TEXT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FIELD_WRITE_FLOAT)
      setFloatText(FLOAT_AT(floatTop));
      FIELD_WRITE_TEXT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FIELD_WRITE_TEXT)
      FIELD_WRITE_TEXT_STEP();
      NEXT_INSTRUCTION;

   // ---- fused instructions: each does exactly what its sequence does ----
   INTERP_TARGET(FOP_PICK_READ_INT)
      PICK_VARIABLE(words[ip], false);
      ip += 2;
      READ_INT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_PICK_READ_FLOAT)
      PICK_VARIABLE(words[ip], false);
      ip += 2;
      READ_FLOAT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_PICK_READ_TEXT)
      PICK_VARIABLE(words[ip], false);
      ip += 2;
      READ_TEXT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_PICK_NEW_READ_INT)
      PICK_VARIABLE(words[ip], true);
      ip += 2;
      READ_INT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_VAR_VAR_ADD)
      VAR_VAR_UPDATE(+);
   INTERP_TARGET(FOP_VAR_VAR_SUB)
      VAR_VAR_UPDATE(-);
   INTERP_TARGET(FOP_VAR_VAR_MUL)
      VAR_VAR_UPDATE(*);
   INTERP_TARGET(FOP_VAR_VAR_DIV)
      VAR_VAR_UPDATE(/);
   INTERP_TARGET(FOP_PICK_NEW_READ_FLOAT)
      PICK_VARIABLE(words[ip], true);
      ip += 2;
      READ_FLOAT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_CONST_PICK_READ_FLOAT)
      FLOAT_PUSH(floats[words[ip]]);
      PICK_VARIABLE(words[ip + 2], false);
      ip += 4;
      READ_FLOAT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_CONST_PICK_NEW_READ_FLOAT)
      FLOAT_PUSH(floats[words[ip]]);
      PICK_VARIABLE(words[ip + 2], true);
      ip += 4;
      READ_FLOAT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_WRITE_INT_POP)
      WRITE_INT_STEP();
      --intTop;
      ++ip;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_WRITE_FLOAT_POP)
      WRITE_FLOAT_STEP();
      --floatTop;
      ++ip;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_ADD_WRITE_POP)
      FLOAT_AT(floatTop - 1) = FLOAT_AT(floatTop) + FLOAT_AT(floatTop - 1);
      goto writeFloatPop;
   INTERP_TARGET(FOP_SUB_WRITE_POP)
      FLOAT_AT(floatTop - 1) = FLOAT_AT(floatTop) - FLOAT_AT(floatTop - 1);
      goto writeFloatPop;
   INTERP_TARGET(FOP_MUL_WRITE_POP)
      FLOAT_AT(floatTop - 1) = FLOAT_AT(floatTop) * FLOAT_AT(floatTop - 1);
      goto writeFloatPop;
   INTERP_TARGET(FOP_DIV_WRITE_POP)
      FLOAT_AT(floatTop - 1) = FLOAT_AT(floatTop) / FLOAT_AT(floatTop - 1);
   writeFloatPop:
      --floatTop;
      WRITE_FLOAT_STEP();
      --floatTop;
      ip += 2;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_EQ_JUMP)
      FLOAT_COMPARE_JUMP(==);
   INTERP_TARGET(FOP_GT_JUMP)
      FLOAT_COMPARE_JUMP(>);
   INTERP_TARGET(FOP_GE_JUMP)
      FLOAT_COMPARE_JUMP(>=);
   INTERP_TARGET(FOP_LT_JUMP)
      FLOAT_COMPARE_JUMP(<);
   INTERP_TARGET(FOP_LE_JUMP)
      FLOAT_COMPARE_JUMP(<=);
   INTERP_TARGET(FOP_NE_JUMP)
      FLOAT_COMPARE_JUMP(!=);
   INTERP_TARGET(FOP_PICK_OBJECT)
      PICK_OBJECT_STEP(words[ip]);
      ip += 3;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_OBJECT_FIELD_READ_INT)
      PICK_OBJECT_STEP(words[ip]);
      curField = idents[words[ip + 4]];
      gFieldIndex.clear();
      ip += 6;
      FIELD_READ_INT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_OBJECT_FIELD_READ_FLOAT)
      PICK_OBJECT_STEP(words[ip]);
      curField = idents[words[ip + 4]];
      gFieldIndex.clear();
      ip += 6;
      FIELD_READ_FLOAT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_OBJECT_FIELD_READ_TEXT)
      PICK_OBJECT_STEP(words[ip]);
      curField = idents[words[ip + 4]];
      gFieldIndex.clear();
      ip += 6;
      FIELD_READ_TEXT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_VAR_CONST_EXPR_ADD)
      VAR_CONST_EXPRESSION(+);
   INTERP_TARGET(FOP_VAR_CONST_EXPR_SUB)
      VAR_CONST_EXPRESSION(-);
   INTERP_TARGET(FOP_VAR_CONST_EXPR_MUL)
      VAR_CONST_EXPRESSION(*);
   INTERP_TARGET(FOP_VAR_CONST_EXPR_DIV)
      VAR_CONST_EXPRESSION(/);
   INTERP_TARGET(FOP_OBJECT_FIELD_CONST_ADD)
      OBJECT_FIELD_CONST_UPDATE(+);
   INTERP_TARGET(FOP_OBJECT_FIELD_CONST_SUB)
      OBJECT_FIELD_CONST_UPDATE(-);
   INTERP_TARGET(FOP_OBJECT_FIELD_CONST_MUL)
      OBJECT_FIELD_CONST_UPDATE(*);
   INTERP_TARGET(FOP_OBJECT_FIELD_CONST_DIV)
      OBJECT_FIELD_CONST_UPDATE(/);
   INTERP_TARGET(FOP_FLOAT_OBJECT_FIELD_STORE_UNREAD)
   {
      // Nothing reads the value's text: an object named by its id as a
      // number takes the number, and an empty text stands in for the
      // value's as the current text.
      PICK_VARIABLE(words[ip + 2], false);
      uint32_t id;
      if (heldObjectId(gEvalState.selectedVariable, id))
      {
         const double value = FLOAT_AT(floatTop--);
         SYNC_STACKS();
         curObject = gObjectHooks ? gObjectHooks->lookupObjectById(id) : nullptr;
         curField = idents[words[ip + 6]];
         gFieldIndex.clear();
         ip += 10;
         char* text = gStringStack.textSpace(1);
         text[0] = 0;
         gStringStack.setTextLength(0);
         if (curObject)
            gObjectHooks->setFieldNumber(curObject, curField, value);
         NEXT_INSTRUCTION;
      }
   }
   // Otherwise on as the plain store.
   INTERP_TARGET(FOP_FLOAT_OBJECT_FIELD_STORE)
      // The value's text is kept while the object is picked, then joined
      // back as the current text and written.
      setFloatText(FLOAT_AT(floatTop--));
      {
         // An object id held as a number writes no text (see
         // PICK_OBJECT_STEP), so keeping the value's text and joining
         // it back would change nothing.
         PICK_VARIABLE(words[ip + 2], false);
         SYNC_STACKS();
         uint32_t id;
         if (heldObjectId(gEvalState.selectedVariable, id))
            curObject = gObjectHooks ? gObjectHooks->lookupObjectById(id) : nullptr;
         else
         {
            // The variable is picked already: read its text as the name.
            gStringStack.keepText();
            READ_TEXT_STEP();
            curObject = gObjectHooks ? gObjectHooks->lookupObject(gStringStack.currentText()) : nullptr;
            gStringStack.joinTextTerminated();
         }
      }
      curField = idents[words[ip + 6]];
      gFieldIndex.clear();
      ip += 10;
      FIELD_WRITE_TEXT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_FIELD_READ_INT)
      curField = idents[words[ip]];
      gFieldIndex.clear();
      ip += 2;
      FIELD_READ_INT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_FIELD_READ_FLOAT)
      curField = idents[words[ip]];
      gFieldIndex.clear();
      ip += 2;
      FIELD_READ_FLOAT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_FIELD_READ_TEXT)
      curField = idents[words[ip]];
      gFieldIndex.clear();
      ip += 2;
      FIELD_READ_TEXT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_FIELD_STORE_KEPT)
      curField = idents[words[ip]];
      gFieldIndex.clear();
      ip += 4;
      gStringStack.joinTextTerminated();
      FIELD_WRITE_TEXT_STEP();
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_FLOAT_ARG)
   {
      // A whole value's text is an integer's: written only if needed.
      const double value = FLOAT_AT(floatTop--);
      int32_t whole;
      if (wholeNumber(value, whole))
         gStringStack.pushIntArgument(whole);
      else
      {
         setOtherFloatText(value);
         gStringStack.pushArgument();
      }
      ++ip;
      NEXT_INSTRUCTION;
   }
   INTERP_TARGET(FOP_INT_ARG)
      gStringStack.pushIntArgument(static_cast<int32_t>(INT_AT(intTop--)));
      ++ip;
      NEXT_INSTRUCTION;
   INTERP_TARGET(FOP_VAR_CONST_EQ_JUMP)
      VAR_CONST_COMPARE_JUMP(==);
   INTERP_TARGET(FOP_VAR_CONST_GT_JUMP)
      VAR_CONST_COMPARE_JUMP(>);
   INTERP_TARGET(FOP_VAR_CONST_GE_JUMP)
      VAR_CONST_COMPARE_JUMP(>=);
   INTERP_TARGET(FOP_VAR_CONST_LT_JUMP)
      VAR_CONST_COMPARE_JUMP(<);
   INTERP_TARGET(FOP_VAR_CONST_LE_JUMP)
      VAR_CONST_COMPARE_JUMP(<=);
   INTERP_TARGET(FOP_VAR_CONST_NE_JUMP)
      VAR_CONST_COMPARE_JUMP(!=);
   INTERP_TARGET(FOP_VAR_CONST_ADD)
      VAR_CONST_UPDATE(+);
   INTERP_TARGET(FOP_VAR_CONST_SUB)
      VAR_CONST_UPDATE(-);
   INTERP_TARGET(FOP_VAR_CONST_MUL)
      VAR_CONST_UPDATE(*);
   INTERP_TARGET(FOP_VAR_CONST_DIV)
      VAR_CONST_UPDATE(/);
   INTERP_TARGET(FOP_VAR_CONST_ADD_EQ_JUMP)
      VAR_CONST_UPDATE_COMPARE_JUMP(+, ==);
   INTERP_TARGET(FOP_VAR_CONST_ADD_GT_JUMP)
      VAR_CONST_UPDATE_COMPARE_JUMP(+, >);
   INTERP_TARGET(FOP_VAR_CONST_ADD_GE_JUMP)
      VAR_CONST_UPDATE_COMPARE_JUMP(+, >=);
   INTERP_TARGET(FOP_VAR_CONST_ADD_LT_JUMP)
      VAR_CONST_UPDATE_COMPARE_JUMP(+, <);
   INTERP_TARGET(FOP_VAR_CONST_ADD_LE_JUMP)
      VAR_CONST_UPDATE_COMPARE_JUMP(+, <=);
   INTERP_TARGET(FOP_VAR_CONST_ADD_NE_JUMP)
      VAR_CONST_UPDATE_COMPARE_JUMP(+, !=);
   INTERP_TARGET(FOP_VAR_CONST_SUB_EQ_JUMP)
      VAR_CONST_UPDATE_COMPARE_JUMP(-, ==);
   INTERP_TARGET(FOP_VAR_CONST_SUB_GT_JUMP)
      VAR_CONST_UPDATE_COMPARE_JUMP(-, >);
   INTERP_TARGET(FOP_VAR_CONST_SUB_GE_JUMP)
      VAR_CONST_UPDATE_COMPARE_JUMP(-, >=);
   INTERP_TARGET(FOP_VAR_CONST_SUB_LT_JUMP)
      VAR_CONST_UPDATE_COMPARE_JUMP(-, <);
   INTERP_TARGET(FOP_VAR_CONST_SUB_LE_JUMP)
      VAR_CONST_UPDATE_COMPARE_JUMP(-, <=);
   INTERP_TARGET(FOP_VAR_CONST_SUB_NE_JUMP)
      VAR_CONST_UPDATE_COMPARE_JUMP(-, !=);

   INTERP_TARGET(OP_TEXT_TO_INT)
   {
      int32_t tagged;
      INT_PUSH(static_cast<uint32_t>(gStringStack.intTag(tagged) ? tagged
                                                                  : StrConvert::toInt(gStringStack.currentText())));
      NEXT_INSTRUCTION;
   }
   INTERP_TARGET(OP_TEXT_TO_FLOAT)
   {
      double tagged;
      FLOAT_PUSH(gStringStack.numberTag(tagged) ? tagged : StrConvert::toFloat(gStringStack.currentText()));
      NEXT_INSTRUCTION;
   }
   INTERP_TARGET(OP_TEXT_DISCARD)
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FLOAT_TO_INT)
   {
      const double value = FLOAT_AT(floatTop--);
      INT_PUSH(wordFromFloat(value));
      NEXT_INSTRUCTION;
   }
   INTERP_TARGET(OP_FLOAT_TO_TEXT)
      setFloatText(FLOAT_AT(floatTop--));
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_FLOAT_DISCARD)
      --floatTop;
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_INT_TO_FLOAT)
   {
      const uint32_t value = INT_AT(intTop--);
      FLOAT_PUSH(floatFromWord(value));
      NEXT_INSTRUCTION;
   }
   INTERP_TARGET(OP_INT_TO_TEXT)
      setIntText(INT_AT(intTop--));
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_INT_DISCARD)
      --intTop;
      NEXT_INSTRUCTION;

   INTERP_TARGET(OP_CONST_INT)
      INT_PUSH(words[ip++]);
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_CONST_FLOAT)
      FLOAT_PUSH(floats[words[ip++]]);
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_CONST_TAGGED)
      if (gTaggedStringAdder)
      {
         SYNC_STACKS();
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

      SYNC_STACKS();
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
               FLOAT_PUSH(static_cast<double>(gReturnedNumber));
            else
               INT_PUSH(static_cast<uint32_t>(gReturnedNumber));
            goto callDone;
         }
         // The callee's result normally is the current string already.
         if (result != gStringStack.currentText())
            gStringStack.setText(result);
         if (next == OP_TEXT_TO_FLOAT)
         {
            ++ip;
            double tagged;
            FLOAT_PUSH(gStringStack.numberTag(tagged) ? tagged : StrConvert::toFloat(gStringStack.currentText()));
         }
         else if (next == OP_TEXT_TO_INT)
         {
            ++ip;
            int32_t tagged;
            INT_PUSH(static_cast<uint32_t>(gStringStack.intTag(tagged) ? tagged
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
               INT_PUSH(r.intValue);
            }
            else if (next == OP_TEXT_TO_FLOAT)
            {
               ++ip;
               FLOAT_PUSH(static_cast<double>(static_cast<int32_t>(r.intValue)));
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
               INT_PUSH(wordFromFloat(r.floatValue));
            }
            else if (next == OP_TEXT_TO_FLOAT)
            {
               ++ip;
               FLOAT_PUSH(r.floatValue);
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
      curObject = nullptr;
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
      INT_PUSH(gStringStack.compareText() ? 1u : 0u);
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_ARG_PUSH)
      gStringStack.pushArgument();
      NEXT_INSTRUCTION;
   INTERP_TARGET(OP_ARGS_OPEN)
      if (INTERP_UNLIKELY(!gStringStack.openArgumentFrame()))
      {
         // Too many nested argument lists: stop this call.
         gStringStack.unwindTo(entryFrameDepth, entryStartDepth, entryStart);
         intTop = entryIntTop;
         floatTop = entryFloatTop;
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
            SYNC_STACKS();
            gDebugHooks->breakpointReached(this, line);
            gEvalState.selectedVariable = nullptr;
            curObject = nullptr;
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
#undef INT_AT
#undef FLOAT_AT
#undef INT_PUSH
#undef FLOAT_PUSH
#undef SYNC_STACKS
#undef PICK_VARIABLE
#undef PICK_OBJECT_STEP
#undef OBJECT_FIELD_CONST_UPDATE
#undef VAR_CONST_EXPRESSION
#undef RETURN_NUMBER
#undef VAR_VAR_UPDATE
#undef READ_INT_STEP
#undef READ_FLOAT_STEP
#undef READ_TEXT_STEP
#undef WRITE_INT_STEP
#undef WRITE_FLOAT_STEP
#undef FIELD_READ_INT_STEP
#undef FIELD_READ_FLOAT_STEP
#undef FIELD_READ_TEXT_STEP
#undef FIELD_WRITE_TEXT_STEP
#undef FLOAT_COMPARE_JUMP
#undef VAR_CONST_COMPARE_JUMP
#undef VAR_CONST_UPDATE
#undef VAR_CONST_UPDATE_STEP
#undef VAR_CONST_UPDATE_COMPARE_JUMP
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
