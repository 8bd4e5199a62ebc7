// Benchmarks run with the console started, as engine code expects.
#include <benchmark/benchmark.h>

#include "console/console.h"

int main(int argc, char** argv)
{
   Con::init();
   benchmark::Initialize(&argc, argv);
   if (benchmark::ReportUnrecognizedArguments(argc, argv))
      return 1;
   benchmark::RunSpecifiedBenchmarks();
   benchmark::Shutdown();
   Con::shutdown();
   return 0;
}
