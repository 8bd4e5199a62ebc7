// The text functions of the script library: comparison, search, trimming
// and cutting, tags and escapes, the tokenizer, and the word, field and
// record functions. Results are a tail of the argument where possible, else
// built in the console's return buffer.
#include "console/consoleStringFunctions.h"

#include <array>
#include <cstring>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "console/consoleInternal.h"
#include "core/strConvert.h"

// ---- units ------------------------------------------------------------------------------

namespace StringUnits
{
namespace
{
class DelimiterSet
{
public:
   explicit DelimiterSet(std::string_view delimiters)
   {
      for (char c : delimiters)
         mTable[static_cast<unsigned char>(c)] = true;
   }
   bool contains(char c) const { return mTable[static_cast<unsigned char>(c)]; }

   /// Position of the first delimiter at or after pos, or the text's size.
   size_t next(std::string_view text, size_t pos) const
   {
      while (pos < text.size() && !contains(text[pos]))
         ++pos;
      return pos;
   }

private:
   std::array<bool, 256> mTable{};
};

struct Location
{
   bool found = false;
   size_t start = 0;
   size_t end = 0;
   /// Delimiters crossed before the text ran out (when not found).
   size_t crossed = 0;
};

/// Walks past `index` units: each step needs text left and a delimiter
/// ending the unit.
Location locate(std::string_view text, int32_t index, const DelimiterSet& set)
{
   Location at;
   size_t pos = 0;
   for (int32_t i = 0; i < index; ++i)
   {
      if (pos >= text.size())
         return at;
      size_t delimiter = set.next(text, pos);
      if (delimiter >= text.size())
         return at;
      pos = delimiter + 1;
      ++at.crossed;
   }
   at.found = true;
   at.start = pos;
   at.end = set.next(text, pos);
   return at;
}
} // namespace

void Assembly::writeTo(char* out) const
{
   // memmove: pieces may come from text that already sits in the output.
   // An empty piece may have no data pointer, which memmove must not get.
   auto put = [&out](std::string_view piece) {
      if (!piece.empty())
         std::memmove(out, piece.data(), piece.size());
      out += piece.size();
   };
   put(head);
   std::memset(out, padChar, padding);
   out += padding;
   put(insert);
   put(tail);
}

std::string Assembly::toString() const
{
   std::string text(size(), '\0');
   if (!text.empty())
      writeTo(text.data());
   return text;
}

std::string_view getUnit(std::string_view text, int32_t index, std::string_view delimiters)
{
   if (index < 0)
      return {};
   Location at = locate(text, index, DelimiterSet(delimiters));
   if (!at.found)
      return {};
   return text.substr(at.start, at.end - at.start);
}

std::string_view getUnits(std::string_view text, int32_t first, int32_t last, std::string_view delimiters)
{
   if (first < 0 || last < first)
      return {};
   DelimiterSet set(delimiters);
   Location at = locate(text, first, set);
   if (!at.found)
      return {};
   size_t pos = at.start;
   for (int32_t unit = first;; ++unit)
   {
      size_t end = set.next(text, pos);
      if (unit == last || end >= text.size())
         return text.substr(at.start, end - at.start);
      pos = end + 1;
   }
}

Assembly setUnit(std::string_view text, int32_t index, std::string_view replacement, std::string_view delimiters)
{
   Assembly result;
   if (index < 0)
   {
      result.head = text;
      return result;
   }
   Location at = locate(text, index, DelimiterSet(delimiters));
   result.insert = replacement;
   if (!at.found)
   {
      result.head = text;
      result.padding = static_cast<size_t>(index) - at.crossed;
      result.padChar = delimiters.empty() ? ' ' : delimiters[0];
      return result;
   }
   result.head = text.substr(0, at.start);
   result.tail = text.substr(at.end);
   return result;
}

Assembly removeUnit(std::string_view text, int32_t index, std::string_view delimiters)
{
   Assembly result;
   Location at = index < 0 ? Location{} : locate(text, index, DelimiterSet(delimiters));
   if (!at.found)
   {
      result.head = text;
      return result;
   }
   if (at.end < text.size())
   {
      // A delimiter follows: it goes with the unit.
      result.head = text.substr(0, at.start);
      result.tail = text.substr(at.end + 1);
   }
   else
   {
      // The last unit takes the delimiter before it.
      result.head = text.substr(0, at.start > 0 ? at.start - 1 : 0);
   }
   return result;
}

uint32_t getUnitCount(std::string_view text, std::string_view delimiters)
{
   if (text.empty())
      return 0;
   DelimiterSet set(delimiters);
   uint32_t count = 0;
   for (char c : text)
      if (set.contains(c))
         ++count;
   if (!set.contains(text.back()))
      ++count;
   return count;
}
} // namespace StringUnits

