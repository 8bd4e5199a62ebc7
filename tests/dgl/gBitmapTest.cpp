/*
 * Checks GBitmap byte by byte: how levels are laid out when pixels are allocated, how reallocation
 * keeps leading bytes, how addresses use each level's own width, how each format reads back as a
 * colour, and how buildMips averages and clears borders. Every case builds its own bitmap, fills
 * bytes through pixelAddress or getBits, and compares exact bytes. Deep copies and size limits are
 * checked too.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "dgl/gBitmap.h"

namespace
{
using Color = GPalette::Color;

// Writes the first three bytes of a pixel, so the bitmap's format must have at least three bytes
// per pixel (RGB or RGBA here).
void setRGB(GBitmap& b, uint32_t x, uint32_t y, uint8_t r, uint8_t g, uint8_t bl, uint32_t level = 0)
{
   uint8_t* p = b.pixelAddress(x, y, level);
   p[0] = r;
   p[1] = g;
   p[2] = bl;
}

// Red goes in bits 11 to 15, green in 6 to 10, blue in 1 to 5 and alpha in bit 0; the fields are
// not masked, so callers keep colours under 32 and alpha at 0 or 1. For example, (31, 16, 1, 1)
// gives 63488 + 1024 + 2 + 1 = 64515. Callers store the low byte first.
uint16_t pack5551(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
   return static_cast<uint16_t>(r << 11 | g << 6 | b << 1 | a);
}
} // namespace

// A default bitmap is RGB with no bytes, so level 0 has no offset and reading any pixel fails.
TEST(GBitmap, NewBitmapIsUnallocatedRGB)
{
   GBitmap b;
   EXPECT_EQ(b.getFormat(), GBitmap::FormatRGB);
   EXPECT_EQ(b.getPixelBytes(), 0u);
   EXPECT_EQ(b.getMipOffset(0), GBitmap::kUnallocated);
   GPalette::Color c;
   EXPECT_FALSE(b.pixelColor(0, 0, c));
}

// Each level halves width and height, rounding down but never below 1, and starts where the
// previous one ends. For 5x3 Alpha: 15 bytes, then 2x1 at 15, then 1x1 at 17, 18 in all. For 8x8
// RGB565 at 2 bytes: 128, 32, 8 and 2 bytes, 170 in all.
TEST(GBitmap, AllocationLaysOutHalvingLevelsFilledWithOnes)
{
   struct Case
   {
      uint32_t w, h, format;
      std::vector<uint32_t> offsets;
      uint32_t total;
   } cases[] = {
      {4, 1, GBitmap::FormatRGB, {0, 12, 18}, 21},                 // 4x1, 2x1, 1x1
      {5, 3, GBitmap::FormatAlpha, {0, 15, 17}, 18},               // 5x3, 2x1, 1x1
      {1, 4, GBitmap::FormatRGBA, {0, 16, 24}, 28},                // 1x4, 1x2, 1x1
      {8, 8, GBitmap::FormatRGB565, {0, 128, 160, 168}, 170},      // down to 1x1
   };
   for (const Case& c : cases)
   {
      GBitmap b(c.w, c.h, true, c.format);
      ASSERT_EQ(b.getNumMipLevels(), c.offsets.size()) << c.w << "x" << c.h;
      for (size_t i = 0; i < c.offsets.size(); ++i)
         EXPECT_EQ(b.getMipOffset(uint32_t(i)), c.offsets[i]) << c.w << "x" << c.h << " level " << i;
      EXPECT_EQ(b.getPixelBytes(), c.total);
      for (uint8_t byte : b.pixels())
         ASSERT_EQ(byte, 0xFF);
   }
   // Without mips there is one level: 6 * 2 * 3 = 36 bytes.
   GBitmap single(6, 2, false, GBitmap::FormatRGB);
   EXPECT_EQ(single.getNumMipLevels(), 1u);
   EXPECT_EQ(single.getPixelBytes(), 36u);
   EXPECT_EQ(single.getBytesPerPixel(), 3u);
}

TEST(GBitmap, ReallocationKeepsTheBytesThatFit)
{
   GBitmap b(2, 2, false, GBitmap::FormatAlpha);
   std::memcpy(b.getBits(), "\x01\x02\x03\x04", 4);
   // Shrinking to 3 bytes drops the fourth byte, so it does not come back when the buffer grows
   // again.
   b.allocatePixels(3, 1, false, GBitmap::FormatAlpha);
   EXPECT_EQ(b.pixels(), (std::vector<uint8_t>{1, 2, 3}));
   b.allocatePixels(2, 3, false, GBitmap::FormatAlpha);
   // Only the three surviving bytes carry over; the new tail has the 0xFF fill.
   EXPECT_EQ(b.pixels(), (std::vector<uint8_t>{1, 2, 3, 0xFF, 0xFF, 0xFF}));
}

TEST(GBitmap, PixelAddressUsesTheLevelsOwnWidth)
{
   GBitmap b(8, 4, true, GBitmap::FormatRGB);
   // Level offsets for 8x4 RGB: level 1 (4x2) starts at 96, level 2 (2x1) at 96 + 24, level 3
   // (1x1) at 126. Rows inside a level use that level's width, so (1, 1) on level 1 is 96 + (4 +
   // 1) * 3.
   EXPECT_EQ(b.pixelAddress(3, 2, 0) - b.pixels().data(), (2 * 8 + 3) * 3);
   EXPECT_EQ(b.pixelAddress(1, 1, 1) - b.pixels().data(), 96 + (1 * 4 + 1) * 3);
   EXPECT_EQ(b.pixelAddress(0, 0, 3) - b.pixels().data(), 96 + 24 + 6);
}

// Single-channel formats copy their byte into all four channels, alpha included. RGB reads with
// alpha 255, and RGB565 refuses.
TEST(GBitmap, PixelColorReadsEachFormat)
{
   struct Case
   {
      uint32_t format;
      std::vector<uint8_t> bytes;
      bool ok;
      Color color;
   } cases[] = {
      {GBitmap::FormatIntensity, {7}, true, {7, 7, 7, 7}},
      {GBitmap::FormatAlpha, {9}, true, {9, 9, 9, 9}},
      {GBitmap::FormatLuminance, {200}, true, {200, 200, 200, 200}},
      {GBitmap::FormatRGB, {1, 2, 3}, true, {1, 2, 3, 255}},
      {GBitmap::FormatRGBA, {1, 2, 3, 4}, true, {1, 2, 3, 4}},
      // 5-bit fields come back as they are stored; the alpha bit is all or nothing.
      {GBitmap::FormatRGB5551, {uint8_t(pack5551(31, 16, 1, 1)), uint8_t(pack5551(31, 16, 1, 1) >> 8)}, true,
       {31, 16, 1, 255}},
      {GBitmap::FormatRGB5551, {uint8_t(pack5551(2, 3, 4, 0)), uint8_t(pack5551(2, 3, 4, 0) >> 8)}, true,
       {2, 3, 4, 0}},
      {GBitmap::FormatRGB565, {0, 0}, false, {}},
   };
   for (const Case& c : cases)
   {
      GBitmap b(2, 1, false, c.format);
      // The value is written at x = 1 so that the read cannot pass by chance on the first pixel.
      std::memcpy(b.pixelAddress(1, 0), c.bytes.data(), c.bytes.size());
      Color got{};
      EXPECT_EQ(b.pixelColor(1, 0, got), c.ok) << "format " << c.format;
      if (c.ok)
      {
         EXPECT_EQ(got, c.color) << "format " << c.format;
      }
      // A coordinate one past either edge fails in every format.
      EXPECT_FALSE(b.pixelColor(2, 0, got));
      EXPECT_FALSE(b.pixelColor(0, 1, got));
   }

   GBitmap indexed(1, 1, false, GBitmap::FormatPalettized);
   *indexed.pixelAddress(0, 0) = 5;
   Color got{};
   // A palettized pixel can only be read once a palette is set; it then reads the colour at its
   // index.
   EXPECT_FALSE(indexed.pixelColor(0, 0, got));
   auto palette = std::make_unique<GPalette>();
   palette->colors[5] = {10, 20, 30, 40};
   indexed.setPalette(std::move(palette));
   ASSERT_TRUE(indexed.pixelColor(0, 0, got));
   EXPECT_EQ(got, (Color{10, 20, 30, 40}));
}

TEST(GBitmap, MipsOfAThinImageAverageOnlyPairs)
{
   GBitmap b(4, 1, false, GBitmap::FormatRGB);
   setRGB(b, 0, 0, 0, 10, 255);
   setRGB(b, 1, 0, 1, 20, 255);
   setRGB(b, 2, 0, 100, 30, 0);
   setRGB(b, 3, 0, 200, 41, 0);
   b.buildMips();
   ASSERT_EQ(b.getNumMipLevels(), 3u);
   EXPECT_EQ(b.getWidth(1), 2u);
   EXPECT_EQ(b.getHeight(1), 1u);
   const uint8_t* l1 = b.getBits(1);
   // Horizontal pairs only, because the height is already 1: (0+1+1)/2 = 1, (10+20+1)/2 = 15,
   // (100+200+1)/2 = 150, (30+41+1)/2 = 36.
   EXPECT_EQ((std::vector<uint8_t>(l1, l1 + 6)), (std::vector<uint8_t>{1, 15, 255, 150, 36, 0})); // (a+b+1)/2
   const uint8_t* l2 = b.getBits(2);
   // Level 2 averages the level-1 pair: (1+150+1)/2 = 76, (15+36+1)/2 = 26, (255+0+1)/2 = 128.
   EXPECT_EQ((std::vector<uint8_t>(l2, l2 + 3)), (std::vector<uint8_t>{76, 26, 128}));
}

TEST(GBitmap, MipsAverageTwoByTwoBlocksWithRounding)
{
   GBitmap b(2, 2, false, GBitmap::FormatRGBA);
   const uint8_t values[4][4] = {{0, 1, 255, 8}, {1, 1, 255, 8}, {0, 1, 0, 9}, {0, 0, 0, 9}};
   for (uint32_t i = 0; i < 4; ++i)
      std::memcpy(b.pixelAddress(i % 2, i / 2), values[i], 4);
   b.buildMips();
   const uint8_t* p = b.getBits(1);
   // (sum + 2) / 4: 1 -> 0, 3 -> 1, 510 -> 128, 34 -> 9
   EXPECT_EQ((std::vector<uint8_t>(p, p + 4)), (std::vector<uint8_t>{0, 1, 128, 9}));

   GBitmap column(1, 2, false, GBitmap::FormatRGB);
   setRGB(column, 0, 0, 1, 2, 3);
   setRGB(column, 0, 1, 2, 2, 4);
   column.buildMips();
   const uint8_t* c = column.getBits(1);
   // A one-pixel-wide column averages vertical pairs: (1+2+1)/2 = 2, (2+2+1)/2 = 2, (3+4+1)/2 = 4.
   EXPECT_EQ((std::vector<uint8_t>(c, c + 3)), (std::vector<uint8_t>{2, 2, 4}));
}

TEST(GBitmap, MipsOf5551AverageColourFieldsAndDropAlpha)
{
   GBitmap b(2, 2, false, GBitmap::FormatRGB5551);
   const uint16_t pixels[4] = {pack5551(31, 0, 1, 1), pack5551(31, 0, 2, 1), pack5551(30, 4, 0, 1),
                               pack5551(30, 4, 0, 1)};
   for (uint32_t i = 0; i < 4; ++i)
   {
      uint8_t* p = b.pixelAddress(i % 2, i / 2);
      p[0] = uint8_t(pixels[i]);
      p[1] = uint8_t(pixels[i] >> 8);
   }
   b.buildMips();
   const uint8_t* p = b.getBits(1);
   // All four inputs have alpha 1, yet the averaged pixel has alpha 0.
   EXPECT_EQ(uint16_t(p[0] | p[1] << 8), pack5551(31, 2, 1, 0)); // (122+2)/4, (8+2)/4, (3+2)/4
}

// Palettized levels come out as zero, and Alpha levels keep the 0xFF fill from allocation. Only
// the first byte of each level is checked.
TEST(GBitmap, MipsOfOtherFormatsAreZeroOrLeftFilled)
{
   GBitmap indexed(4, 4, false, GBitmap::FormatPalettized);
   std::memset(indexed.getBits(), 7, 16);
   indexed.buildMips();
   for (uint32_t level = 1; level < indexed.getNumMipLevels(); ++level)
      EXPECT_EQ(*indexed.getBits(level), 0) << level;

   GBitmap alpha(4, 4, false, GBitmap::FormatAlpha);
   std::memset(alpha.getBits(), 7, 16);
   alpha.buildMips();
   EXPECT_EQ(*alpha.getBits(1), 0xFF);
   EXPECT_EQ(*alpha.getBits(0), 7);
}

TEST(GBitmap, ClearBordersZeroesTheOuterRingOfSmallerLevels)
{
   GBitmap b(8, 8, false, GBitmap::FormatRGB);
   std::memset(b.getBits(), 90, b.getPixelBytes());
   // With every byte at 90, any inner pixel of level 1 averages back to 90, so only the cleared
   // ring differs.
   b.buildMips(true);
   // Level 1 is 4x4: ring cleared, the 2x2 middle kept.
   for (uint32_t y = 0; y < 4; ++y)
      for (uint32_t x = 0; x < 4; ++x)
      {
         bool inner = x >= 1 && x <= 2 && y >= 1 && y <= 2;
         EXPECT_EQ(*b.pixelAddress(x, y, 1), inner ? 90 : 0) << x << "," << y;
      }
   // Levels under 3 pixels are cleared whole; level 0 is untouched.
   EXPECT_EQ(*b.pixelAddress(1, 1, 2), 0);
   EXPECT_EQ(*b.pixelAddress(0, 0, 3), 0);
   EXPECT_EQ(*b.pixelAddress(0, 0, 0), 90);
}

TEST(GBitmap, CopiesOwnTheirPixelsAndPalette)
{
   GBitmap b(1, 1, false, GBitmap::FormatPalettized);
   b.setPalette(std::make_unique<GPalette>());
   // Writes to the copy's pixels and palette must leave the original's 0xFF byte and its all-zero
   // palette entry as they were.
   GBitmap copy(b);
   *copy.getBits() = 3;
   copy.getPalette()->colors[0] = {1, 1, 1, 1};
   EXPECT_EQ(*b.getBits(), 0xFF);
   EXPECT_EQ(b.getPalette()->colors[0], (Color{0, 0, 0, 0}));
}

TEST(GBitmap, SizeLimitsRefuseEmptyAndOversizedImages)
{
   EXPECT_TRUE(GBitmap::sizeAllowed(1, 1, GBitmap::FormatRGBA));
   EXPECT_TRUE(GBitmap::sizeAllowed(4096, 4096, GBitmap::FormatRGBA));
   EXPECT_FALSE(GBitmap::sizeAllowed(0, 10, GBitmap::FormatRGB));
   EXPECT_FALSE(GBitmap::sizeAllowed(GBitmap::kMaxSide + 1, 1, GBitmap::FormatAlpha));
   // A square at kMaxSide is refused even though each side alone is allowed, so there is a limit
   // on the whole image as well as on each side.
   EXPECT_FALSE(GBitmap::sizeAllowed(GBitmap::kMaxSide, GBitmap::kMaxSide, GBitmap::FormatRGBA));
   EXPECT_EQ(GBitmap::mipLevelsFor(GBitmap::kMaxSide, 1), GBitmap::kMaxMipLevels);
}
