/*
 * Tests StringTable. intern folds case, so the first spelling interned is kept and later spellings
 * return the same pointer. find and intern can be told to match case exactly, and the
 * length-limited forms stop after the given count. The hash follows a per-byte rule, and the
 * bucket count grows at a fixed number of strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/stringTable.h"

TEST(StringTable, FirstSpellingWinsAndCaseSensitiveFindDistinguishes)
{
   StringTable table;
   InternedString foo = table.intern("Foo");
   EXPECT_EQ(foo, table.intern("FOO"));
   EXPECT_STREQ(foo, "Foo");
   // With true, find compares case, so the spelling "FOO" is not found even though it interns to
   // the same pointer.
   EXPECT_EQ(table.find("FOO", true), nullptr);
   EXPECT_EQ(table.find("Foo", true), foo);
   EXPECT_EQ(table.find("fOo"), foo);
   EXPECT_EQ(table.find("Fo"), nullptr);
   // A case-sensitive intern of another spelling is a distinct string.
   InternedString upper = table.intern("FOO", true);
   EXPECT_NE(upper, foo);
   EXPECT_STREQ(upper, "FOO");
}

TEST(StringTable, LengthLimitedLookupsEndExactly)
{
   StringTable table;
   InternedString ab = table.intern("ab");
   // internN reads only "ab" from "abc" and so returns the existing entry; findN with 3 looks for
   // "abc", which was never interned.
   EXPECT_EQ(table.internN("abc", 2), ab);
   EXPECT_EQ(table.findN("abcdef", 2), ab);
   EXPECT_EQ(table.findN("abcdef", 3), nullptr);
}

TEST(StringTable, HashFoldsCaseAndFollowsTheByteTable)
{
   EXPECT_EQ(StringTable::hash("Hello"), StringTable::hash("hELLO"));
   // h = (h * 2) ^ ((c * c) mod 256), c lower-cased: "a" -> 97*97 % 256 = 193.
   EXPECT_EQ(StringTable::hash("a"), 193u);
   EXPECT_EQ(StringTable::hash("aa"), (193u * 2) ^ 193u);
   // Bytes above 127 are taken unsigned.
   EXPECT_EQ(StringTable::hash("\xff"), (255u * 255u) % 256u);
}

// 29 buckets take up to 58 strings and the 59th grows the table to 115. The loop then looks every
// name up in upper case after the rehash.
TEST(StringTable, GrowsFrom29To115BucketsPastFiftyEightStrings)
{
   StringTable table;
   EXPECT_EQ(table.bucketCount(), 29u);
   for (int i = 0; i < 58; ++i)
      table.intern("name" + std::to_string(i));
   EXPECT_EQ(table.bucketCount(), 29u);
   table.intern("name58");
   EXPECT_EQ(table.bucketCount(), 115u);
   for (int i = 0; i < 59; ++i)
      EXPECT_NE(table.find("NAME" + std::to_string(i)), nullptr) << i;
}
