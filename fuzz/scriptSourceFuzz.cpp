// Script source through the scanner, the parser and the code generator, as
// exec and eval take it from a file or a console line. Whatever compiles must
// load back through the compiled-file reader and pass the verifier, since
// exec runs every script through those two.
//
// Then the unit runs twice in the sandbox (scriptSandbox.h), once with its
// plain file instructions and once with fused ones: both runs must print
// the same lines, give the same result and leave the same global variables,
// since a fused instruction does exactly what its sequence does.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/scriptExec.h"
#include "fuzzSupport.h"
#include "scriptSandbox.h"

namespace
{
/// Completed calls and created objects per run (as in the dso target).
constexpr uint32_t kStepBudget = 1000;

/// What a run shows: its console lines, its result and the global
/// variables it leaves.
struct Outcome
{
   std::vector<std::string> lines;
   std::string result;
   std::vector<std::pair<std::string, std::string>> globals;
   bool operator==(const Outcome&) const = default;
};

Outcome* gOutcome = nullptr;

void captureLine(int level, const char* text)
{
   if (gOutcome)
      gOutcome->lines.push_back(std::to_string(level) + ":" + text);
}

Outcome runOnce(std::span<const uint8_t> unit, bool fused)
{
   Outcome outcome;
   CodeBlock::setInstructionFusion(fused);
   gOutcome = &outcome;
   ScriptSandbox::beginRun(kStepBudget);
   ScriptSandbox::runCompiled(intern("fuzz/main.cs"), unit, &outcome.result);
   for (VariableEntry* v : gEvalState.globalVars.entries())
      outcome.globals.emplace_back(v->name, v->getStringValue());
   std::sort(outcome.globals.begin(), outcome.globals.end());
   ScriptSandbox::endRun();
   gOutcome = nullptr;
   CodeBlock::setInstructionFusion(true);
   return outcome;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static const bool started =
      (FuzzSupport::startEngine(), ScriptSandbox::start(), Con::addOutputListener(captureLine), true);
   (void)started;
   // A source file is read whole and handed on as zero-terminated text.
   std::string text(reinterpret_cast<const char*>(data), size);
   std::vector<uint8_t> compiled;
   if (!CodeBlock::compileToBytes(intern("fuzz/main.cs"), text.c_str(), compiled))
      return 0;

   if (compiled.size() < 4 || compiled[0] != kCompiledScriptVersion || compiled[1] || compiled[2] || compiled[3])
      FuzzSupport::fail("compiled file without its version word");
   CodeBlock* block = new CodeBlock;
   if (!block->read(intern("fuzz/main.cs"), std::span<const uint8_t>(compiled).subspan(4)))
      FuzzSupport::fail("the loader refused what the compiler wrote");
   if (!block->verify())
      FuzzSupport::fail("the verifier refused what the compiler wrote");
   delete block;

   const std::span<const uint8_t> unit = std::span<const uint8_t>(compiled).subspan(4);
   const Outcome plain = runOnce(unit, false);
   const Outcome fused = runOnce(unit, true);
   if (!(plain == fused))
      FuzzSupport::fail("fused and plain instructions gave different runs");
   return 0;
}
