/*
 * Checks the tagged-string table through its public calls: how ids are handed out, reused and
 * grown into, how texts are matched exactly, and how engine and script references are counted
 * before an entry is freed. The last test watches console output to see what a script removal
 * reports for ids that hold no script reference.
 */
#include <gtest/gtest.h>

#include <string>

#include "sim/netStringTable.h"
#include "support/consoleCapture.h"

TEST(NetStringTable, IdsAreReusedLastFreedFirstAndTheTableDoublesAtTheLastFreeId)
{
   NetStringTable table;
   EXPECT_EQ(table.capacity(), 16u);
   for (uint32_t id = 1; id <= 14; ++id)
      ASSERT_EQ(table.internTag(("text " + std::to_string(id)).c_str()), id);
   EXPECT_EQ(table.capacity(), 16u);
   EXPECT_EQ(table.internTag("the fifteenth"), 15u); // the last usable id of a new table
   EXPECT_EQ(table.capacity(), 32u);
   EXPECT_EQ(table.internTag("after growth"), 16u);

   // Freeing 4 and then 9 makes 9 the first id reused and 4 the next; a new id, 17, appears only
   // after both are taken.
   table.releaseTag(4, false);
   table.releaseTag(9, false);
   EXPECT_EQ(table.tagText(9), nullptr);
   EXPECT_EQ(table.internTag("reuses nine"), 9u);
   EXPECT_EQ(table.internTag("reuses four"), 4u);
   EXPECT_EQ(table.internTag("then the next new one"), 17u);
   EXPECT_STREQ(table.tagText(4), "reuses four");
}

TEST(NetStringTable, TextsMatchExactlyAndCountBothKindsOfReference)
{
   NetStringTable table;
   const uint32_t upper = table.internTag("Hello");
   const uint32_t lower = table.internTag("hello"); // same bucket, another text
   EXPECT_NE(upper, lower);
   EXPECT_EQ(table.internTag("hello"), lower);
   // Two interns of "hello" and this script hold make three references. The two engine releases
   // below leave the script one, so only the script release frees the entry.
   table.holdTagForScript(lower);

   table.releaseTag(lower, false);
   table.releaseTag(lower, false);
   EXPECT_STREQ(table.tagText(lower), "hello"); // the script still holds it
   table.releaseTag(lower, true);
   EXPECT_EQ(table.tagText(lower), nullptr);
   EXPECT_STREQ(table.tagText(upper), "Hello");
   // The freed entry left its chain: the text gets the freed id again.
   EXPECT_EQ(table.internTag("hello"), lower);
}

TEST(NetStringTable, IdsThatAreNotLiveHaveNoTextAndScriptRemovalReports)
{
   NetStringTable table;
   const uint32_t engineOnly = table.internTag("engine only");
   ConsoleCapture capture;
   struct Case
   {
      uint32_t id;
      const char* named;
   };
   // Ids 0, a wrapped negative, 16 and 1000000 lie past the ids of a new table, 7 is in range but
   // unused, and engineOnly is live with no script reference. Each must give the same single
   // report, with the text appended only when the entry exists.
   const Case cases[] = {{0, ""}, {static_cast<uint32_t>(-3), ""}, {16, ""}, {1000000, ""}, {7, ""},
                         {engineOnly, "engine only"}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.id);
      capture.clear();
      if (c.id != engineOnly)
      {
         EXPECT_EQ(table.tagText(c.id), nullptr);
      }
      table.releaseTag(c.id, true);
      ASSERT_EQ(capture.lines().size(), 1u);
      EXPECT_EQ(capture.lines()[0].text,
                std::string("removeTaggedString failed!  Ref count is already 0 for string: ") + c.named);
   }
   // The failed script release left the engine reference in place.
   EXPECT_STREQ(table.tagText(engineOnly), "engine only");
}
