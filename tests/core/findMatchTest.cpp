#include <gtest/gtest.h>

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
      {"a?c", "abc", true},  {"a?c", "ac", false}, {"*", "", true}, {"", "", true}, {"", "x", false},
      {"*a*b*c", "xxaxxbxxc", true}, {"*a*b*c", "xxaxxcxxb", false}, {"***x", "x", true},
   };
   for (const Case& c : cases)
      EXPECT_EQ(wildcardMatch(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
   EXPECT_FALSE(wildcardMatch("ABC", "abc", true));
}
