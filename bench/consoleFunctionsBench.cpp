// Micro-benchmarks of the word functions on long texts, called the way the
// interpreter calls engine commands (argument vector in, text result out).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleInternal.h"

namespace
{
std::string wordList(int64_t words)
{
   std::string text;
   for (int64_t i = 0; i < words; ++i)
   {
      if (i)
         text += ' ';
      text += "word" + std::to_string(i);
   }
   return text;
}

NamespaceEntry* command(const char* name)
{
   return ConsoleNamespace::global()->lookup(intern(name));
}

void BM_GetWordCount(benchmark::State& state)
{
   std::string text = wordList(state.range(0));
   NamespaceEntry* entry = command("getWordCount");
   const char* argv[] = {"getWordCount", text.c_str()};
   for (auto _ : state)
      benchmark::DoNotOptimize(entry->execute(2, argv, &gEvalState));
   state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_GetWordCount)->Arg(100)->Arg(10000);

// The middle word: the walk crosses half the text.
void BM_GetWordMiddle(benchmark::State& state)
{
   std::string text = wordList(state.range(0));
   std::string index = std::to_string(state.range(0) / 2);
   NamespaceEntry* entry = command("getWord");
   const char* argv[] = {"getWord", text.c_str(), index.c_str()};
   for (auto _ : state)
      benchmark::DoNotOptimize(entry->execute(3, argv, &gEvalState));
}
BENCHMARK(BM_GetWordMiddle)->Arg(100)->Arg(10000);

// Every word in turn, as a script loop over a list does.
void BM_GetWordLoop(benchmark::State& state)
{
   std::string text = wordList(state.range(0));
   std::vector<std::string> indexes;
   for (int64_t i = 0; i < state.range(0); ++i)
      indexes.push_back(std::to_string(i));
   NamespaceEntry* entry = command("getWord");
   for (auto _ : state)
      for (const std::string& index : indexes)
      {
         const char* argv[] = {"getWord", text.c_str(), index.c_str()};
         benchmark::DoNotOptimize(entry->execute(3, argv, &gEvalState));
      }
   state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_GetWordLoop)->Arg(100)->Arg(1000);

// Replacing the middle word copies the whole text into the result.
void BM_SetWordMiddle(benchmark::State& state)
{
   std::string text = wordList(state.range(0));
   std::string index = std::to_string(state.range(0) / 2);
   NamespaceEntry* entry = command("setWord");
   const char* argv[] = {"setWord", text.c_str(), index.c_str(), "replacement"};
   for (auto _ : state)
      benchmark::DoNotOptimize(entry->execute(4, argv, &gEvalState));
   state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SetWordMiddle)->Arg(100)->Arg(10000);

// Setting past the end pads with empty words.
void BM_SetWordPastEnd(benchmark::State& state)
{
   std::string text = wordList(state.range(0));
   std::string index = std::to_string(state.range(0) * 2);
   NamespaceEntry* entry = command("setWord");
   const char* argv[] = {"setWord", text.c_str(), index.c_str(), "x"};
   for (auto _ : state)
      benchmark::DoNotOptimize(entry->execute(4, argv, &gEvalState));
}
BENCHMARK(BM_SetWordPastEnd)->Arg(100)->Arg(10000);
} // namespace
