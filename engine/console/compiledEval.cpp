// The bytecode interpreter: CodeBlock::exec and the code-unit support it
// relies on (verification, line lookup, breakpoints).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/opcodes.h"
#include "console/stringStack.h"
#include "core/strConvert.h"
#include "core/stringTable.h"

#define INTERP_NOINLINE __attribute__((noinline))
#define INTERP_COLD __attribute__((noinline, cold))
#define INTERP_LIKELY(x) __builtin_expect(!!(x), 1)
#define INTERP_UNLIKELY(x) __builtin_expect(!!(x), 0)

// Dispatch: a switch over the instruction word, entered through a table of
// label addresses where the compiler supports them.
#if defined(__GNUC__)
#define INTERP_THREADED 1
#define INTERP_TARGET(op) target_##op:
#define NEXT_INSTRUCTION                                                   \
   do                                                                     \
   {                                                                      \
      instruction = words[ip++];                                          \
      goto* kTargets[instruction < OP_INVALID ? instruction : uint32_t(OP_INVALID)];        \
   } while (0)
#else
#define INTERP_THREADED 0
#define INTERP_TARGET(op)
#define NEXT_INSTRUCTION break
#endif
// Keep one indirect jump per handler: merging them back would undo the point.
#if INTERP_THREADED && !defined(__clang__)
#define INTERP_DISPATCH_OPTIONS __attribute__((optimize("no-crossjumping", "no-gcse")))
#else
#define INTERP_DISPATCH_OPTIONS
#endif

namespace
{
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
// Identifies each function call's local frame for the variable slots.
uint64_t gFrameSerial = 0;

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

bool sameTextIgnoringCase(const char* a, const char* b)
{
   for (;; ++a, ++b)
   {
      const char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a + 32) : *a;
      const char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b + 32) : *b;
      if (ca != cb)
         return false;
      if (!ca)
         return true;
   }
}

/// "%d" of the signed word.
uint32_t formatInt(char* out, uint32_t word)
{
   static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
   const bool negative = static_cast<int32_t>(word) < 0;
   uint32_t magnitude = negative ? 0u - word : word;
   char digits[12];
   char* p = digits + sizeof(digits);
   while (magnitude >= 100)
   {
      const uint32_t pair = (magnitude % 100) * 2;
      magnitude /= 100;
      *--p = kPairs[pair + 1];
      *--p = kPairs[pair];
   }
   if (magnitude >= 10)
   {
      *--p = kPairs[magnitude * 2 + 1];
      *--p = kPairs[magnitude * 2];
   }
   else
      *--p = static_cast<char>('0' + magnitude);
   uint32_t length = 0;
   if (negative)
      out[length++] = '-';
   // A short copy loop: a library call costs more than these few bytes.
   while (p != digits + sizeof(digits))
      out[length++] = *p++;
   out[length] = 0;
   return length;
}

/// "%g" (out has room for 32 bytes): integral values below a million print
/// as their digits; to_chars with general format and precision 6 is defined
/// as printf's "%g" in the C locale.
uint32_t formatFloat(char* out, double value)
{
   if (value > -1e6 && value < 1e6)
   {
      const int32_t whole = static_cast<int32_t>(value);
      if (static_cast<double>(whole) == value && (whole != 0 || !std::signbit(value)))
         return formatInt(out, static_cast<uint32_t>(whole));
   }
   const std::to_chars_result r = std::to_chars(out, out + 31, value, std::chars_format::general, 6);
   *r.ptr = 0;
   return static_cast<uint32_t>(r.ptr - out);
}

// Out of line: the text buffers stay out of the dispatch loop's frame, which
// every nested script call pays for.
INTERP_NOINLINE void setIntText(uint32_t word)
{
   char text[16];
   const uint32_t length = formatInt(text, word);
   gStringStack.setText(text, length);
}

INTERP_NOINLINE void setFloatText(double value)
{
   char text[32];
   const uint32_t length = formatFloat(text, value);
   gStringStack.setText(text, length);
}

double floatFromWord(uint32_t value) { return static_cast<double>(value); }

/// Float to the unsigned stack word, truncating toward zero with two's
/// complement wrap for negative values (never undefined for huge or NaN).
uint32_t wordFromFloat(double value)
{
   if (!(value > -9.2e18 && value < 9.2e18))
      return 0;
   return static_cast<uint32_t>(static_cast<int64_t>(value));
}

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

// ---- verification ------------------------------------------------------------

