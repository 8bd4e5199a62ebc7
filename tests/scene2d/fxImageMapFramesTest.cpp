/*
 * Tests deriveImageFrames, which turns a sheet's size and settings into frames, each given as
 * left, top, right and bottom in texture units, plus a valid flag and the expected count. Cell
 * mode cuts a grid and needs only sizes. Key mode scans an RGBA bitmap for areas not in the key
 * colour, and full mode takes the whole bitmap. Helpers paint key sheets, pad texture sizes up to
 * powers of two and fill in settings. Each case captures the console to check the messages printed
 * on refusal or mismatch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dgl/gBitmap.h"
#include "scene2d/fxImageMapDatablock2D.h"
#include "support/consoleCapture.h"

using Scene2D::ImageFrame;
using Scene2D::ImageFrameSettings;
using Scene2D::ImageFrameSource;

namespace
{
// Fully opaque key; the alpha-only case shows a pixel must match in all four channels to count as
// key.
const GPalette::Color kKey{255, 0, 255, 255};

/// An RGBA bitmap of the key colour with solid blocks drawn in.
struct KeySheet
{
   struct Block
   {
      uint32_t x, y, w, h;
   };
   // Fills every pixel with the key, then paints each block in its own colour. Red starts at 10
   // and rises by 40 per block, with green 200 and blue 30, so blocks differ from the key and from
   // one another.
   static std::unique_ptr<GBitmap> make(uint32_t w, uint32_t h, std::vector<Block> blocks)
   {
      auto b = std::make_unique<GBitmap>(w, h, false, GBitmap::FormatRGBA);
      for (uint32_t y = 0; y < h; ++y)
         for (uint32_t x = 0; x < w; ++x)
         {
            uint8_t* p = b->pixelAddress(x, y);
            std::copy(kKey.begin(), kKey.end(), p);
         }
      uint8_t shade = 10;
      for (const Block& block : blocks)
      {
         for (uint32_t y = block.y; y < block.y + block.h; ++y)
            for (uint32_t x = block.x; x < block.x + block.w; ++x)
            {
               uint8_t* p = b->pixelAddress(x, y);
               p[0] = shade, p[1] = 200, p[2] = 30, p[3] = 255;
            }
         shade += 40;
      }
      return b;
   }
};

// Smallest power of two not below v: 96 gives 128, 40 gives 64, 64 stays 64, and 0 gives 1.
uint32_t nextPow2(uint32_t v)
{
   uint32_t p = 1;
   while (p < v)
      p <<= 1;
   return p;
}

ImageFrameSource sourceOf(const GBitmap* bitmap, uint32_t w, uint32_t h)
{
   // The padded sizes define the texture the frames are measured in, so a 96-wide sheet ends at
   // 96/128, not at 1.
   return ImageFrameSource{bitmap, w, h, nextPow2(w), nextPow2(h)};
}

// A count of -1 lets the grid take as many cells as fit. The name appears in console messages.
ImageFrameSettings cells(int32_t cw, int32_t ch, int32_t countX = -1, int32_t countY = -1)
{
   ImageFrameSettings s;
   s.mode = Scene2D::ImageMapCell;
   s.cellWidth = cw;
   s.cellHeight = ch;
   s.cellCountX = countX;
   s.cellCountY = countY;
   s.name = "sheet";
   s.idText = "42";
   return s;
}

ImageFrameSettings keyed(int32_t imageCount = -1)
{
   ImageFrameSettings s;
   s.mode = Scene2D::ImageMapKey;
   s.imageCount = imageCount;
   s.name = "keyed";
   s.idText = "43";
   return s;
}
} // namespace

TEST(ImageMapFrames, CellGridsAndTheirRefusals)
{
   struct Case
   {
      const char* what;
      uint32_t width, height;
      ImageFrameSettings settings;
      size_t frames;            // expected frame count
      size_t probe;             // a frame to check when there are frames
      ImageFrame probeArea;
      const char* message;      // a text the console must show, or ""
   };
   // A 256 x 128 sheet in 64-pixel cells is 4 across by 2 down, so frame 4 opens the second row: x
   // 0..64 of 256 and y 64..128 of 128. A 96 x 40 sheet in 32 x 20 cells gives 3 x 2 frames, and
   // frame 5 spans x 64..96 of a 128-wide texture and y 20..40 of 64. 67108865 x 64 is 2^32 + 64,
   // which wraps to 64 in 32 bits and would look as if it fits, so only the message's start is
   // checked.
   const Case cases[] = {
      {"256x128 in 64x64 cells", 256, 128, cells(64, 64), 8, 4, {0.0f, 0.5f, 0.25f, 1.0f}, ""},
      {"rows go left to right from the top", 256, 128, cells(64, 64), 8, 5, {0.25f, 0.5f, 0.5f, 1.0f}, ""},
      {"a non-power-of-two sheet keeps texture units", 96, 40, cells(32, 20), 6, 5,
       {64.0f / 128, 20.0f / 64, 96.0f / 128, 40.0f / 64}, ""},
      {"explicit counts smaller than the sheet", 256, 128, cells(64, 64, 2, 1), 2, 1, {0.25f, 0.0f, 0.5f, 0.5f}, ""},
      {"count X too large", 256, 128, cells(64, 64, 5, -1), 0, 0, {},
       "Invalid Cell CountX/Width of 5x64=320 [only 256 width] (sheet)"},
      {"count Y too large", 256, 128, cells(64, 64, -1, 3), 0, 0, {},
       "Invalid Cell CountY/Height of 3x64=192 [only 128 height] (sheet)"},
      {"a cell wider than the sheet", 256, 128, cells(300, 64), 0, 0, {}, "Invalid Cell Width of 300 (sheet)"},
      {"a cell taller than the sheet", 256, 128, cells(64, 129), 0, 0, {}, "Invalid Cell Height of 129 (sheet)"},
      {"a zero width would divide by zero", 256, 128, cells(0, 64), 0, 0, {}, "Invalid Cell Width of 0 (sheet)"},
      {"a negative height", 256, 128, cells(64, -2), 0, 0, {}, "Invalid Cell Height of -2 (sheet)"},
      {"a count whose product wraps in 32 bits", 256, 128, cells(64, 64, 67108865, 1), 0, 0, {},
       "Invalid Cell CountX/Width of 67108865x64="},
      {"a negative count other than -1", 256, 128, cells(64, 64, -3, 1), 0, 0, {}, "Invalid Cell CountX/Width"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      ConsoleCapture console;
      // Cell mode needs only sizes, so no bitmap is passed.
      Scene2D::ImageFrameResult result = Scene2D::deriveImageFrames(sourceOf(nullptr, c.width, c.height), c.settings);
      ASSERT_EQ(result.frames.size(), c.frames);
      // A refused case has no frames and is invalid, and each one also prints the no-frames line.
      EXPECT_EQ(result.valid, c.frames > 0);
      if (c.frames)
      {
         EXPECT_EQ(result.frames[c.probe], c.probeArea);
         EXPECT_EQ(result.expected, static_cast<int32_t>(c.frames));
      }
      else
         EXPECT_NE(console.text().find("No frames have been acquired! (sheet)"), std::string::npos);
      // An empty message means only the checks above apply.
      if (c.message[0])
      {
         EXPECT_NE(console.text().find(c.message), std::string::npos) << console.text();
      }
   }
}

TEST(ImageMapFrames, KeyBandsAreScannedAndShrunkByATexel)
{
   // Row 0 is key-coloured; two 16x16 blocks touch the left edge and each
   // other's key column; a second band holds one wider block.
   std::unique_ptr<GBitmap> sheet =
      KeySheet::make(64, 64, {{0, 1, 16, 16}, {17, 1, 16, 16}, {0, 20, 30, 8}});
   ConsoleCapture console;
   // Each block's pixel span is shrunk by one texel on every side. The first block covers x 0..16
   // and y 1..17, so it becomes t..15t across and 2t..16t down. The key column at x = 16 separates
   // it from the second block at 17..33.
   Scene2D::ImageFrameResult result = Scene2D::deriveImageFrames(sourceOf(sheet.get(), 64, 64), keyed());
   ASSERT_EQ(result.frames.size(), 3u);
   const float t = 1.0f / 64;
   EXPECT_EQ(result.frames[0], (ImageFrame{0 * t + t, 1 * t + t, 16 * t - t, 17 * t - t}));
   EXPECT_EQ(result.frames[1], (ImageFrame{17 * t + t, 1 * t + t, 33 * t - t, 17 * t - t}));
   EXPECT_EQ(result.frames[2], (ImageFrame{0 * t + t, 20 * t + t, 30 * t - t, 28 * t - t}));
   EXPECT_TRUE(result.valid);
   // A clean scan prints nothing.
   EXPECT_EQ(console.text(), "");
}

TEST(ImageMapFrames, KeyCountsAndUnreadableImages)
{
   std::unique_ptr<GBitmap> two = KeySheet::make(64, 32, {{0, 1, 16, 16}, {17, 1, 16, 16}});
   // Only a key colour: nothing to find.
   std::unique_ptr<GBitmap> empty = KeySheet::make(8, 8, {});
   // A block whose colour equals the key in RGB but not in alpha is a frame.
   std::unique_ptr<GBitmap> alphaOnly = KeySheet::make(8, 8, {});
   // Alpha 254 on a 4 x 3 block leaves its RGB equal to the key, yet the block is still found as
   // one frame.
   for (uint32_t y = 1; y < 4; ++y)
      for (uint32_t x = 0; x < 4; ++x)
         alphaOnly->pixelAddress(x, y)[3] = 254;
   // 16-bit pixels have no exact colour reading here: no frames.
   auto packed = std::make_unique<GBitmap>(8, 8, false, GBitmap::FormatRGB565);

   // Two blocks are found whatever count is asked for. Expecting fewer or more only changes the
   // message, and the frames are kept. Nothing is found with only key colour, with an RGB565
   // bitmap, or with no bitmap at all.
   struct Case
   {
      const char* what;
      const GBitmap* bitmap;
      int32_t imageCount;
      size_t frames;
      const char* message;
   };
   const Case cases[] = {
      {"as many as expected", two.get(), 2, 2, ""},
      {"fewer than expected", two.get(), 3, 2,
       "Failed to find the correct number of imageMap elements! (Expected:3 / Found:2)"},
      {"more than expected", two.get(), 1, 2, "Found more imageMap elements than expected! (keyed [43]) "
                                              "(Expected:1 / Found:2)"},
      {"only key colour", empty.get(), -1, 0, "No frames have been acquired! (keyed)"},
      {"alpha alone differs", alphaOnly.get(), -1, 1, ""},
      {"no colour reading", packed.get(), -1, 0, "No frames have been acquired! (keyed)"},
      {"no kept bitmap", nullptr, -1, 0, "No frames have been acquired! (keyed)"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      ConsoleCapture console;
      // Without a bitmap the sizes default to 8 x 8.
      const uint32_t w = c.bitmap ? c.bitmap->getWidth() : 8, h = c.bitmap ? c.bitmap->getHeight() : 8;
      Scene2D::ImageFrameResult result = Scene2D::deriveImageFrames(sourceOf(c.bitmap, w, h), keyed(c.imageCount));
      EXPECT_EQ(result.frames.size(), c.frames);
      EXPECT_EQ(result.valid, c.frames > 0);
      if (c.message[0])
      {
         EXPECT_NE(console.text().find(c.message), std::string::npos) << console.text();
      }
      else
      {
         // Cases with no message must print nothing at all.
         EXPECT_EQ(console.text(), "");
      }
   }
}

TEST(ImageMapFrames, FullFramesAndTheInset)
{
   // Full mode spans the bitmap within its padded texture: 100 x 50 inside 128 x 64. An inset of 1
   // moves each side one texel inward: 1/64..63/64 across 64 texels and 1/32..31/32 down 32. With
   // 2 x 4 cells on a 4 x 8 sheet, x keeps 0..2/4, while y, 4 texels high, becomes 1/8..3/8.
   struct Case
   {
      const char* what;
      ImageFrameSettings settings;
      uint32_t width, height;
      ImageFrame first;
   };
   ImageFrameSettings full;
   full.mode = Scene2D::ImageMapFull;
   ImageFrameSettings fullInset = full;
   fullInset.inset = 1.0f;
   // 2-texel-wide cells: an inset of 1 would leave nothing, so that axis stays.
   ImageFrameSettings narrowCells = cells(2, 4);
   narrowCells.inset = 1.0f;
   const Case cases[] = {
      {"the whole bitmap in its padded texture", full, 100, 50, {0.0f, 0.0f, 100.0f / 128, 50.0f / 64}},
      {"an inset trims a texel from every side", fullInset, 64, 32,
       {1.0f / 64, 1.0f / 32, 63.0f / 64, 31.0f / 32}},
      {"an axis exactly two insets wide is kept", narrowCells, 4, 8, {0.0f, 1.0f / 8, 2.0f / 4, 3.0f / 8}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      ConsoleCapture console;
      Scene2D::ImageFrameResult result = Scene2D::deriveImageFrames(sourceOf(nullptr, c.width, c.height), c.settings);
      ASSERT_FALSE(result.frames.empty());
      EXPECT_EQ(result.frames[0], c.first);
   }
   ImageFrameSettings bogus;
   // Mode 7 matches none of the known modes and yields an invalid result.
   bogus.mode = 7;
   EXPECT_FALSE(Scene2D::deriveImageFrames(sourceOf(nullptr, 8, 8), bogus).valid);
}