// ---- helpers ------------------------------------------------------------------------------

namespace
{

/// Hands back a piece of an argument: the argument's own storage when the
/// piece runs to its end, else a copy.
const char* returnPiece(const char* argument, std::string_view piece)
{
   if (piece.empty())
      return "";
   if (piece.data() + piece.size() == argument + std::strlen(argument))
      return piece.data();
   return Con::textResult(piece);
}

const char* returnAssembly(const char* argument, const StringUnits::Assembly& result)
{
   if (result.padding == 0 && result.insert.empty())
   {
      if (result.head.empty())
         return returnPiece(argument, result.tail);
      if (result.tail.empty())
         return result.head.size() == std::strlen(argument) ? argument : Con::textResult(result.head);
   }
   size_t size = result.size();
   char* out = Con::returnBuffer(size + 1);
   result.writeTo(out);
   out[size] = 0;
   return out;
}

/// Blank, tab and newline; a carriage return is not trimmed.
bool isTrimSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

int32_t sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

/// First occurrence of find at or after start; -1 when absent.
int32_t findFrom(std::string_view text, std::string_view find, int32_t start)
{
   if (start < 0 || static_cast<size_t>(start) > text.size())
      return -1;
   size_t at = text.find(find, static_cast<size_t>(start));
   return at == std::string_view::npos ? -1 : static_cast<int32_t>(at);
}

constexpr char kTagByte = 1;
} // namespace

// ---- comparison and search ----------------------------------------------------------------

// strcmp(string one, string two)
ConsoleFunction(strcmp, int32_t, 3, 3, "")
{
   return sign(std::strcmp(argv[1], argv[2]));
}

// stricmp(string one, string two)
ConsoleFunction(stricmp, int32_t, 3, 3, "")
{
   for (const char *a = argv[1], *b = argv[2];; ++a, ++b)
   {
      unsigned char ca = static_cast<unsigned char>(lowerAscii(*a));
      unsigned char cb = static_cast<unsigned char>(lowerAscii(*b));
      if (ca != cb || !ca)
         return sign(static_cast<int>(ca) - static_cast<int>(cb));
   }
}

// strlen(string)
ConsoleFunction(strlen, int32_t, 2, 2, "")
{
   return static_cast<int32_t>(std::strlen(argv[1]));
}

// strstr(string, find)
ConsoleFunction(strstr, int32_t, 3, 3, "")
{
   return findFrom(argv[1], argv[2], 0);
}

// strpos(string, find [, start])
ConsoleFunction(strpos, int32_t, 3, 4, "")
{
   return findFrom(argv[1], argv[2], argc > 3 ? StrConvert::toInt(argv[3]) : 0);
}

// strchr(string, char)
ConsoleFunction(strchr, const char*, 3, 3, "")
{
   const char* at = std::strchr(argv[1], argv[2][0]);
   return at ? at : "";
}

// ---- trimming and case ----------------------------------------------------------------------

// ltrim(string)
ConsoleFunction(ltrim, const char*, 2, 2, "")
{
   const char* s = argv[1];
   while (isTrimSpace(*s))
      ++s;
   return s;
}

// rtrim(string)
ConsoleFunction(rtrim, const char*, 2, 2, "")
{
   std::string_view s = argv[1];
   size_t end = s.size();
   while (end > 0 && isTrimSpace(s[end - 1]))
      --end;
   return end == s.size() ? argv[1] : Con::textResult(s.substr(0, end));
}

// trim(string)
ConsoleFunction(trim, const char*, 2, 2, "")
{
   std::string_view s = argv[1];
   size_t start = 0, end = s.size();
   while (start < end && isTrimSpace(s[start]))
      ++start;
   while (end > start && isTrimSpace(s[end - 1]))
      --end;
   return returnPiece(argv[1], s.substr(start, end - start));
}

