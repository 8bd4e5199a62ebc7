/*
 * Reads vector arguments for ArgReader, writes command results into the return buffer, turns
 * objects into id text and passes argv arrays on to scripts. Both ArgReader::read overloads go
 * through readVector. It reads one number per argument when that path applies, and otherwise hands
 * one blank-separated text to readVectorText. Each path zeroes the output first and calls
 * reportCount when too few numbers are given.
 */
#include "console/consoleBinding.h"

#include <algorithm>
#include <cstring>

namespace Con
{
namespace
{
bool isWordBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void reportCount(const char* message, int level)
{
   // Through the formatting output functions, which indent while tracing.
   const char* text = message ? message : "";
   if (level == LevelError)
      error("%s", text);
   else if (level == LevelWarning)
      warn("%s", text);
   else
      print("%s", text);
}

template <class T>
int readVectorText(const char* text, std::span<T> out, size_t minimum, const char* message, int level)
{
   std::fill(out.begin(), out.end(), T{});
   const size_t words = static_cast<size_t>(wordCount(text ? text : ""));
   // The words == 0 test also fails when minimum is 0, so an empty or absent argument always
   // reports and returns 0.
   if (words < minimum || words == 0)
   {
      reportCount(message, level);
      return 0;
   }
   if constexpr (std::is_same_v<T, float>)
      scanFloats(text, out.data(), static_cast<int>(out.size()));
   else
      scanInts(text, out.data(), static_cast<int>(out.size()));
   // Extra words are scanned into nothing and not counted: "1 2 3" read into two floats returns 2.
   return static_cast<int>(std::min(words, out.size()));
}

template <class T>
int readVector(const ArgReader& args, int index, std::span<T> out, size_t minimum, const char* message, int level,
               bool separate)
{
   const int remaining = args.count() - index;
   // This path needs at least two remaining arguments, all fitting in out, with the first a single
   // word. For example, the arguments "3" and "4" fill a span of 2, while the single argument "3
   // 4" takes the text path.
   if (separate && remaining >= 2 && static_cast<size_t>(remaining) <= out.size() &&
       wordCount(args.text(index)) == 1)
   {
      const size_t given = static_cast<size_t>(remaining);
      std::fill(out.begin(), out.end(), T{});
      if (given < minimum)
      {
         reportCount(message, level);
         return 0;
      }
      // Each argument is converted on its own, so a multi-word argument after the first
      // contributes only what getInt or getFloat makes of its whole text.
      for (size_t i = 0; i < given; ++i)
      {
         if constexpr (std::is_same_v<T, float>)
            out[i] = args.getFloat(index + static_cast<int>(i));
         else
            out[i] = args.getInt(index + static_cast<int>(i));
      }
      return static_cast<int>(given);
   }
   // An absent index passes nullptr, which readVectorText reads as empty text and reports.
   return readVectorText(args.has(index) ? args.text(index) : nullptr, out, minimum, message, level);
}
} // namespace

int wordCount(std::string_view text)
{
   int count = 0;
   bool inWord = false;
   for (char c : text)
   {
      const bool blank = isWordBlank(c);
      // A word is counted at each change from blank to non-blank, so " a  b\t" gives 2.
      if (!blank && !inWord)
         ++count;
      inWord = !blank;
   }
   return count;
}

int ArgReader::read(int index, std::span<float> out, size_t minimum, const char* message, int level,
                    bool separate) const
{
   return readVector(*this, index, out, minimum, message, level, separate);
}

int ArgReader::read(int index, std::span<int32_t> out, size_t minimum, const char* message, int level,
                    bool separate) const
{
   return readVector(*this, index, out, minimum, message, level, separate);
}

void ArgReader::reportMissingObject(const char* format, const char* argument) const
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
   print(format, commandName(), argument);
#pragma GCC diagnostic pop
}

char* textResult(std::string_view text)
{
   // The text may itself lie in the return buffer (a part of an argument).
   char* out = returnBuffer(text.size() + 1);
   if (!text.empty())
      std::memmove(out, text.data(), text.size());
   out[text.size()] = 0;
   return out;
}

const char* intResult(int32_t value) { return typedResult<TypeS32>(value); }

const char* floatResult(double value)
{
   // The float type's "%g", kept at double precision like a float command's result.
   char* out = returnBuffer(32);
   StrConvert::formatFloat(out, value);
   return out;
}

ScriptArg::ScriptArg(const SimObject* object) : mText(mBuffer)
{
   // No object gives the text "0".
   StrConvert::formatInt(mBuffer, object ? static_cast<int32_t>(object->getId()) : 0);
}

void ScriptArg::copy(const char* text)
{
   // Text is cut to 127 characters so the buffer always ends in a terminator.
   const size_t length = std::min(std::strlen(text), sizeof(mBuffer) - 1);
   std::memcpy(mBuffer, text, length);
   mBuffer[length] = 0;
}

namespace detail
{
bool callMethodTexts(SimObject* object, std::span<const char*> argv)
{
   if (!object)
      return false;
   // The guard follows the object through the script call, so a handler that deletes it makes the
   // result false.
   SimObjectPtr<SimObject> guard(object);
   execute(object, static_cast<int>(argv.size()), argv.data());
   return bool(guard);
}

const char* callFunctionTexts(std::span<const char*> argv)
{
   return execute(static_cast<int>(argv.size()), argv.data());
}
} // namespace detail
} // namespace Con
