// Number to text, the interpreter's most frequent conversion: the engine's
// formatters against the C runtime's snprintf and against to_chars.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <random>
#include <vector>

#include "core/strConvert.h"

namespace
{
// The mask makes the index wrap without a division: i = 4097 gives index 1.
constexpr size_t kValues = 4096; // a power of two, masked below

std::vector<double> smallIntegers()
{
   std::mt19937_64 rng(1);
   std::vector<double> values(kValues);
   // Integers from −1,000,000 to 999,999, stored as doubles.
   for (double& v : values)
      v = static_cast<double>(static_cast<int64_t>(rng() % 2000000) - 1000000);
   return values;
}

std::vector<double> largeIntegers()
{
   std::mt19937_64 rng(2);
   std::vector<double> values(kValues);
   for (double& v : values)
      v = static_cast<double>(1000000 + rng() % (2147483648ull - 1000000));
   return values;
}

std::vector<double> fractions()
{
   std::mt19937_64 rng(3);
   std::vector<double> values(kValues);
   for (size_t i = 0; i < kValues; ++i)
   {
      // k lies in [−100000, 100000], and the index mod 4 picks the divisor: k = 1 at index 3 gives
      // 0.333….
      const double k = static_cast<double>(static_cast<int64_t>(rng() % 200001) - 100000);
      // script-like values: k/10, k/100, k/8 and quotients such as 1/3
      switch (i % 4)
      {
      case 0: values[i] = k / 10.0; break;
      case 1: values[i] = k / 100.0; break;
      case 2: values[i] = k / 8.0; break;
      default: values[i] = k / 3.0; break;
      }
   }
   return values;
}

std::vector<int32_t> integers()
{
   std::mt19937 rng(4);
   std::vector<int32_t> values(kValues);
   for (int32_t& v : values)
   {
      const uint32_t r = rng();
      // Shifting by r's own low five bits spreads the digit counts: when the low bits are 31 only
      // the top bit survives as 0 or 1, and when they are 0 the whole value is kept, negative if
      // the top bit is set.
      v = static_cast<int32_t>(r >> (r & 31));
   }
   return values;
}

// The value generator is a template parameter, so each data set registers as a separate benchmark
// below.
template <std::vector<double> (*Make)()>
void BM_FormatFloat(benchmark::State& state)
{
   const std::vector<double> values = Make();
   char text[32];
   size_t i = 0;
   for (auto _ : state)
   {
      benchmark::DoNotOptimize(StrConvert::formatFloat(text, values[i++ & (kValues - 1)]));
      // Keeps the writes into text from being dropped, since only the return value goes through
      // DoNotOptimize.
      benchmark::ClobberMemory();
   }
}

template <std::vector<double> (*Make)()>
void BM_SnprintfFloat(benchmark::State& state)
{
   const std::vector<double> values = Make();
   char text[32];
   size_t i = 0;
   for (auto _ : state)
   {
      // %g prints six significant digits, the same precision that to_chars is given in
      // BM_ToCharsFloat.
      benchmark::DoNotOptimize(std::snprintf(text, sizeof(text), "%g", values[i++ & (kValues - 1)]));
      benchmark::ClobberMemory();
   }
}

template <std::vector<double> (*Make)()>
void BM_ToCharsFloat(benchmark::State& state)
{
   const std::vector<double> values = Make();
   char text[32];
   size_t i = 0;
   for (auto _ : state)
   {
      // to_chars writes no terminating zero, and only its end pointer is kept.
      benchmark::DoNotOptimize(
         std::to_chars(text, text + 31, values[i++ & (kValues - 1)], std::chars_format::general, 6).ptr);
      benchmark::ClobberMemory();
   }
}

void BM_FormatInt(benchmark::State& state)
{
   const std::vector<int32_t> values = integers();
   // Sixteen bytes hold the longest int32 text, −2147483648: 11 characters plus the terminator.
   char text[16];
   size_t i = 0;
   for (auto _ : state)
   {
      benchmark::DoNotOptimize(StrConvert::formatInt(text, values[i++ & (kValues - 1)]));
      benchmark::ClobberMemory();
   }
}

void BM_SnprintfInt(benchmark::State& state)
{
   const std::vector<int32_t> values = integers();
   char text[16];
   size_t i = 0;
   for (auto _ : state)
   {
      benchmark::DoNotOptimize(std::snprintf(text, sizeof(text), "%d", values[i++ & (kValues - 1)]));
      benchmark::ClobberMemory();
   }
}
} // namespace

// Name replaces the template-derived name, pairing each formatter with its data set.
BENCHMARK(BM_FormatFloat<smallIntegers>)->Name("FormatFloat/integersBelow1e6");
BENCHMARK(BM_SnprintfFloat<smallIntegers>)->Name("Snprintf%g/integersBelow1e6");
BENCHMARK(BM_FormatFloat<largeIntegers>)->Name("FormatFloat/integers1e6To2e31");
BENCHMARK(BM_SnprintfFloat<largeIntegers>)->Name("Snprintf%g/integers1e6To2e31");
BENCHMARK(BM_ToCharsFloat<largeIntegers>)->Name("ToChars/integers1e6To2e31");
BENCHMARK(BM_FormatFloat<fractions>)->Name("FormatFloat/fractions");
BENCHMARK(BM_SnprintfFloat<fractions>)->Name("Snprintf%g/fractions");
BENCHMARK(BM_ToCharsFloat<fractions>)->Name("ToChars/fractions");
BENCHMARK(BM_FormatInt)->Name("FormatInt/int32");
BENCHMARK(BM_SnprintfInt)->Name("Snprintf%d/int32");