// stripChars(string, chars)
ConsoleFunction(stripChars, const char*, 3, 3, "")
{
   std::string_view s = argv[1];
   const char* strip = argv[2];
   char* out = Con::returnBuffer(s.size() + 1);
   size_t n = 0;
   for (char c : s)
      if (!std::strchr(strip, c))
         out[n++] = c;
   out[n] = 0;
   return out;
}

// strlwr(string)
ConsoleFunction(strlwr, const char*, 2, 2, "")
{
   std::string_view s = argv[1];
   char* out = Con::returnBuffer(s.size() + 1);
   for (size_t i = 0; i < s.size(); ++i)
      out[i] = lowerAscii(s[i]);
   out[s.size()] = 0;
   return out;
}

// strupr(string)
ConsoleFunction(strupr, const char*, 2, 2, "")
{
   std::string_view s = argv[1];
   char* out = Con::returnBuffer(s.size() + 1);
   for (size_t i = 0; i < s.size(); ++i)
      out[i] = upperAscii(s[i]);
   out[s.size()] = 0;
   return out;
}

// stripTrailingSpaces(string)
ConsoleFunction(stripTrailingSpaces, const char*, 2, 2, "")
{
   std::string_view s = argv[1];
   size_t end = s.size();
   while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '_'))
      --end;
   return end == s.size() ? argv[1] : Con::textResult(s.substr(0, end));
}

// ---- cutting and replacing -------------------------------------------------------------------

// strreplace(source, from, to)
ConsoleFunction(strreplace, const char*, 4, 4, "")
{
   std::string_view s = argv[1], from = argv[2], to = argv[3];
   if (from.empty())
      return argv[1];
   size_t count = 0;
   for (size_t at = s.find(from); at != std::string_view::npos; at = s.find(from, at + from.size()))
      ++count;
   if (count == 0)
      return argv[1];
   size_t size = s.size() - count * from.size() + count * to.size();
   char* out = Con::returnBuffer(size + 1);
   size_t n = 0, pos = 0;
   for (size_t at = s.find(from); at != std::string_view::npos; at = s.find(from, pos))
   {
      std::memmove(out + n, s.data() + pos, at - pos);
      n += at - pos;
      std::memmove(out + n, to.data(), to.size());
      n += to.size();
      pos = at + from.size();
   }
   std::memmove(out + n, s.data() + pos, s.size() - pos);
   out[size] = 0;
   return out;
}

