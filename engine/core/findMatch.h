#pragma once
// Wildcard matching with '*' (any run) and '?' (any one character), used by
// file searches and variable patterns.
#include <string_view>

bool wildcardMatch(std::string_view pattern, std::string_view text, bool caseSensitive = false);