bool CodeBlock::verify()
{
   if (mVerified)
      return true;
   if (mRefused)
      return false;
   const uint32_t n = codeSize();
   const uint32_t identCount = static_cast<uint32_t>(identTable.size());
   constexpr uint32_t kNotStart = UINT32_MAX;
   // Region of each instruction start: 0 top-level code, k the k-th function
   // body; operand words are kNotStart. Jumps must stay inside their region,
   // since each region reads its own constant tables.
   std::vector<uint32_t> region(n, kNotStart);
   struct Jump
   {
      uint32_t from;
      uint32_t target;
   };
   std::vector<Jump> jumps;
   std::vector<uint32_t> bodies;
   std::vector<VariableSlot> slots;
   struct Site
   {
      uint32_t function;
      uint32_t param;
      uint32_t slot;
   };
   std::vector<Site> sites;
   std::vector<uint32_t> functionIps;
   std::vector<InternedString> params;
   const char* problem = nullptr;

   auto tablesOk = [&](bool inBody, uint32_t op, uint32_t operand) {
      const std::vector<char>& strings = inBody ? functionStrings : globalStrings;
      const std::vector<double>& floats = inBody ? functionFloats : globalFloats;
      if (op == OP_CONST_FLOAT)
         return operand < floats.size();
      return operand < strings.size() && strings.back() == 0;
   };

   uint32_t ip = 0;
   uint32_t currentRegion = 0;
   uint32_t regionCount = 0;
   uint32_t bodyEnd = 0;
   uint32_t lastOp = OP_INVALID;
   bool lastWasDefine = false;
   while (ip < n && !problem)
   {
      if (currentRegion && ip == bodyEnd)
      {
         // A body must not run on into the code after it.
         if (lastOp != OP_RETURN && lastOp != OP_JUMP && lastOp < OP_INVALID)
         {
            problem = "function body without return";
            break;
         }
         currentRegion = 0;
      }
      uint32_t op = code[ip];
      if (op == OP_BREAKPOINT)
      {
         uint32_t line, saved;
         if (!findBreakLine(ip, line, saved) || saved >= OP_BREAKPOINT)
         {
            problem = "breakpoint without saved instruction";
            break;
         }
         op = saved;
      }
      else if (op > OP_INVALID)
      {
         // Unknown words leave the call; one value for all of them keeps the
         // opcodes saved for breakpoints exact.
         code[ip] = OP_INVALID;
         op = OP_INVALID;
      }
      region[ip] = currentRegion;
      lastWasDefine = false;
      if (op == OP_DEFINE_FUNCTION)
      {
         if (currentRegion)
         {
            problem = "nested function declaration";
            break;
         }
         if (n - ip < 8)
         {
            problem = "truncated function declaration";
            break;
         }
         uint32_t argc = code[ip + 6];
         if (argc > n - ip - 7)
         {
            problem = "truncated parameter list";
            break;
         }
         uint32_t size = 7 + argc;
         uint32_t end = code[ip + 5];
         if (code[ip + 1] == 0 || code[ip + 1] >= identCount || code[ip + 2] >= identCount ||
             code[ip + 3] >= identCount || end <= ip + size || end > n)
         {
            problem = "bad function declaration";
            break;
         }
         for (uint32_t i = 0; i < argc; ++i)
         {
            uint32_t word = code[ip + 7 + i];
            if (word == 0 || word >= identCount)
               problem = "bad parameter name";
         }
         jumps.push_back({ip, end});
         bodies.push_back(ip + size);
         bodies.push_back(end);
         functionIps.push_back(ip + 1);
         params.clear();
         for (uint32_t i = 0; i < argc && !problem; ++i)
            params.push_back(identTable[code[ip + 7 + i]]);
         currentRegion = ++regionCount;
         bodyEnd = end;
         lastOp = op;
         lastWasDefine = true;
         ip += size;
         continue;
      }
      uint32_t size = opcodeSize(op);
      if (size > n - ip)
      {
         problem = "truncated instruction";
         break;
      }
      const bool inBody = currentRegion != 0;
      switch (op)
      {
      case OP_OBJECT_BEGIN:
         if (code[ip + 1] >= identCount)
            problem = "bad identifier";
         jumps.push_back({ip, code[ip + 3]});
         break;
      case OP_JUMP_IF_FLOAT_ZERO:
      case OP_JUMP_IF_ZERO:
      case OP_JUMP_IF_FLOAT_NONZERO:
      case OP_JUMP_IF_NONZERO:
      case OP_JUMP_IF_ZERO_KEEP:
      case OP_JUMP_IF_NONZERO_KEEP:
      case OP_JUMP:
         jumps.push_back({ip, code[ip + 1]});
         break;
      case OP_VAR_PICK:
      case OP_VAR_PICK_NEW:
         if (code[ip + 1] == 0 || code[ip + 1] >= identCount)
            problem = "bad identifier";
         else
         {
            // Each variable site gets a slot that remembers the entry it
            // found in the running call's frame.
            InternedString varName = identTable[code[ip + 1]];
            slots.push_back(VariableSlot{varName, 0, nullptr});
            code[ip + 1] = static_cast<uint32_t>(slots.size() - 1);
            // Sites naming a parameter are filled when the call starts.
            if (inBody && varName[0] != '$')
               for (uint32_t i = 0; i < params.size(); ++i)
                  if (params[i] == varName)
                  {
                     sites.push_back({static_cast<uint32_t>(functionIps.size() - 1), i, code[ip + 1]});
                     break;
                  }
         }
         break;
      case OP_FIELD_PICK:
         if (code[ip + 1] == 0 || code[ip + 1] >= identCount)
            problem = "bad identifier";
         break;
      case OP_CONST_NAME:
         if (code[ip + 1] >= identCount)
            problem = "bad identifier";
         break;
      case OP_CONST_FLOAT:
      case OP_CONST_TEXT:
      case OP_CONST_TAGGED:
         if (!tablesOk(inBody, op, code[ip + 1]))
            problem = "bad constant reference";
         break;
      case OP_CALL_BOUND:
      case OP_CALL_UNBOUND:
         if (code[ip + 1] == 0 || code[ip + 1] >= identCount || code[ip + 2] >= identCount || code[ip + 3] > CALL_PARENT)
            problem = "bad call";
         // Until bound at run time a function call site names its namespace.
         else if (op == OP_CALL_BOUND && code[ip + 3] == CALL_FUNCTION)
            code[ip] = OP_CALL_UNBOUND;
         break;
      default:
         break;
      }
      lastOp = op;
      ip += size;
   }
   if (!problem && currentRegion && ip == bodyEnd && lastOp != OP_RETURN && lastOp != OP_JUMP && lastOp < OP_INVALID)
      problem = "function body without return";
   if (!problem && ip != n)
      problem = "instruction runs past the end";
   // Top-level code must end by leaving, not by running off the code.
   if (!problem && (lastWasDefine || (lastOp != OP_RETURN && lastOp != OP_JUMP && lastOp < OP_INVALID)))
      problem = "code does not end with a return";
   if (!problem && currentRegion)
      problem = "function body runs past the end";
   for (size_t i = 0; !problem && i < jumps.size(); ++i)
   {
      const Jump& j = jumps[i];
      uint32_t from = region[j.from];
      if (j.target >= n || region[j.target] == kNotStart || region[j.target] != from)
         problem = "bad jump target";
   }
   // The debugger writes breakpoints at the pairs' instructions and runs the
   // opcode saved in the pair instead: it must be the one verified there.
   const bool folded = !breakList.empty();
   for (size_t i = 1; !problem && i < lineBreakPairs.size(); i += 2)
   {
      uint32_t at = lineBreakPairs[i];
      if (at >= n || region[at] == kNotStart)
         problem = "bad line record";
      else if (folded && code[at] != OP_BREAKPOINT)
         lineBreakPairs[i - 1] = (lineBreakPairs[i - 1] & ~0xFFu) | (code[at] & 0xFFu);
   }
   if (problem)
   {
      Con::error("%s: invalid compiled code (%s); not run.", name ? name : "<input>", problem);
      mRefused = true;
      return false;
   }
   mFunctionBodies = std::move(bodies);
   mVariableSlots = std::move(slots);
   std::stable_sort(sites.begin(), sites.end(), [](const Site& a, const Site& b) {
      return a.function != b.function ? a.function < b.function : a.param < b.param;
   });
   mParamSites.clear();
   mFunctionSites.clear();
   for (size_t i = 0; i < sites.size(); ++i)
   {
      if (i == 0 || sites[i].function != sites[i - 1].function)
         mFunctionSites.push_back({functionIps[sites[i].function], static_cast<uint32_t>(i), 0});
      ++mFunctionSites.back().count;
      mParamSites.push_back({sites[i].param, sites[i].slot});
   }
   mVerified = true;
   return true;
}