// getSubStr(string, start, numChars)
ConsoleFunction(getSubStr, const char*, 4, 4, "")
{
   std::string_view s = argv[1];
   int32_t start = StrConvert::toInt(argv[2]);
   int32_t count = StrConvert::toInt(argv[3]);
   if (start < 0 || count < 0)
   {
      Con::error(Con::TypeScript,
                 "getSubStr(...): error, starting position and desired length must be >= 0: (%d, %d)", start, count);
      return "";
   }
   if (static_cast<size_t>(start) > s.size())
      return "";
   return returnPiece(argv[1], s.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

// firstWord(string)
ConsoleFunction(firstWord, const char*, 2, 2, "")
{
   std::string_view s = argv[1];
   size_t blank = s.find(' ');
   return blank == std::string_view::npos ? argv[1] : Con::textResult(s.substr(0, blank));
}

// restWords(string)
ConsoleFunction(restWords, const char*, 2, 2, "")
{
   const char* blank = std::strchr(argv[1], ' ');
   return blank ? blank + 1 : "";
}

// ---- tags and escapes -------------------------------------------------------------------------

// detag(textTagString)
ConsoleFunction(detag, const char*, 2, 2, "")
{
   if (argv[1][0] != kTagByte)
      return argv[1];
   const char* blank = std::strchr(argv[1], ' ');
   return blank ? blank + 1 : "";
}

// getTag(textTagString)
ConsoleFunction(getTag, const char*, 2, 2, "")
{
   if (argv[1][0] != kTagByte)
      return argv[1];
   const char* tag = argv[1] + 1;
   const char* blank = std::strchr(tag, ' ');
   return blank ? Con::textResult(std::string_view(tag, static_cast<size_t>(blank - tag))) : tag;
}

// expandEscape(text)
ConsoleFunction(expandEscape, const char*, 2, 2, "")
{
   size_t length = std::strlen(argv[1]);
   char* out = Con::returnBuffer(length * 4 + 1);
   expandEscape(out, argv[1]);
   return out;
}

// collapseEscape(text)
ConsoleFunction(collapseEscape, const char*, 2, 2, "")
{
   char* out = Con::textResult(argv[1]);
   collapseEscape(out);
   return out;
}

// ---- the tokenizer ------------------------------------------------------------------------------

// NextToken(string, varName, delims): assigns the next token to the local (in
// a function) or global variable and returns the text after it. The argument
// itself is left intact: the token is copied into the variable, and the
// result is a tail of the argument, so a loop still copies no text.
// NextToken(string, varName, delims)
ConsoleFunction(NextToken, const char*, 4, 4, "")
{
   const char* s = argv[1];
   const char* delims = argv[3];
   auto isDelim = [delims](char c) { return c != 0 && std::strchr(delims, c) != nullptr; };

   while (isDelim(*s))
      ++s;
   const char* end = s;
   while (*end && !isDelim(*end))
      ++end;
   std::string token(s, static_cast<size_t>(end - s));
   if (gEvalState.topFrame())
      Con::setLocalVar(argv[2], token.c_str());
   else
      Con::setVar(argv[2], token.c_str());

   while (isDelim(*end))
      ++end;
   return end;
}

// ---- words, fields and records ----------------------------------------------------------------------

namespace
{
const char* unitGet(const char** argv, std::string_view delimiters)
{
   return returnPiece(argv[1], StringUnits::getUnit(argv[1], StrConvert::toInt(argv[2]), delimiters));
}

const char* unitGetRange(int argc, const char** argv, std::string_view delimiters)
{
   int32_t last = argc > 3 ? StrConvert::toInt(argv[3]) : 1000000;
   return returnPiece(argv[1], StringUnits::getUnits(argv[1], StrConvert::toInt(argv[2]), last, delimiters));
}

const char* unitSet(const char** argv, std::string_view delimiters)
{
   return returnAssembly(argv[1], StringUnits::setUnit(argv[1], StrConvert::toInt(argv[2]), argv[3], delimiters));
}

const char* unitRemove(const char** argv, std::string_view delimiters)
{
   return returnAssembly(argv[1], StringUnits::removeUnit(argv[1], StrConvert::toInt(argv[2]), delimiters));
}

int32_t unitCount(const char** argv, std::string_view delimiters)
{
   return static_cast<int32_t>(StringUnits::getUnitCount(argv[1], delimiters));
}
} // namespace

// getWord(text, index), getWords(text, first [, last]), setWord(text, index, replacement),
// removeWord(text, index), getWordCount(text); the same for Field.
#define UNIT_FUNCTIONS(Unit, delimiters)                                    \
   ConsoleFunction(get##Unit, const char*, 3, 3, "")                        \
   {                                                                        \
      return unitGet(argv, delimiters);                                     \
   }                                                                        \
   ConsoleFunction(get##Unit##s, const char*, 3, 4, "")                     \
   {                                                                        \
      return unitGetRange(argc, argv, delimiters);                          \
   }                                                                        \
   ConsoleFunction(set##Unit, const char*, 4, 4, "")                        \
   {                                                                        \
      return unitSet(argv, delimiters);                                     \
   }                                                                        \
   ConsoleFunction(remove##Unit, const char*, 3, 3, "")                     \
   {                                                                        \
      return unitRemove(argv, delimiters);                                  \
   }                                                                        \
   ConsoleFunction(get##Unit##Count, int32_t, 2, 2, "")                     \
   {                                                                        \
      return unitCount(argv, delimiters);                                   \
   }

UNIT_FUNCTIONS(Word, StringUnits::kWordDelimiters)
UNIT_FUNCTIONS(Field, StringUnits::kFieldDelimiters)
UNIT_FUNCTIONS(Record, StringUnits::kRecordDelimiters)

#undef UNIT_FUNCTIONS
