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
      // Characters index the table as unsigned char, so bytes above 127 land in the upper half
      // instead of at a negative index.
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
   // Value-initialised, so every character not in the set tests false.
   std::array<bool, 256> mTable{};
};

// When found, the unit occupies [start, end), where end is the delimiter after it or the text's
// size.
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
   // For "a b c" with a blank delimiter and index 2, the steps stop at delimiters 1 and 3, so the
   // unit runs from 4 to 5 and crossed is 2. Index 0 is found even in the empty text, as the empty
   // unit from 0 to 0.
   Location at;
   size_t pos = 0;
   for (int32_t i = 0; i < index; ++i)
   {
      // A text ending in a delimiter has an empty last unit, which the previous step reaches. One
      // index further runs out here.
      if (pos >= text.size())
         return at;
      size_t delimiter = set.next(text, pos);
      // No delimiter ends the current unit, so it is the last one and higher indexes do not exist.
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
   // The result is a single slice of the text, so the delimiters between units stay in it. For "a
   // b c", first 1 and last 5, unit 2 ends at the text's end and the result is "b c".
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
      // Fills the gap with empty units. For "a b" and index 4, one delimiter was crossed, so three
      // go between head and insert, and "a b   x" has x as unit 4.
      result.padding = static_cast<size_t>(index) - at.crossed;
      result.padChar = delimiters.empty() ? ' ' : delimiters[0];
      return result;
   }
   // A found unit is replaced in place, and the delimiters on both sides of it stay.
   result.head = text.substr(0, at.start);
   result.tail = text.substr(at.end);
   return result;
}

Assembly removeUnit(std::string_view text, int32_t index, std::string_view delimiters)
{
   Assembly result;
   // A negative index takes the not-found path through a default Location.
   Location at = index < 0 ? Location{} : locate(text, index, DelimiterSet(delimiters));
   if (!at.found)
   {
      result.head = text;
      return result;
   }
   // For "a b c", removing unit 1 leaves "a " and "c". Removing unit 2 leaves "a b". A lone unit
   // leaves an empty head.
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
   // Counts delimiters: "a b" has one and gains one for the unit after it, while "a b " has two
   // and gains none.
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
   // A piece that ends where the argument ends is a tail, already followed by the argument's
   // terminator, so it is returned without copying.
   if (piece.data() + piece.size() == argument + std::strlen(argument))
      return piece.data();
   return Con::textResult(piece);
}

const char* returnAssembly(const char* argument, const StringUnits::Assembly& result)
{
   // With nothing padded or inserted, a result that is only a head or only a tail can be returned
   // without building it. Removing unit 0, for example, leaves only a tail.
   if (result.padding == 0 && result.insert.empty())
   {
      if (result.head.empty())
         return returnPiece(argument, result.tail);
      // A head as long as the argument is the whole argument.
      if (result.tail.empty())
         return result.head.size() == std::strlen(argument) ? argument : Con::textResult(result.head);
   }
   size_t size = result.size();
   // The extra byte holds the terminator written after the pieces.
   char* out = Con::returnBuffer(size + 1);
   result.writeTo(out);
   out[size] = 0;
   return out;
}

/// Blank, tab and newline; a carriage return is not trimmed.
bool isTrimSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// ASCII-only, independent of locale; other bytes pass through unchanged.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

int32_t sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

/// First occurrence of find at or after start; -1 when absent.
int32_t findFrom(std::string_view text, std::string_view find, int32_t start)
{
   // A start equal to the size is allowed, so an empty find at the end returns that size.
   if (start < 0 || static_cast<size_t>(start) > text.size())
      return -1;
   size_t at = text.find(find, static_cast<size_t>(start));
   return at == std::string_view::npos ? -1 : static_cast<int32_t>(at);
}

// Marks a tagged text: getTag reads from after this byte to the first blank, and detag returns
// what follows that blank.
constexpr char kTagByte = 1;
} // namespace

// ---- comparison and search ----------------------------------------------------------------

// strcmp(string one, string two)
EngineFunction(strcmp, int32_t, 2, 2)
{
   return sign(std::strcmp(args.text(0), args.text(1)));
}

// stricmp(string one, string two)
EngineFunction(stricmp, int32_t, 2, 2)
{
   // The loop ends at the first difference or when both texts reach their terminators together.
   for (const char *a = args.text(0), *b = args.text(1);; ++a, ++b)
   {
      unsigned char ca = static_cast<unsigned char>(lowerAscii(*a));
      unsigned char cb = static_cast<unsigned char>(lowerAscii(*b));
      if (ca != cb || !ca)
         return sign(static_cast<int>(ca) - static_cast<int>(cb));
   }
}

// strlen(string)
EngineFunction(strlen, int32_t, 1, 1)
{
   return static_cast<int32_t>(std::strlen(args.text(0)));
}

// strstr(string, find)
EngineFunction(strstr, int32_t, 2, 2)
{
   return findFrom(args.text(0), args.text(1), 0);
}