// ---- lines and breakpoints ---------------------------------------------------

bool CodeBlock::findBreakLine(uint32_t ip, uint32_t& line, uint32_t& savedOpcode) const
{
   line = 0;
   savedOpcode = OP_INVALID;
   const uint32_t count = lineBreakPairCount();
   if (!count)
      return false;
   // Only instructions inside a function body carry line records.
   if (mVerified)
   {
      bool inBody = false;
      for (size_t i = 0; i + 1 < mFunctionBodies.size(); i += 2)
         if (ip >= mFunctionBodies[i] && ip < mFunctionBodies[i + 1])
            inBody = true;
      if (!inBody)
         return false;
   }
   // The last pair at or before ip (pairs are in code order).
   uint32_t lo = 0, hi = count;
   while (lo < hi)
   {
      uint32_t mid = (lo + hi) / 2;
      if (lineBreakPairs[mid * 2 + 1] <= ip)
         lo = mid + 1;
      else
         hi = mid;
   }
   if (lo == 0)
      return false;
   const uint32_t word = lineBreakPairs[(lo - 1) * 2];
   // Before the break list is built the word is the plain line.
   const bool folded = !breakList.empty();
   line = folded ? word >> 8 : word;
   if (folded && lineBreakPairs[(lo - 1) * 2 + 1] == ip)
      savedOpcode = word & 0xFF;
   return true;
}

const char* CodeBlock::getFileLine(uint32_t ip) const
{
   static std::string text;
   uint32_t line, op;
   findBreakLine(ip, line, op);
   text = StrConvert::formatString("%s (%u)", name ? name : "<input>", line);
   return text.c_str();
}

void CodeBlock::armLine(uint32_t line)
{
   if (breakList.empty())
      return;
   for (size_t i = 0; i + 1 < lineBreakPairs.size(); i += 2)
      if ((lineBreakPairs[i] >> 8) == line && lineBreakPairs[i + 1] < code.size())
      {
         code[lineBreakPairs[i + 1]] = OP_BREAKPOINT;
         return;
      }
}

void CodeBlock::disarmLine(uint32_t line)
{
   if (breakList.empty())
      return;
   for (size_t i = 0; i + 1 < lineBreakPairs.size(); i += 2)
      if ((lineBreakPairs[i] >> 8) == line && lineBreakPairs[i + 1] < code.size())
      {
         code[lineBreakPairs[i + 1]] = lineBreakPairs[i] & 0xFF;
         return;
      }
}

void CodeBlock::armAllLines()
{
   if (breakList.empty())
      return;
   for (size_t i = 0; i + 1 < lineBreakPairs.size(); i += 2)
      if (lineBreakPairs[i + 1] < code.size())
         code[lineBreakPairs[i + 1]] = OP_BREAKPOINT;
}

void CodeBlock::disarmAllLines()
{
   if (breakList.empty())
      return;
   for (size_t i = 0; i + 1 < lineBreakPairs.size(); i += 2)
      if (lineBreakPairs[i + 1] < code.size())
         code[lineBreakPairs[i + 1]] = lineBreakPairs[i] & 0xFF;
}

// ---- object creation -----------------------------------------------------------

