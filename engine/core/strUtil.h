#pragma once
// ASCII case folding shared by every part of the engine that compares names:
// names are case-insensitive in the console, the resource manager and file
// searches alike, and never depend on the user's locale.
#include <cstddef>
#include <string_view>

namespace StrUtil
{
constexpr char toLower(char c)
{
   return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

constexpr bool equalsNoCase(std::string_view a, std::string_view b)
{
   if (a.size() != b.size())
      return false;
   for (size_t i = 0; i < a.size(); ++i)
      if (toLower(a[i]) != toLower(b[i]))
         return false;
   return true;
}

/// <0, 0 or >0 like strcmp after folding, bytes taken unsigned.
constexpr int compareNoCase(std::string_view a, std::string_view b)
{
   size_t n = a.size() < b.size() ? a.size() : b.size();
   for (size_t i = 0; i < n; ++i)
   {
      int ca = static_cast<unsigned char>(toLower(a[i]));
      int cb = static_cast<unsigned char>(toLower(b[i]));
      if (ca != cb)
         return ca - cb;
   }
   return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

constexpr bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
   return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}
} // namespace StrUtil
