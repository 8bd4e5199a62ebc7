#include <gtest/gtest.h>

#include <string>

#include "core/findMatch.h"

TEST(WildcardMatch, StarsQuestionMarksAndCase)
{
   struct Case
   {
      const char* pattern;
      const char* text;
      bool match;
   } cases[] = {
      {"$pref::*", "$Pref::Video::mode", true}, {"*.cs", "main.cs", true}, {"*.cs", "main.cs.dso", false},
      {"a?c", "abc", true},  {"a?c", "ac", false}, {"", "", true}, {"", "x", false},
      {"*a*b*c", "xxaxxbxxc", true}, {"*a*b*c", "xxaxxcxxb", false}, {"***x", "x", true},
      // A star needs a character where it stands, so a trailing star never
      // matches an empty end.
      {"*", "", false}, {"*", "x", true}, {"$temp*", "$temp", false}, {"$temp*", "$temp2", true},
      {"dir/a.txt*", "dir/a.txt", false}, {"a**", "a", false}, {"a**", "ab", true},
      // In the middle it may match an empty run.
      {"a*b", "ab", true}, {"a*b", "axxb", true}, {"a*b", "abx", false}, {"*ab", "abab", true},
      // "*?" tries every position; the search after a star ignores case too.
      {"a*?", "a", false}, {"a*?", "ab", true}, {"*?c", "abc", true}, {"*.CS", "main.cs", true},
   };
   for (const Case& c : cases)
      EXPECT_EQ(wildcardMatch(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
   EXPECT_FALSE(wildcardMatch("ABC", "abc", true));
   EXPECT_FALSE(wildcardMatch("*.CS", "main.cs", true));
   EXPECT_TRUE(wildcardMatch("*.cs", "MAIN.cs", true));
}

TEST(WildcardMatch, HostilePatternsStayLinearAndBounded)
{
   // Many stars over a long text that never matches: no recursion, no
   // exponential backtracking.
   const std::string pattern = std::string(2000, '*') + "b" + std::string(2000, '*') + "c";
   const std::string text(100000, 'a');
   EXPECT_FALSE(wildcardMatch(pattern, text));
}
