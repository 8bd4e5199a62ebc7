// Micro-benchmarks of the console's hot paths: interning names, global
// variable access and namespace lookups.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleInternal.h"

namespace
{
// Does nothing, so BM_NamespaceLookup times only finding the entry.
void nothing(SimObject*, int, const char**) {}

// Interns the 1,000 names before timing, so every timed call finds an existing name; the modulo
// cycles through indexes 0 to 999.
void BM_InternExisting(benchmark::State& state)
{
   std::vector<std::string> names;
   for (int i = 0; i < 1000; ++i)
      names.push_back("benchName" + std::to_string(i));
   for (const std::string& n : names)
      intern(n);
   size_t i = 0;
   for (auto _ : state)
      benchmark::DoNotOptimize(intern(names[i++ % names.size()]));
}
BENCHMARK(BM_InternExisting);

void BM_GlobalVariableSetGet(benchmark::State& state)
{
   InternedString name = intern("$benchVariable");
   // Adds the global once before the loop; reading entry->intValue afterwards keeps the loop's
   // increments observable.
   VariableEntry* entry = gEvalState.globalVars.add(name);
   for (auto _ : state)
   {
      gEvalState.setCurVarName(name);
      gEvalState.setIntVariable(gEvalState.getIntVariable() + 1);
   }
   benchmark::DoNotOptimize(entry->intValue);
}
BENCHMARK(BM_GlobalVariableSetGet);

void BM_NamespaceLookup(benchmark::State& state)
{
   // Registers 500 global commands up front; the timed loop looks them up in turn and wraps after
   // the 500th.
   std::vector<InternedString> names;
   for (int i = 0; i < 500; ++i)
   {
      names.push_back(intern("benchFunction" + std::to_string(i)));
      ConsoleNamespace::global()->addCommand(names.back(), nothing, "", 0, 0);
   }
   size_t i = 0;
   for (auto _ : state)
      benchmark::DoNotOptimize(ConsoleNamespace::global()->lookup(names[i++ % names.size()]));
}
BENCHMARK(BM_NamespaceLookup);
} // namespace
