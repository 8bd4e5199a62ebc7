#pragma once
// The wildcard match used by file searches (getFileCount, findFirstFile,
// findNextFile) and by variable patterns (export, deleteVariables).
//
// '?' matches any one character. '*' matches a run of text, with two rules
// of its own: it needs at least one text character left where it stands, so
// "$temp*" does not match "$temp" and "*" does not match "", and the rest of
// the pattern is tried at each occurrence, from the star's own position on,
// of the pattern character that follows it. The corners:
// - a star in the middle of a pattern may match an empty run ("a*b" matches
//   "ab"): the character after it may occur right where it stands;
// - "*?" tries the rest at every position (any character is an occurrence of
//   '?'), and "**" is one star;
// - the search for the character after a star follows the same case rule as
//   the rest of the match ("*.CS" matches "main.cs" unless case-sensitive).
// The match is iterative, so hostile patterns cannot exhaust the stack.
#include <string_view>

bool wildcardMatch(std::string_view pattern, std::string_view text, bool caseSensitive = false);
