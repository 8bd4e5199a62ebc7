/*
 * Checks GBitmap::readGIF with files built by ImageBuild::Gif. The bitmap takes the logical
 * screen's size, and only the first image is drawn onto it. The expected results depend on the
 * background index: index 0 gives opaque RGB, while another index gives RGBA with that index's
 * pixels transparent. The tests also cover frame offsets, local colour maps, clipping to the
 * screen and interlaced row order. They then check the messages for files with no image or no
 * colours, and that truncated, bit-flipped and oversized files are survived or refused.
 */
#include <gtest/gtest.h>

#include "dgl/gBitmap.h"
#include "dgl/imageBuilders.h"
#include "support/consoleCapture.h"

using ImageBuild::Bytes;
using ImageBuild::ByteStream;
using ImageBuild::Gif;
using ImageBuild::GifFrame;

namespace
{
using Color = GPalette::Color;

// Index 0 black, 1 red, 2 green, 3 blue.
const Bytes kFourColors = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};

// Records a test failure if the pixel can't be read, and then returns the zero-initialised colour.
Color at(const GBitmap& b, uint32_t x, uint32_t y)
{
   Color c{};
   EXPECT_TRUE(b.pixelColor(x, y, c));
   return c;
}

bool readGif(const Gif& gif, GBitmap& out)
{
   Bytes bytes = gif.build();
   ByteStream s(bytes);
   return out.readGIF(s.stream);
}

// A 2 x 2 screen covered by one frame whose indices 0..3 read as black, red, green and blue in
// reading order.
Gif twoByTwo(uint8_t background)
{
   Gif gif;
   gif.width = 2;
   gif.height = 2;
   gif.background = background;
   gif.globalColors = kFourColors;
   gif.frames.push_back(GifFrame{0, 0, 2, 2, false, {}, {0, 1, 2, 3}});
   return gif;
}
} // namespace

TEST(BitmapGif, BackgroundIndexZeroLoadsOpaqueRGB)
{
   GBitmap b;
   // Index 0 is the background here, yet its black pixel at (0, 0) is expected to stay opaque in
   // an RGB bitmap.
   ASSERT_TRUE(readGif(twoByTwo(0), b));
   EXPECT_EQ(b.getFormat(), GBitmap::FormatRGB);
   EXPECT_EQ(at(b, 0, 0), (Color{0, 0, 0, 255}));
   EXPECT_EQ(at(b, 1, 0), (Color{255, 0, 0, 255}));
   EXPECT_EQ(at(b, 0, 1), (Color{0, 255, 0, 255}));
   EXPECT_EQ(at(b, 1, 1), (Color{0, 0, 255, 255}));
}

TEST(BitmapGif, PixelsOfTheBackgroundIndexBecomeTransparentBlack)
{
   GBitmap b;
   // With background 2, only the pixel holding index 2, at (0, 1), becomes {0, 0, 0, 0}.
   ASSERT_TRUE(readGif(twoByTwo(2), b));
   EXPECT_EQ(b.getFormat(), GBitmap::FormatRGBA);
   EXPECT_EQ(at(b, 0, 0), (Color{0, 0, 0, 255}));
   EXPECT_EQ(at(b, 1, 0), (Color{255, 0, 0, 255}));
   EXPECT_EQ(at(b, 0, 1), (Color{0, 0, 0, 0}));
   EXPECT_EQ(at(b, 1, 1), (Color{0, 0, 255, 255}));
}

TEST(BitmapGif, FrameSitsAtItsOffsetWithItsLocalColours)
{
   Gif gif;
   gif.width = 4;
   gif.height = 3;
   gif.globalColors = kFourColors;
   gif.commentFirst = true;
   // The local map swaps red and blue.
   gif.frames.push_back(GifFrame{1, 1, 2, 1, false, {0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0}, {1, 3}});
   gif.frames.push_back(GifFrame{0, 0, 4, 3, false, {}, Bytes(12, 2)}); // never read: only the first image
   GBitmap b;
   ASSERT_TRUE(readGif(gif, b));
   EXPECT_EQ(b.getWidth(), 4u);
   EXPECT_EQ(b.getHeight(), 3u);
   EXPECT_EQ(at(b, 1, 1), (Color{0, 0, 255, 255}));
   EXPECT_EQ(at(b, 2, 1), (Color{255, 0, 0, 255}));
   // Outside the frame the screen keeps the allocation's white.
   EXPECT_EQ(at(b, 0, 0), (Color{255, 255, 255, 255}));
   EXPECT_EQ(at(b, 3, 2), (Color{255, 255, 255, 255}));
}

