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
   // One backtrack point, the latest star, is enough: a later star can absorb
   // whatever an earlier one would, and the first alignment found for each
   // piece between stars leaves the most text for the pieces after it.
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
   // Stars left over when the text has run out have no character to stand on.
   return p == pattern.size();
}