// strpos(string, find [, start])
EngineFunction(strpos, int32_t, 2, 3)
{
   return findFrom(args.text(0), args.text(1), args.getInt(2, 0));
}

// strchr(string, char)
EngineFunction(strchr, const char*, 2, 2)
{
   // Only the first character of the second argument is searched for. The result is a tail of the
   // first argument.
   const char* at = std::strchr(args.text(0), args.text(1)[0]);
   return at ? at : "";
}

// ---- trimming and case ----------------------------------------------------------------------

// ltrim(string)
EngineFunction(ltrim, const char*, 1, 1)
{
   // Advancing the pointer gives a tail of the argument, so no copy is needed.
   const char* s = args.text(0);
   while (isTrimSpace(*s))
      ++s;
   return s;
}

// rtrim(string)
EngineFunction(rtrim, const char*, 1, 1)
{
   std::string_view s = args.text(0);
   size_t end = s.size();
   while (end > 0 && isTrimSpace(s[end - 1]))
      --end;
   // A copy is made only when something was trimmed, since the shorter text needs its own
   // terminator.
   return end == s.size() ? args.text(0) : Con::textResult(s.substr(0, end));
}

// trim(string)
EngineFunction(trim, const char*, 1, 1)
{
   std::string_view s = args.text(0);
   size_t start = 0, end = s.size();
   while (start < end && isTrimSpace(s[start]))
      ++start;
   while (end > start && isTrimSpace(s[end - 1]))
      --end;
   // When only the left side was trimmed, the piece is a tail, which returnPiece returns without
   // copying.
   return returnPiece(args.text(0), s.substr(start, end - start));
}

// stripChars(string, chars)
EngineFunction(stripChars, const char*, 2, 2)
{
   std::string_view s = args.text(0);
   const char* strip = args.text(1);
   // The output is never longer than the input.
   char* out = Con::returnBuffer(s.size() + 1);
   size_t n = 0;
   for (char c : s)
      if (!std::strchr(strip, c))
         out[n++] = c;
   out[n] = 0;
   return out;
}

// strlwr(string)
EngineFunction(strlwr, const char*, 1, 1)
{
   std::string_view s = args.text(0);
   char* out = Con::returnBuffer(s.size() + 1);
   for (size_t i = 0; i < s.size(); ++i)
      out[i] = lowerAscii(s[i]);
   out[s.size()] = 0;
   return out;
}

// strupr(string)
EngineFunction(strupr, const char*, 1, 1)
{
   std::string_view s = args.text(0);
   char* out = Con::returnBuffer(s.size() + 1);
   for (size_t i = 0; i < s.size(); ++i)
      out[i] = upperAscii(s[i]);
   out[s.size()] = 0;
   return out;
}

// stripTrailingSpaces(string)
EngineFunction(stripTrailingSpaces, const char*, 1, 1)
{
   std::string_view s = args.text(0);
   size_t end = s.size();
   // Underscores are stripped along with blanks; tabs are kept.
   while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '_'))
      --end;
   return end == s.size() ? args.text(0) : Con::textResult(s.substr(0, end));
}

// ---- cutting and replacing -------------------------------------------------------------------

