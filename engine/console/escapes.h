#pragma once
// The console's escape forms (\n, \t, \xhh, \cN colour codes ...) as text
// conversions; they reach no script, so any layer may print with them.
#include <string>
#include <string_view>

/// Writes text with the console's escape forms (up to 4x its length).
std::string expandEscape(std::string_view text);
void expandEscape(char* out, const char* text);
/// Collapses escapes in place; false on a malformed \c or \x escape.
bool collapseEscape(char* text);
/// Removes bytes a terminal must not see (below 18 but tab, newline, CR and
/// backspace; 128 and above), in place.
void cleanOutputText(char* text);