CodeBlock::NewObject CodeBlock::beginObject(uint32_t ip, InternedString parentName, bool isDataBlock)
{
   const NewObject failed{nullptr, true};
   uint32_t argc;
   const char** argv;
   gStringStack.takeArguments("", &argc, &argv);
   const char* className = argc > 1 ? argv[1] : "";
   const char* objectName = argc > 2 ? argv[2] : "";
   ScriptObjectHooks* hooks = gObjectHooks;

   if (isDataBlock && hooks)
   {
      if (SimObject* existing = hooks->findDataBlock(objectName))
      {
         if (!sameTextIgnoringCase(hooks->getClassName(existing), className))
         {
            Con::error("Cannot re-declare data block %s with a different class.", objectName);
            return failed;
         }
         return NewObject{existing, false};
      }
   }

   ConsoleObject* instance = hooks ? hooks->createObjectByName(className) : nullptr;
   if (!instance)
   {
      Con::warn("%s: Unable to instantiate non-conobject class %s.", getFileLine(ip), className);
      return failed;
   }
   if (isDataBlock && !hooks->isDataBlock(instance))
   {
      Con::warn("%s: Unable to instantiate non-datablock class %s.", getFileLine(ip), className);
      hooks->deleteInstance(instance);
      return failed;
   }
   SimObject* object = hooks->asSimObject(instance);
   if (!object)
   {
      Con::warn("%s: Unable to instantiate non-SimObject class %s.", getFileLine(ip), className);
      hooks->deleteInstance(instance);
      return failed;
   }
   if (isDataBlock)
      hooks->assignDataBlockId(object);
   if (parentName && parentName[0])
   {
      if (SimObject* parent = hooks->lookupObject(parentName))
         hooks->copyFieldsFrom(object, parent);
      else
         Con::warn("%s: Unable to find parent object %s for %s.", getFileLine(ip), parentName, className);
   }
   if (objectName[0])
      hooks->assignName(object, objectName);
   int extra = argc > 3 ? static_cast<int>(argc) - 3 : 0;
   if (!hooks->acceptArguments(object, extra, argv + 3))
   {
      hooks->deleteUnregistered(object);
      return failed;
   }
   if (!isDataBlock)
      hooks->openFields(object);
   return NewObject{object, false};
}

bool CodeBlock::registerObject(uint32_t ip, SimObject* object, bool isDataBlock, bool atRoot, uint32_t parentId)
{
   ScriptObjectHooks* hooks = gObjectHooks;
   if (!object || !hooks)
      return false;
   if (!hooks->isRegistered(object))
   {
      if (!hooks->registerSelf(object))
      {
         const char* objectName = hooks->getName(object);
         Con::warn("%s: Register object failed for object %s of class %s.", getFileLine(ip),
                   objectName ? objectName : "", hooks->getClassName(object));
         hooks->deleteUnregistered(object);
         return false;
      }
   }
   if (isDataBlock)
   {
      char errorText[256] = "";
      if (!hooks->preload(object, true, errorText))
      {
         errorText[255] = 0;
         const char* objectName = hooks->getName(object);
         Con::error("%s: preload failed for %s: %s.", getFileLine(ip), objectName ? objectName : "", errorText);
         hooks->deleteSelf(object);
         return false;
      }
   }
   if (atRoot)
   {
      if (!hooks->getGroup(object))
      {
         SimObject* group = nullptr;
         const char* instantGroup = Con::getVar("$instantGroup");
         if (instantGroup && instantGroup[0])
         {
            SimObject* named = hooks->lookupObject(instantGroup);
            if (named && hooks->isSimGroup(named))
               group = named;
         }
         if (!group)
            group = hooks->rootGroup();
         if (group)
            hooks->addMember(group, object);
      }
   }
   else
   {
      SimObject* parent = hooks->lookupObjectById(parentId);
      if (parent && hooks->isSimGroup(parent))
         hooks->addMember(parent, object);
      else
      {
         if (SimObject* root = hooks->rootGroup())
            hooks->addMember(root, object);
         if (parent && hooks->isSimSet(parent))
            hooks->addMember(parent, object);
      }
   }
   return true;
}

// ---- the interpreter ---------------------------------------------------------------

