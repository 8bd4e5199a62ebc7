/*
 * Tests ResizeFilterStream over a MemStream of eight letters. A window chosen with setWindow reads
 * only its own slice of the attached stream and reports end when the slice runs out. It refuses
 * windows and seeks that reach past the stream.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/memStream.h"
#include "core/resizeFilterStream.h"

TEST(ResizeFilterStream, ReadsAWindowAndLeavesTheAttachedPositionAlone)
{
   char block[] = "abcdefgh";
   MemStream base(8, block, true, false);
   ResizeFilterStream window;
   ASSERT_TRUE(window.attachStream(&base));
   EXPECT_EQ(window.getStreamSize(), 8u);
   EXPECT_EQ(window.getStatus(), Stream::StatusEnd);

   // The attached stream is moved to 7 first, so the later check shows that reads use the window's
   // own offset and leave the attached position at 7.
   base.setPosition(7);
   // Offset 2 and length 3 cover "cde", so a two-byte read gives "cd" and leaves one byte.
   ASSERT_TRUE(window.setWindow(2, 3));
   char out[8] = {};
   EXPECT_TRUE(window.readBytes(2, out));
   EXPECT_STREQ(out, "cd");
   EXPECT_EQ(base.getPosition(), 7u);
   EXPECT_FALSE(window.readBytes(2, out)); // one byte left in the window
   EXPECT_EQ(out[0], 'e');
   EXPECT_EQ(window.getStatus(), Stream::StatusEnd);
   EXPECT_FALSE(window.readBytes(1, out));
   EXPECT_FALSE(window.hasCapability(Stream::CapWrite));
}

TEST(ResizeFilterStream, RefusesWindowsOutsideTheStreamAndSeeksPastIt)
{
   char block[] = "abcdefgh";
   MemStream base(8, block, true, false);
   ResizeFilterStream window;
   window.attachStream(&base);
   // 8 + 1 and 5 + 4 both end past the eight bytes, while 5 + 3 ends exactly at the stream's end.
   EXPECT_FALSE(window.setWindow(8, 1));
   EXPECT_FALSE(window.setWindow(5, 4));
   EXPECT_TRUE(window.setWindow(5, 3));
   EXPECT_TRUE(window.setPosition(2));
   // Position 3 equals the window length and is refused, yet the position still reads back as 3.
   EXPECT_FALSE(window.setPosition(3));
   EXPECT_EQ(window.getPosition(), 3u);
   EXPECT_TRUE(window.setWindow(0, 0));
   EXPECT_EQ(window.getStatus(), Stream::StatusEnd);
}
