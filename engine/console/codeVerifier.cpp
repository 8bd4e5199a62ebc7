// Verification of compiled code: every instruction, operand, jump target and
// table reference is checked once before a unit first runs, so code from a
// damaged or hostile compiled file is refused instead of being run. It also
// maps each variable site to a slot (and a function's locals to indexes into
// the running call's entries), then hands the unit to instruction fusion.
#include <algorithm>
#include <vector>

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/opcodes.h"
#include "core/stringTable.h"

namespace
{
/// Index of a local name in a body's list, added when new.
uint32_t localIndex(std::vector<InternedString>& locals, InternedString name)
{
   for (uint32_t i = 0; i < locals.size(); ++i)
      if (locals[i] == name)
         return i;
   locals.push_back(name);
   return static_cast<uint32_t>(locals.size() - 1);
}
} // namespace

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
   std::vector<FunctionInfo> functions;
   std::vector<uint32_t> paramLocals;
   // Local names of the body being checked, by local index.
   std::vector<InternedString> locals;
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
         // Parameters take the first locals; a repeated name shares one. A
         // parameter naming a global variable ("$g") is set in the global
         // table and takes no local.
         functions.push_back({ip + 1, 0, static_cast<uint32_t>(paramLocals.size()), false});
         locals.clear();
         for (uint32_t i = 0; i < argc && !problem; ++i)
         {
            InternedString paramName = identTable[code[ip + 7 + i]];
            const bool global = paramName[0] == '$';
            paramLocals.push_back(global ? kNoLocal : localIndex(locals, paramName));
            functions.back().globalParams = functions.back().globalParams || global;
         }
         functions.back().localCount = static_cast<uint32_t>(locals.size());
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
            // Each variable site gets a slot; a local of a function body
            // also gets the index of its entry in the running call.
            InternedString varName = identTable[code[ip + 1]];
            const bool local = inBody && varName[0] != '$';
            slots.push_back(VariableSlot{varName, local ? localIndex(locals, varName) : kNoLocal});
            if (local)
               functions.back().localCount = static_cast<uint32_t>(locals.size());
            code[ip + 1] = static_cast<uint32_t>(slots.size() - 1);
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
   mFunctions = std::move(functions);
   mParamLocals = std::move(paramLocals);
   mVerified = true;
   fuseInstructions();
   return true;
}

const CodeBlock::FunctionInfo* CodeBlock::findFunction(uint32_t ip)
{
   if (mLastFunction < mFunctions.size() && mFunctions[mLastFunction].ip == ip)
      return &mFunctions[mLastFunction];
   auto it = std::lower_bound(mFunctions.begin(), mFunctions.end(), ip,
                              [](const FunctionInfo& f, uint32_t at) { return f.ip < at; });
   if (it == mFunctions.end() || it->ip != ip)
      return nullptr;
   mLastFunction = static_cast<uint32_t>(it - mFunctions.begin());
   return &*it;
}