TEST(BitmapGif, AFrameLargerThanItsScreenIsClipped)
{
   Gif gif;
   gif.width = 3;
   gif.height = 2;
   gif.globalColors = kFourColors;
   // On a 3 x 2 screen, only frame pixels (0, 0) and (1, 0) land inside, at (1, 1) and (2, 1). The
   // other ten are cut off.
   GifFrame frame{1, 1, 4, 3, false, {}, {}};
   for (int i = 0; i < 12; ++i)
      frame.indices.push_back(uint8_t(1 + i % 3));
   gif.frames.push_back(frame);
   GBitmap b;
   ASSERT_TRUE(readGif(gif, b));
   ASSERT_EQ(b.getWidth(), 3u);
   ASSERT_EQ(b.getHeight(), 2u);
   EXPECT_EQ(at(b, 1, 1), (Color{255, 0, 0, 255})); // frame (0,0): index 1
   EXPECT_EQ(at(b, 2, 1), (Color{0, 255, 0, 255})); // frame (1,0): index 2
   EXPECT_EQ(at(b, 0, 0), (Color{255, 255, 255, 255}));
}

TEST(BitmapGif, InterlacedRowsAreStoredInPictureOrder)
{
   // Rows of a 10-row picture in the file: 0 8, then 4, then 2 6, then 1 3 5 7 9.
   const uint8_t fileOrder[] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
   Gif gif;
   gif.width = 1;
   gif.height = 10;
   Bytes grey;
   for (int i = 0; i < 256; ++i)
      grey.insert(grey.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
   gif.globalColors = grey;
   GifFrame frame{0, 0, 1, 10, true, {}, {}};
   for (uint8_t row : fileOrder)
      frame.indices.push_back(uint8_t(row * 10));
   gif.frames.push_back(frame);
   GBitmap b;
   ASSERT_TRUE(readGif(gif, b));
   for (uint32_t y = 0; y < 10; ++y)
      EXPECT_EQ(at(b, 0, y)[0], y * 10) << y;
}

TEST(BitmapGif, FilesWithoutAnImageOrColoursFail)
{
   Gif noImage = twoByTwo(0);
   // Drops the only frame and keeps the screen and the colours.
   noImage.frames.clear();
   Gif noColours = twoByTwo(0);
   // Removes the global map while the frame carries no local one.
   noColours.globalColors.clear();
   struct Case
   {
      const char* name;
      Gif gif;
      const char* message;
   } cases[] = {
      {"no image", noImage, "holds no image"},
      {"no colour map", noColours, "no colour map"},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture log;
      GBitmap b;
      EXPECT_FALSE(readGif(c.gif, b)) << c.name;
      EXPECT_NE(log.text().find(c.message), std::string::npos) << c.name << ": " << log.text();
   }
}

TEST(BitmapGif, DamagedAndHostileFilesAreRefusedWithoutCrashing)
{
   Bytes good = twoByTwo(1).build();
   // Everything but the trailer byte is needed.
   for (size_t n = 0; n + 1 < good.size(); ++n)
   {
      Bytes cut(good.begin(), good.begin() + long(n));
      ByteStream s(cut);
      GBitmap b;
      EXPECT_FALSE(b.readGIF(s.stream)) << n;
   }
   // Flipping starts at byte 6, past the six-byte GIF signature. The result is ignored, and only
   // survival is checked.
   for (size_t i = 6; i < good.size(); ++i)
      for (uint8_t flip : {0x01, 0x80, 0xFF})
      {
         Bytes bad = good;
         bad[i] ^= flip;
         ByteStream s(bad);
         GBitmap b;
         b.readGIF(s.stream);
      }

   // A screen of 65535 x 65535 claims 16 GB of pixels.
   Gif huge = twoByTwo(0);
   huge.width = 65535;
   huge.height = 65535;
   ConsoleCapture log;
   GBitmap b;
   EXPECT_FALSE(readGif(huge, b));
   // The screen size alone must be refused, before any pixel data is used.
   EXPECT_NE(log.text().find("unsupported screen"), std::string::npos) << log.text();
}
