#pragma once
// Lists held in one text: words, fields and records are units cut at any one
// delimiter character of their set, two delimiters in a row enclosing an
// empty unit. The script functions getWord, setField, removeRecord and their
// kin are thin wrappers over these operations; results are views into the
// text (or pieces of it) so that the wrappers can hand back a tail of their
// argument or assemble the result straight in the console's return buffer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace StringUnits
{
/// Delimiter sets; a function that inserts a delimiter uses the first one.
inline constexpr std::string_view kWordDelimiters = " \t\n";
inline constexpr std::string_view kFieldDelimiters = "\t\n";
inline constexpr std::string_view kRecordDelimiters = "\n";

/// A text assembled from pieces: head, `padding` copies of `padChar`,
/// insert, tail. Every view points into the operation's arguments.
struct Assembly
{
   std::string_view head;
   size_t padding = 0;
   char padChar = ' ';
   std::string_view insert;
   std::string_view tail;

   size_t size() const { return head.size() + padding + insert.size() + tail.size(); }
   /// Writes size() bytes (no terminator).
   void writeTo(char* out) const;
   std::string toString() const;
};

/// Unit `index`; empty when the text has no such unit or index is negative.
std::string_view getUnit(std::string_view text, int32_t index, std::string_view delimiters);
/// Units first to last with the delimiters between them; when the text ends
/// first, everything up to its end (trailing delimiter included).
std::string_view getUnits(std::string_view text, int32_t first, int32_t last, std::string_view delimiters);
/// The text with unit `index` replaced, padded with empty units when the
/// text has fewer; the text unchanged for a negative index.
Assembly setUnit(std::string_view text, int32_t index, std::string_view replacement, std::string_view delimiters);
/// The text without unit `index` and one delimiter beside it; unchanged when
/// there is no such unit.
Assembly removeUnit(std::string_view text, int32_t index, std::string_view delimiters);
/// 0 for the empty text, else the delimiters plus one unless the text ends
/// with a delimiter.
uint32_t getUnitCount(std::string_view text, std::string_view delimiters);
} // namespace StringUnits