// strreplace(source, from, to)
EngineFunction(strreplace, const char*, 3, 3)
{
   std::string_view s = args.text(0), from = args.text(1), to = args.text(2);
   // An empty pattern would match at every position without advancing, so the text comes back
   // unchanged.
   if (from.empty())
      return args.text(0);
   // This first pass counts non-overlapping matches so the output can be sized exactly. For "aaa"
   // with "aa" replaced by "b", one match gives "ba".
   size_t count = 0;
   for (size_t at = s.find(from); at != std::string_view::npos; at = s.find(from, at + from.size()))
      ++count;
   if (count == 0)
      return args.text(0);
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
EngineFunction(getSubStr, const char*, 3, 3)
{
   std::string_view s = args.text(0);
   int32_t start = args.getInt(1);
   int32_t count = args.getInt(2);
   if (start < 0 || count < 0)
   {
      Con::error(Con::TypeScript,
                 "getSubStr(...): error, starting position and desired length must be >= 0: (%d, %d)", start, count);
      return "";
   }
   // substr clamps the count, so getSubStr("hello", 2, 99) returns "llo" as a tail of the
   // argument.
   if (static_cast<size_t>(start) > s.size())
      return "";
   return returnPiece(args.text(0), s.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

// firstWord(string)
EngineFunction(firstWord, const char*, 1, 1)
{
   std::string_view s = args.text(0);
   // Only a blank ends the first word, not a tab.
   size_t blank = s.find(' ');
   return blank == std::string_view::npos ? args.text(0) : Con::textResult(s.substr(0, blank));
}

// restWords(string)
EngineFunction(restWords, const char*, 1, 1)
{
   const char* blank = std::strchr(args.text(0), ' ');
   return blank ? blank + 1 : "";
}

// ---- tags and escapes -------------------------------------------------------------------------

// detag(textTagString)
EngineFunction(detag, const char*, 1, 1)
{
   if (args.text(0)[0] != kTagByte)
      return args.text(0);
   const char* blank = std::strchr(args.text(0), ' ');
   // A tagged text with no blank has no content after the tag.
   return blank ? blank + 1 : "";
}

// getTag(textTagString)
EngineFunction(getTag, const char*, 1, 1)
{
   if (args.text(0)[0] != kTagByte)
      return args.text(0);
   const char* tag = args.text(0) + 1;
   const char* blank = std::strchr(tag, ' ');
   return blank ? Con::textResult(std::string_view(tag, static_cast<size_t>(blank - tag))) : tag;
}

// expandEscape(text)
EngineFunction(expandEscape, const char*, 1, 1)
{
   size_t length = std::strlen(args.text(0));
   // Reserves four output bytes per input byte, plus the terminator.
   char* out = Con::returnBuffer(length * 4 + 1);
   expandEscape(out, args.text(0));
   return out;
}

// collapseEscape(text)
EngineFunction(collapseEscape, const char*, 1, 1)
{
   // Escapes are collapsed inside the text textResult returns, not in the argument.
   char* out = Con::textResult(args.text(0));
   collapseEscape(out);
   return out;
}

// ---- the tokenizer ------------------------------------------------------------------------------

// NextToken(string, varName, delims): assigns the next token to the local (in
// a function) or global variable and returns the text after it. The argument
// itself is left intact: the token is copied into the variable, and the
// result is a tail of the argument, so a loop still copies no text.
// NextToken(string, varName, delims)
EngineFunction(NextToken, const char*, 3, 3)
{
   const char* s = args.text(0);
   const char* delims = args.text(2);
   // The terminator is excluded because strchr finds the delimiter string's own terminator when
   // asked for 0. Without this test the loops would run past the end of the text.
   auto isDelim = [delims](char c) { return c != 0 && std::strchr(delims, c) != nullptr; };

   // For "  a,b" with delimiters " ,", the blanks are skipped, "a" is the token and the comma is
   // skipped, so the call returns "b".
   while (isDelim(*s))
      ++s;
   const char* end = s;
   while (*end && !isDelim(*end))
      ++end;
   std::string token(s, static_cast<size_t>(end - s));
   if (gEvalState.topFrame())
      Con::setLocalVar(args.text(1), token.c_str());
   else
      Con::setVar(args.text(1), token.c_str());

   while (isDelim(*end))
      ++end;
   return end;
}

// ---- words, fields and records ----------------------------------------------------------------------

namespace
{
const char* unitGet(const Con::ArgReader& args, std::string_view delimiters)
{
   return returnPiece(args.text(0), StringUnits::getUnit(args.text(0), args.getInt(1), delimiters));
}

const char* unitGetRange(const Con::ArgReader& args, std::string_view delimiters)
{
   // With no last index given, 1000000 reaches to the end of the text, because getUnits stops
   // where the text ends.
   int32_t last = args.getInt(2, 1000000);
   return returnPiece(args.text(0), StringUnits::getUnits(args.text(0), args.getInt(1), last, delimiters));
}

const char* unitSet(const Con::ArgReader& args, std::string_view delimiters)
{
   return returnAssembly(args.text(0), StringUnits::setUnit(args.text(0), args.getInt(1), args.text(2), delimiters));
}

const char* unitRemove(const Con::ArgReader& args, std::string_view delimiters)
{
   return returnAssembly(args.text(0), StringUnits::removeUnit(args.text(0), args.getInt(1), delimiters));
}

int32_t unitCount(const Con::ArgReader& args, std::string_view delimiters)
{
   return static_cast<int32_t>(StringUnits::getUnitCount(args.text(0), delimiters));
}
} // namespace

// getWord(text, index), getWords(text, first [, last]), setWord(text, index, replacement),
// removeWord(text, index), getWordCount(text); the same for Field.
#define UNIT_FUNCTIONS(Unit, delimiters)                                    \
   EngineFunction(get##Unit, const char*, 2, 2)                             \
   {                                                                        \
      return unitGet(args, delimiters);                                     \
   }                                                                        \
   EngineFunction(get##Unit##s, const char*, 2, 3)                          \
   {                                                                        \
      return unitGetRange(args, delimiters);                                \
   }                                                                        \
   EngineFunction(set##Unit, const char*, 3, 3)                             \
   {                                                                        \
      return unitSet(args, delimiters);                                     \
   }                                                                        \
   EngineFunction(remove##Unit, const char*, 2, 2)                          \
   {                                                                        \
      return unitRemove(args, delimiters);                                  \
   }                                                                        \
   EngineFunction(get##Unit##Count, int32_t, 1, 1)                          \
   {                                                                        \
      return unitCount(args, delimiters);                                   \
   }

// Words split at blank, tab or newline. Fields split at tab or newline, so a field can hold
// blanks. Records split only at newline.
UNIT_FUNCTIONS(Word, StringUnits::kWordDelimiters)
UNIT_FUNCTIONS(Field, StringUnits::kFieldDelimiters)
UNIT_FUNCTIONS(Record, StringUnits::kRecordDelimiters)

#undef UNIT_FUNCTIONS
