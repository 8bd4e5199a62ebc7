// Compiled script files (".dso") as exec finds them beside a script: the
// version word, the loader, the verifier that every unit passes before it
// first runs, and then a run of the top-level code. The run skips function
// declarations, calls and object creation, and only code whose jumps all go
// forward runs, so every run ends: a loop in a file is no finding.
#include <algorithm>
#include <cstdint>
#include <span>

#include "console/codeBlock.h"
#include "console/opcodes.h"
#include "console/scriptExec.h"
#include "fuzzSupport.h"

namespace
{
/// Whether every jump of verified top-level code goes forward. Function
/// bodies are stepped over: with calls off they never run, and the verifier
/// keeps every jump inside its own body. A failed object registration jumps
/// to the failure target of the last object statement begun, so each such
/// target must also lie past every registration.
bool jumpsOnlyForward(const CodeBlock& block, const std::vector<uint32_t>& code)
{
   uint32_t firstFailTarget = UINT32_MAX;
   uint32_t lastRegistration = 0;
   uint32_t ip = 0;
   while (ip < code.size())
   {
      uint32_t op = code[ip];
      if (op == OP_BREAKPOINT)
      {
         uint32_t line = 0;
         if (!block.findBreakLine(ip, line, op))
            return false;
      }
      if (op == OP_DEFINE_FUNCTION)
      {
         ip = code[ip + 5];
         continue;
      }
      uint32_t size = opcodeSize(op);
      uint32_t target = UINT32_MAX;
      if (op == OP_OBJECT_BEGIN)
      {
         target = code[ip + 3];
         firstFailTarget = std::min(firstFailTarget, target);
      }
      else if (op == OP_OBJECT_REGISTER)
         lastRegistration = ip;
      else if (op >= OP_JUMP_IF_FLOAT_ZERO && op <= OP_JUMP)
         target = code[ip + 1];
      if (target <= ip)
         return false;
      ip += size;
   }
   return firstFailTarget > lastRegistration;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startEngine();
   std::span<const uint8_t> file(data, size);
   // exec ignores a file of another version; so does this target.
   if (file.size() < 4 || file[0] != kCompiledScriptVersion || file[1] || file[2] || file[3])
      return 0;

   CodeBlock* block = new CodeBlock;
   if (!block->read(intern("fuzz/main.cs"), file.subspan(4)))
   {
      delete block;
      return 0;
   }
   // The file's instructions: verify fuses sequences in memory, and fused
   // instructions are not for this walk.
   const std::vector<uint32_t> fileCode = block->code;
   if (!block->verify() || !jumpsOnlyForward(*block, fileCode))
   {
      delete block;
      return 0;
   }
   // exec holds the only reference and frees the unit when it returns.
   block->exec(0, block->name, nullptr, 0, nullptr, true, nullptr);
   return 0;
}