INTERP_DISPATCH_OPTIONS const char* CodeBlock::exec(uint32_t ip, InternedString functionName, ConsoleNamespace* thisNamespace, uint32_t argc,
                            const char** argv, bool noCalls, InternedString packageName, int)
{
   // Refuse calls that would overflow the native or value stacks: the
   // offending call yields the empty text, the caller goes on.
   const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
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
                       gStringStack.startDepth() + kStringStackHeadroom > StringStack::kMaxStack ||
                       gStringStack.frameDepth() + kStringStackHeadroom > StringStack::kMaxStack))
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

   ++gCallDepth;
   gStringStack.resetArgumentSpace();

   uint32_t* const words = code.data();
   InternedString* const idents = identTable.data();
   VariableSlot* const slots = mVariableSlots.data();
   char* strings;
   const double* floats;
   VariableTable* frame = nullptr;
   uint64_t frameSerial = 0;
   if (argv)
   {
      frameSerial = ++gFrameSerial;
      const uint32_t paramCount = words[ip + 5];
      const uint32_t given = argc ? argc - 1 : 0;
      const uint32_t count = given < paramCount ? given : paramCount;
      if (INTERP_UNLIKELY(gEvalState.tracing))
         traceEntering(packageName, thisNamespace, functionName, count, argv);
      gEvalState.pushFrame(functionName, thisNamespace);
      frame = gEvalState.topFrame();
      const ParamSite* site = nullptr;
      const ParamSite* sitesEnd = nullptr;
      if (const FunctionSites* f = findFunctionSites(ip))
      {
         site = mParamSites.data() + f->first;
         sitesEnd = site + f->count;
      }
      for (uint32_t i = 0; i < count; ++i)
      {
         gEvalState.setCurVarNameCreate(idents[words[ip + 6 + i]]);
         gEvalState.setStringVariable(argv[i + 1]);
         // The body's uses of this parameter need no lookup in this call.
         for (; site != sitesEnd && site->param == i; ++site)
            mVariableSlots[site->slot] = VariableSlot{mVariableSlots[site->slot].name, frameSerial,
                                                      gEvalState.selectedVariable};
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
   if (name)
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

#if INTERP_THREADED
   // One jump table indexed by opcode; the compiler copies the indirect jump
   // into every handler, which predicts far better than one shared jump.
   static const void* const kTargets[OP_INVALID + 1] = {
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
#undef T
   };
#endif

   for (;;)
   {
      uint32_t instruction = words[ip++];
   dispatch:
#if INTERP_THREADED
      // Verified code holds no opcode above OP_INVALID; clamp all the same.
      goto* kTargets[instruction < OP_INVALID ? instruction : uint32_t(OP_INVALID)];
#endif
      switch (instruction)
      {
      case OP_DEFINE_FUNCTION: INTERP_TARGET(OP_DEFINE_FUNCTION)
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

      case OP_OBJECT_BEGIN: INTERP_TARGET(OP_OBJECT_BEGIN)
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

      case OP_OBJECT_REGISTER: INTERP_TARGET(OP_OBJECT_REGISTER)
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

      case OP_OBJECT_END: INTERP_TARGET(OP_OBJECT_END)
         if (!words[ip++])
            --intTop;
         NEXT_INSTRUCTION;

      case OP_JUMP_IF_FLOAT_ZERO: INTERP_TARGET(OP_JUMP_IF_FLOAT_ZERO)
         if (FLOAT_AT(floatTop--) == 0.0)
            ip = words[ip];
         else
            ++ip;
         NEXT_INSTRUCTION;
      case OP_JUMP_IF_ZERO: INTERP_TARGET(OP_JUMP_IF_ZERO)
         if (INT_AT(intTop--) == 0)
            ip = words[ip];
         else
            ++ip;
         NEXT_INSTRUCTION;
      case OP_JUMP_IF_FLOAT_NONZERO: INTERP_TARGET(OP_JUMP_IF_FLOAT_NONZERO)
         if (FLOAT_AT(floatTop--) != 0.0)
            ip = words[ip];
         else
            ++ip;
         NEXT_INSTRUCTION;
      case OP_JUMP_IF_NONZERO: INTERP_TARGET(OP_JUMP_IF_NONZERO)
         if (INT_AT(intTop--) != 0)
            ip = words[ip];
         else
            ++ip;
         NEXT_INSTRUCTION;
      case OP_JUMP_IF_ZERO_KEEP: INTERP_TARGET(OP_JUMP_IF_ZERO_KEEP)
         if (INT_AT(intTop) == 0)
            ip = words[ip];
         else
         {
            --intTop;
            ++ip;
         }
         NEXT_INSTRUCTION;
      case OP_JUMP_IF_NONZERO_KEEP: INTERP_TARGET(OP_JUMP_IF_NONZERO_KEEP)
         if (INT_AT(intTop) != 0)
            ip = words[ip];
         else
         {
            --intTop;
            ++ip;
         }
         NEXT_INSTRUCTION;
      case OP_JUMP: INTERP_TARGET(OP_JUMP)
         ip = words[ip];
         NEXT_INSTRUCTION;

      case OP_RETURN: INTERP_TARGET(OP_RETURN)
         goto leave;

      case OP_FLOAT_EQ: INTERP_TARGET(OP_FLOAT_EQ)
      case OP_FLOAT_GT: INTERP_TARGET(OP_FLOAT_GT)
      case OP_FLOAT_GE: INTERP_TARGET(OP_FLOAT_GE)
      case OP_FLOAT_LT: INTERP_TARGET(OP_FLOAT_LT)
      case OP_FLOAT_LE: INTERP_TARGET(OP_FLOAT_LE)
      case OP_FLOAT_NE: INTERP_TARGET(OP_FLOAT_NE)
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

      case OP_INT_XOR: INTERP_TARGET(OP_INT_XOR)
         INT_AT(intTop - 1) = INT_AT(intTop) ^ INT_AT(intTop - 1);
         --intTop;
         NEXT_INSTRUCTION;
      case OP_INT_MOD: INTERP_TARGET(OP_INT_MOD)
      {
         const uint32_t left = INT_AT(intTop);
         const uint32_t right = INT_AT(intTop - 1);
         // A zero divisor would trap: the result is defined as 0.
         INT_AT(intTop - 1) = right ? left % right : 0;
         --intTop;
         NEXT_INSTRUCTION;
      }
      case OP_INT_AND: INTERP_TARGET(OP_INT_AND)
         INT_AT(intTop - 1) = INT_AT(intTop) & INT_AT(intTop - 1);
         --intTop;
         NEXT_INSTRUCTION;
      case OP_INT_OR: INTERP_TARGET(OP_INT_OR)
         INT_AT(intTop - 1) = INT_AT(intTop) | INT_AT(intTop - 1);
         --intTop;
         NEXT_INSTRUCTION;
      case OP_INT_NOT: INTERP_TARGET(OP_INT_NOT)
         INT_AT(intTop) = INT_AT(intTop) == 0 ? 1 : 0;
         NEXT_INSTRUCTION;
      case OP_FLOAT_NOT: INTERP_TARGET(OP_FLOAT_NOT)
      {
         const double value = FLOAT_AT(floatTop--);
         INT_PUSH(value == 0.0 ? 1u : 0u);
         NEXT_INSTRUCTION;
      }
      case OP_INT_COMPLEMENT: INTERP_TARGET(OP_INT_COMPLEMENT)
         INT_AT(intTop) = ~INT_AT(intTop);
         NEXT_INSTRUCTION;
      case OP_INT_SHIFT_RIGHT: INTERP_TARGET(OP_INT_SHIFT_RIGHT)
         INT_AT(intTop - 1) = INT_AT(intTop) >> (INT_AT(intTop - 1) & 31);
         --intTop;
         NEXT_INSTRUCTION;
      case OP_INT_SHIFT_LEFT: INTERP_TARGET(OP_INT_SHIFT_LEFT)
         INT_AT(intTop - 1) = INT_AT(intTop) << (INT_AT(intTop - 1) & 31);
         --intTop;
         NEXT_INSTRUCTION;
      case OP_LOGICAL_AND: INTERP_TARGET(OP_LOGICAL_AND)
         INT_AT(intTop - 1) = (INT_AT(intTop) && INT_AT(intTop - 1)) ? 1 : 0;
         --intTop;
         NEXT_INSTRUCTION;
      case OP_LOGICAL_OR: INTERP_TARGET(OP_LOGICAL_OR)
         INT_AT(intTop - 1) = (INT_AT(intTop) || INT_AT(intTop - 1)) ? 1 : 0;
         --intTop;
         NEXT_INSTRUCTION;

      case OP_FLOAT_ADD: INTERP_TARGET(OP_FLOAT_ADD)
         FLOAT_AT(floatTop - 1) = FLOAT_AT(floatTop) + FLOAT_AT(floatTop - 1);
         --floatTop;
         NEXT_INSTRUCTION;
      case OP_FLOAT_SUB: INTERP_TARGET(OP_FLOAT_SUB)
         FLOAT_AT(floatTop - 1) = FLOAT_AT(floatTop) - FLOAT_AT(floatTop - 1);
         --floatTop;
         NEXT_INSTRUCTION;
      case OP_FLOAT_MUL: INTERP_TARGET(OP_FLOAT_MUL)
         FLOAT_AT(floatTop - 1) = FLOAT_AT(floatTop) * FLOAT_AT(floatTop - 1);
         --floatTop;
         NEXT_INSTRUCTION;
      case OP_FLOAT_DIV: INTERP_TARGET(OP_FLOAT_DIV)
         FLOAT_AT(floatTop - 1) = FLOAT_AT(floatTop) / FLOAT_AT(floatTop - 1);
         --floatTop;
         NEXT_INSTRUCTION;
      case OP_FLOAT_NEG: INTERP_TARGET(OP_FLOAT_NEG)
         FLOAT_AT(floatTop) = -FLOAT_AT(floatTop);
         NEXT_INSTRUCTION;

      case OP_VAR_PICK: INTERP_TARGET(OP_VAR_PICK)
      case OP_VAR_PICK_NEW: INTERP_TARGET(OP_VAR_PICK_NEW)
      {
         VariableSlot& slot = slots[words[ip++]];
         // A local found before in this very call is still there: frames
         // only ever gain entries.
         if (slot.serial == frameSerial && frameSerial)
         {
            gEvalState.selectedVariable = slot.entry;
            NEXT_INSTRUCTION;
         }
         if (instruction == OP_VAR_PICK)
            gEvalState.setCurVarName(slot.name);
         else
            gEvalState.setCurVarNameCreate(slot.name);
         if (frame && slot.name[0] != '$' && gEvalState.selectedVariable)
         {
            slot.serial = frameSerial;
            slot.entry = gEvalState.selectedVariable;
         }
         NEXT_INSTRUCTION;
      }
      case OP_VAR_PICK_INDEXED: INTERP_TARGET(OP_VAR_PICK_INDEXED)
         gEvalState.setCurVarName(intern(gStringStack.currentText()));
         NEXT_INSTRUCTION;
      case OP_VAR_PICK_INDEXED_NEW: INTERP_TARGET(OP_VAR_PICK_INDEXED_NEW)
         gEvalState.setCurVarNameCreate(intern(gStringStack.currentText()));
         NEXT_INSTRUCTION;
      case OP_VAR_READ_INT: INTERP_TARGET(OP_VAR_READ_INT)
      {
         // Internal kinds keep their number beside the text.
         VariableEntry* e = gEvalState.selectedVariable;
         INT_PUSH(e && e->kind < 0 ? e->intValue : gEvalState.getIntVariable());
         NEXT_INSTRUCTION;
      }
      case OP_VAR_READ_FLOAT: INTERP_TARGET(OP_VAR_READ_FLOAT)
      {
         VariableEntry* e = gEvalState.selectedVariable;
         FLOAT_PUSH(e && e->kind < 0 ? e->floatValue : gEvalState.getFloatVariable());
         NEXT_INSTRUCTION;
      }
      case OP_VAR_READ_TEXT: INTERP_TARGET(OP_VAR_READ_TEXT)
      {
         // Numbers read as text: the integer and float console types' "%d"
         // and "%g", formatted here without a trip through printf.
         VariableEntry* e = gEvalState.selectedVariable;
         if (e && e->kind == VariableEntry::KindInt)
            setIntText(e->intValue);
         else if (e && e->kind == VariableEntry::KindFloat)
            setFloatText(e->floatValue);
         else
            gStringStack.setText(gEvalState.getStringVariable());
         NEXT_INSTRUCTION;
      }
      case OP_VAR_WRITE_INT: INTERP_TARGET(OP_VAR_WRITE_INT)
      {
         VariableEntry* e = gEvalState.selectedVariable;
         const uint32_t value = INT_AT(intTop);
         // An integer entry has no text to drop.
         if (e && e->kind == VariableEntry::KindInt)
         {
            e->intValue = value;
            e->floatValue = static_cast<double>(static_cast<int32_t>(value));
         }
         else
            gEvalState.setIntVariable(value);
         NEXT_INSTRUCTION;
      }
      case OP_VAR_WRITE_FLOAT: INTERP_TARGET(OP_VAR_WRITE_FLOAT)
      {
         VariableEntry* e = gEvalState.selectedVariable;
         const double value = FLOAT_AT(floatTop);
         if (e && e->kind == VariableEntry::KindFloat)
         {
            e->floatValue = value;
            e->intValue = wordFromFloat(value);
         }
         else
            gEvalState.setFloatVariable(value);
         NEXT_INSTRUCTION;
      }
      case OP_VAR_WRITE_TEXT: INTERP_TARGET(OP_VAR_WRITE_TEXT)
         gEvalState.setStringVariable(gStringStack.currentText());
         NEXT_INSTRUCTION;

      case OP_OBJ_PICK: INTERP_TARGET(OP_OBJ_PICK)
         SYNC_STACKS();
         curObject = gObjectHooks ? gObjectHooks->lookupObject(gStringStack.currentText()) : nullptr;
         NEXT_INSTRUCTION;
      case OP_OBJ_PICK_NEW: INTERP_TARGET(OP_OBJ_PICK_NEW)
         curObject = newObject;
         NEXT_INSTRUCTION;
      case OP_FIELD_PICK: INTERP_TARGET(OP_FIELD_PICK)
         curField = idents[words[ip++]];
         gFieldIndex.clear();
         NEXT_INSTRUCTION;
      case OP_FIELD_PICK_INDEXED: INTERP_TARGET(OP_FIELD_PICK_INDEXED)
         gFieldIndex.assign(gStringStack.currentText());
         NEXT_INSTRUCTION;
      case OP_FIELD_READ_INT: INTERP_TARGET(OP_FIELD_READ_INT)
         if (curObject)
         {
            SYNC_STACKS();
            INT_PUSH(static_cast<uint32_t>(
               StrConvert::toInt(gObjectHooks->getFieldText(curObject, curField, gFieldIndex.c_str()))));
         }
         else
            INT_PUSH(0u);
         NEXT_INSTRUCTION;
      case OP_FIELD_READ_FLOAT: INTERP_TARGET(OP_FIELD_READ_FLOAT)
         if (curObject)
         {
            SYNC_STACKS();
            FLOAT_PUSH(StrConvert::toFloat(gObjectHooks->getFieldText(curObject, curField, gFieldIndex.c_str())));
         }
         else
            FLOAT_PUSH(0.0);
         NEXT_INSTRUCTION;
      case OP_FIELD_READ_TEXT: INTERP_TARGET(OP_FIELD_READ_TEXT)
         if (curObject)
         {
            SYNC_STACKS();
            gStringStack.setText(gObjectHooks->getFieldText(curObject, curField, gFieldIndex.c_str()));
         }
         else
            gStringStack.setText(kEmpty);
         NEXT_INSTRUCTION;
      case OP_FIELD_WRITE_INT: INTERP_TARGET(OP_FIELD_WRITE_INT)
         setIntText(INT_AT(intTop));
         goto fieldWrite;
      case OP_FIELD_WRITE_FLOAT: INTERP_TARGET(OP_FIELD_WRITE_FLOAT)
         setFloatText(FLOAT_AT(floatTop));
         goto fieldWrite;
      case OP_FIELD_WRITE_TEXT: INTERP_TARGET(OP_FIELD_WRITE_TEXT)
      fieldWrite:
         if (curObject)
         {
            SYNC_STACKS();
            gObjectHooks->setFieldText(curObject, curField, gFieldIndex.c_str(), gStringStack.currentText());
         }
         NEXT_INSTRUCTION;

      case OP_TEXT_TO_INT: INTERP_TARGET(OP_TEXT_TO_INT)
         INT_PUSH(static_cast<uint32_t>(StrConvert::toInt(gStringStack.currentText())));
         NEXT_INSTRUCTION;
      case OP_TEXT_TO_FLOAT: INTERP_TARGET(OP_TEXT_TO_FLOAT)
         FLOAT_PUSH(StrConvert::toFloat(gStringStack.currentText()));
         NEXT_INSTRUCTION;
      case OP_TEXT_DISCARD: INTERP_TARGET(OP_TEXT_DISCARD)
         NEXT_INSTRUCTION;
      case OP_FLOAT_TO_INT: INTERP_TARGET(OP_FLOAT_TO_INT)
      {
         const double value = FLOAT_AT(floatTop--);
         INT_PUSH(wordFromFloat(value));
         NEXT_INSTRUCTION;
      }
      case OP_FLOAT_TO_TEXT: INTERP_TARGET(OP_FLOAT_TO_TEXT)
         setFloatText(FLOAT_AT(floatTop--));
         NEXT_INSTRUCTION;
      case OP_FLOAT_DISCARD: INTERP_TARGET(OP_FLOAT_DISCARD)
         --floatTop;
         NEXT_INSTRUCTION;
      case OP_INT_TO_FLOAT: INTERP_TARGET(OP_INT_TO_FLOAT)
      {
         const uint32_t value = INT_AT(intTop--);
         FLOAT_PUSH(floatFromWord(value));
         NEXT_INSTRUCTION;
      }
      case OP_INT_TO_TEXT: INTERP_TARGET(OP_INT_TO_TEXT)
         setIntText(INT_AT(intTop--));
         NEXT_INSTRUCTION;
      case OP_INT_DISCARD: INTERP_TARGET(OP_INT_DISCARD)
         --intTop;
         NEXT_INSTRUCTION;

      case OP_CONST_INT: INTERP_TARGET(OP_CONST_INT)
         INT_PUSH(words[ip++]);
         NEXT_INSTRUCTION;
      case OP_CONST_FLOAT: INTERP_TARGET(OP_CONST_FLOAT)
         FLOAT_PUSH(floats[words[ip++]]);
         NEXT_INSTRUCTION;
      case OP_CONST_TAGGED: INTERP_TARGET(OP_CONST_TAGGED)
         if (gTaggedStringAdder)
         {
            SYNC_STACKS();
            tagLiteral(strings, argv ? functionStrings.size() : globalStrings.size(), words[ip]);
            words[ip - 1] = OP_CONST_TEXT;
         }
         [[fallthrough]];
      case OP_CONST_TEXT: INTERP_TARGET(OP_CONST_TEXT)
         gStringStack.setText(strings + words[ip++]);
         NEXT_INSTRUCTION;
      case OP_CONST_NAME: INTERP_TARGET(OP_CONST_NAME)
         gStringStack.setText(idents[words[ip++]]);
         NEXT_INSTRUCTION;

      case OP_CALL_UNBOUND: INTERP_TARGET(OP_CALL_UNBOUND)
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
         [[fallthrough]];
      }
      case OP_CALL_BOUND: INTERP_TARGET(OP_CALL_BOUND)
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
         const Arguments args = takeArguments(fnName);
         const uint32_t callArgc = args.argc;
         const char** const callArgv = args.argv;

         NamespaceEntry* entry = nullptr;
         SimObject* savedThis = gEvalState.thisObject;
         SimObject* target = nullptr;
         if (kind == CALL_FUNCTION)
            entry = boundCalls[operand];
         else if (kind == CALL_METHOD)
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
         else if (thisNamespace && thisNamespace->parent)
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
            if (entry->codeBlock && entry->functionOffset)
               result = entry->codeBlock->exec(entry->functionOffset, fnName, entry->ns, callArgc, callArgv, false,
                                               entry->packageName);
            // The callee's result normally is the current string already.
            if (result != gStringStack.currentText())
               gStringStack.setText(result);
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

      case OP_TEXT_KEEP: INTERP_TARGET(OP_TEXT_KEEP)
         gStringStack.keepText();
         NEXT_INSTRUCTION;
      case OP_TEXT_KEEP_WITH_CHAR: INTERP_TARGET(OP_TEXT_KEEP_WITH_CHAR)
         gStringStack.keepTextWith(static_cast<char>(words[ip++]));
         NEXT_INSTRUCTION;
      case OP_TEXT_KEEP_WITH_UNDERSCORE: INTERP_TARGET(OP_TEXT_KEEP_WITH_UNDERSCORE)
         gStringStack.keepTextWith('_');
         NEXT_INSTRUCTION;
      case OP_TEXT_KEEP_TERMINATED: INTERP_TARGET(OP_TEXT_KEEP_TERMINATED)
         gStringStack.keepTextWith(0);
         NEXT_INSTRUCTION;
      case OP_TEXT_JOIN: INTERP_TARGET(OP_TEXT_JOIN)
         gStringStack.joinText();
         NEXT_INSTRUCTION;
      case OP_TEXT_JOIN_TERMINATED: INTERP_TARGET(OP_TEXT_JOIN_TERMINATED)
         gStringStack.joinTextTerminated();
         NEXT_INSTRUCTION;
      case OP_TEXT_EQUAL: INTERP_TARGET(OP_TEXT_EQUAL)
         INT_PUSH(gStringStack.compareText() ? 1u : 0u);
         NEXT_INSTRUCTION;
      case OP_ARG_PUSH: INTERP_TARGET(OP_ARG_PUSH)
         gStringStack.pushArgument();
         NEXT_INSTRUCTION;
      case OP_ARGS_OPEN: INTERP_TARGET(OP_ARGS_OPEN)
         if (INTERP_UNLIKELY(!gStringStack.openArgumentFrame()))
         {
            // Too many nested argument lists: stop this call.
            gStringStack.unwindTo(entryFrameDepth, entryStartDepth, entryStart);
            intTop = entryIntTop;
            floatTop = entryFloatTop;
            goto leave;
         }
         NEXT_INSTRUCTION;

      case OP_BREAKPOINT: INTERP_TARGET(OP_BREAKPOINT)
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

      case OP_UNUSED_2: INTERP_TARGET(OP_UNUSED_2)
      case OP_UNUSED_3: INTERP_TARGET(OP_UNUSED_3)
      case OP_UNUSED_72: INTERP_TARGET(OP_UNUSED_72)
         NEXT_INSTRUCTION;

      default: INTERP_TARGET(OP_INVALID)
         // OP_INVALID and anything above it leave the call.
         goto leave;
      }
   }

leave:
#undef INT_AT
#undef FLOAT_AT
#undef INT_PUSH
#undef FLOAT_PUSH
#undef SYNC_STACKS
   // Compiled code leaves every stack as it found it; code from a damaged
   // file may not, and must not shift the stacks of the code that called it.
   gIntTop = entryIntTop;
   gFloatTop = entryFloatTop;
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
   if (previousBlock && previousBlock->name)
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

const CodeBlock::FunctionSites* CodeBlock::findFunctionSites(uint32_t ip)
{
   if (mLastFunctionSites < mFunctionSites.size() && mFunctionSites[mLastFunctionSites].ip == ip)
      return &mFunctionSites[mLastFunctionSites];
   auto it = std::lower_bound(mFunctionSites.begin(), mFunctionSites.end(), ip,
                              [](const FunctionSites& f, uint32_t at) { return f.ip < at; });
   if (it == mFunctionSites.end() || it->ip != ip)
      return nullptr;
   mLastFunctionSites = static_cast<uint32_t>(it - mFunctionSites.begin());
   return &*it;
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
