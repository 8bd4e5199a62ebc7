/*
 * Checks how MemStream, a stream over a caller's fixed block, handles writes and reads that reach
 * or pass the block's end, read-only use, and seeks past the end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/memStream.h"

TEST(MemStream, AWriteThatFillsTheBlockSucceedsWithEndStatus)
{
   char block[4] = {};
   MemStream s(sizeof(block), block);
   EXPECT_TRUE(s.writeBytes(4, "abcd"));
   EXPECT_EQ(s.getStatus(), Stream::StatusEnd);
   EXPECT_FALSE(s.writeBytes(1, "e"));

   s.setPosition(2);
   // Only "xy" fits after position 2, so the write copies that much and reports failure.
   EXPECT_FALSE(s.writeBytes(3, "xyz")); // copies what fits
   EXPECT_EQ(std::memcmp(block, "abxy", 4), 0);
}

TEST(MemStream, AShortReadCopiesTheRestAndFails)
{
   char block[] = "abc";
   MemStream s(3, block, true, false);
   char out[8] = {};
   EXPECT_FALSE(s.readBytes(5, out));
   EXPECT_EQ(s.getStatus(), Stream::StatusEnd);
   EXPECT_STREQ(out, "abc");
   EXPECT_FALSE(s.writeBytes(1, "x"));
   EXPECT_EQ(s.getStatus(), Stream::StatusBadCall);
}

TEST(MemStream, SeeksStayInsideTheBlock)
{
   char block[4] = {'a', 'b', 'c', 'd'};
   MemStream s(sizeof(block), block);
   EXPECT_TRUE(s.setPosition(4));
   EXPECT_EQ(s.getStatus(), Stream::StatusEnd);
   EXPECT_TRUE(s.setPosition(1));
   // A seek past the end fails, sets StatusUnknown and leaves the position at 1.
   EXPECT_FALSE(s.setPosition(5));
   EXPECT_EQ(s.getStatus(), Stream::StatusUnknown);
   EXPECT_EQ(s.getPosition(), 1u);
   char c = 0;
   EXPECT_TRUE(s.readBytes(1, &c));
   EXPECT_EQ(c, 'b');
}
