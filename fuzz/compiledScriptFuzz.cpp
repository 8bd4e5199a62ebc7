// Compiled script files (".dso") as exec finds them beside a script: the
// version word, the loader, the verifier that every unit passes before it
// first runs, and then a run: the top-level code defines its functions,
// creates objects and calls functions and methods, inside a sandbox that
// keeps only safe engine functions and classes and bounds the steps of a run
// (scriptSandbox.h). Only code whose jumps all go forward runs, so a loop in
// a file is no finding.
#include <cstdint>
#include <span>

#include "console/scriptExec.h"
#include "fuzzSupport.h"
#include "scriptSandbox.h"

namespace
{
/// Completed calls and created objects per run: with the longest input a
/// body runs some thousands of instructions, so a run stays short even when
/// every step runs the longest body.
constexpr uint32_t kStepBudget = 1000;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static const bool started = (FuzzSupport::startEngine(), ScriptSandbox::start(), true);
   (void)started;
   std::span<const uint8_t> file(data, size);
   // exec ignores a file of another version; so does this target.
   if (file.size() < 4 || file[0] != kCompiledScriptVersion || file[1] || file[2] || file[3])
      return 0;
   ScriptSandbox::beginRun(kStepBudget);
   ScriptSandbox::runCompiled(intern("fuzz/main.cs"), file.subspan(4));
   ScriptSandbox::endRun();
   return 0;
}
