#include "core/findMatch.h"

namespace
{
inline char fold(char c, bool caseSensitive)
{
   return (!caseSensitive && c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}
} // namespace

bool wildcardMatch(std::string_view pattern, std::string_view text, bool caseSensitive)
{
   // Iterative match with one backtrack point: linear in practice and never
   // recursive, so hostile patterns cannot exhaust the stack.
   size_t p = 0, t = 0;
   size_t starP = std::string_view::npos, starT = 0;
   while (t < text.size())
   {
      if (p < pattern.size() && pattern[p] == '*')
      {
         starP = p++;
         starT = t;
      }
      else if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p], caseSensitive) == fold(text[t], caseSensitive)))
      {
         ++p;
         ++t;
      }
      else if (starP != std::string_view::npos)
      {
         p = starP + 1;
         t = ++starT;
      }
      else
         return false;
   }
   while (p < pattern.size() && pattern[p] == '*')
      ++p;
   return p == pattern.size();
}
