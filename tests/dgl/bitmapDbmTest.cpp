/*
 * Checks GBitmap::readDbm with dumps built by Dbm. Each dump is a version word, the format, a
 * declared pixel byte count and the pixels, followed by width, height, mip count and the offset of
 * level 0, and then an optional palette. The tests cover the back-to-back layout of levels after
 * level 0, and palettized dumps with and without their palette. A table of damaged dumps must be
 * refused with specific messages. Pixel format codes outside the accepted set must be rejected by
 * number, including a stored fixture file.
 */
#include <gtest/gtest.h>

#include "dgl/gBitmap.h"
#include "dgl/imageBuilders.h"
#include "support/consoleCapture.h"
#include "support/fixtures.h"

using ImageBuild::Bytes;
using ImageBuild::ByteStream;
using ImageBuild::put32le;

namespace
{
// Only the offset of level 0 is stored. The tests expect every later level to follow the one
// before it with no gap.
struct Dbm
{
   uint32_t format = GBitmap::FormatRGB;
   // Written independently of pixels.size(), so a case can make the two disagree.
   uint32_t pixelBytes = 0;
   Bytes pixels;
   uint32_t width = 0;
   uint32_t height = 0;
   uint32_t mipCount = 1;
   uint32_t firstOffset = 0;
   bool withPalette = false;

   Bytes build() const
   {
      Bytes out;
      put32le(out, 3); // version, not read
      put32le(out, format);
      put32le(out, pixelBytes);
      ImageBuild::append(out, pixels);
      put32le(out, width);
      put32le(out, height);
      put32le(out, mipCount);
      put32le(out, firstOffset);
      if (withPalette)
      {
         put32le(out, 1);
         put32le(out, 0);
         // Entry i is {i, 0, i / 2, 200}, so index 8 gives {8, 0, 4, 200}.
         for (int i = 0; i < 256; ++i)
            out.insert(out.end(), {uint8_t(i), 0, uint8_t(i / 2), 200});
      }
      return out;
   }
};

/// RGB 2 x 2 with its 1 x 1 level: 12 + 3 bytes.
Dbm sample()
{
   Dbm f;
   // Bytes 0, 10, ..., 140: level 0 takes the first 2 * 2 * 3 = 12, and the 1 x 1 level takes the
   // last 3.
   for (uint8_t i = 0; i < 15; ++i)
      f.pixels.push_back(uint8_t(i * 10));
   f.pixelBytes = 15;
   f.width = 2;
   f.height = 2;
   f.mipCount = 2;
   return f;
}

bool readDbm(const Bytes& file, GBitmap& out)
{
   Bytes bytes = file;
   ByteStream s(bytes);
   return out.readDbm(s.stream);
}
} // namespace

TEST(BitmapDbm, LevelsFollowLevelZeroBackToBack)
{
   GBitmap b;
   ASSERT_TRUE(readDbm(sample().build(), b));
   EXPECT_EQ(b.getFormat(), GBitmap::FormatRGB);
   ASSERT_EQ(b.getNumMipLevels(), 2u);
   EXPECT_EQ(b.getMipOffset(0), 0u);
   // Level 1 begins right after level 0's 12 bytes.
   EXPECT_EQ(b.getMipOffset(1), 12u);
   GPalette::Color c{};
   ASSERT_TRUE(b.pixelColor(1, 1, c));
   // Pixel (1, 1) starts at byte (1 * 2 + 1) * 3 = 9, where the bytes are 90, 100, 110.
   EXPECT_EQ(c, (GPalette::Color{90, 100, 110, 255}));
   // Third byte of level 1 is byte 12 + 2 = 14 of the block, value 140.
   EXPECT_EQ(b.pixelAddress(0, 0, 1)[2], 140);
   EXPECT_EQ(b.getPalette(), nullptr);
}

TEST(BitmapDbm, PalettizedDumpsCarryTheirPalette)
{
   Dbm f;
   f.format = GBitmap::FormatPalettized;
   f.pixels = {9, 8, 7};
   f.pixelBytes = 3;
   f.width = 3;
   f.height = 1;
   f.withPalette = true;
   GBitmap b;
   ASSERT_TRUE(readDbm(f.build(), b));
   GPalette::Color c{};
   ASSERT_TRUE(b.pixelColor(1, 0, c));
   // Index 8 reads back with its palette alpha of 200 kept.
   EXPECT_EQ(c, (GPalette::Color{8, 0, 4, 200}));

   // Without the palette the dump ends right after the offset field, where the palette should
   // start.
   f.withPalette = false;
   GBitmap cut;
   ConsoleCapture log;
   EXPECT_FALSE(readDbm(f.build(), cut));
   EXPECT_NE(log.text().find("palette is cut short"), std::string::npos);
}

TEST(BitmapDbm, SizesThatDisagreeWithTheFileAreRefused)
{
   // Cutting this at 30 bytes keeps the 12-byte header, the 15 pixel bytes and the width, and
   // loses height and everything after it.
   Bytes whole = sample().build();
   auto with = [](auto change) {
      Dbm f = sample();
      change(f);
      return f.build();
   };
   // With 15 pixel bytes, moving level 0 to offset 4 would need bytes 4..15, one past the end.
   // Dropping a pixel byte leaves level 1, at 12..14, one byte short. A 2 x 2 image has only the 2
   // x 2 and 1 x 1 levels, so a count of 3 is refused.
   struct Case
   {
      const char* name;
      Bytes file;
      const char* message;
   } cases[] = {
      // Checked before anything is allocated for them.
      {"a pixel count beyond the file", with([](Dbm& f) { f.pixelBytes = 0x7FFFFFFFu; }), "the file is shorter"},
      {"levels beyond the pixels", with([](Dbm& f) { f.pixelBytes = 14; f.pixels.pop_back(); }),
       "mip level 1 lies outside"},
      {"level 0 moved past the pixels", with([](Dbm& f) { f.firstOffset = 4; }), "mip level 0 lies outside"},
      {"level 0 offset near the top", with([](Dbm& f) { f.firstOffset = 0xFFFFFFF0u; }), "mip level 0 lies outside"},
      {"more levels than the size has", with([](Dbm& f) { f.mipCount = 3; }), "unsupported image"},
      {"no levels", with([](Dbm& f) { f.mipCount = 0; }), "unsupported image"},
      {"zero height", with([](Dbm& f) { f.height = 0; }), "unsupported image"},
      {"cut after the pixels", Bytes(whole.begin(), whole.begin() + 30), "cut short"},
      {"header cut", Bytes(6, 0), "too short for its header"},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture log;
      GBitmap b;
      EXPECT_FALSE(readDbm(c.file, b)) << c.name;
      EXPECT_NE(log.text().find(c.message), std::string::npos) << c.name << ": " << log.text();
   }
}

TEST(BitmapDbm, PixelFormatsOutsideTheEightKnownAreRefused)
{
   for (uint32_t format : {8u, 99u, 0xFFFFFFFFu})
   {
      Dbm f = sample();
      f.format = format;
      ConsoleCapture log;
      GBitmap b;
      EXPECT_FALSE(readDbm(f.build(), b)) << format;
      // The message must name the rejected code in decimal.
      EXPECT_NE(log.text().find("unknown pixel format " + std::to_string(format)), std::string::npos) << log.text();
   }
}

// Found by reading the code around the bitmap fuzz target: a 64 x 64 dump
// claiming format 99 loaded as one byte a pixel, and the texture upload then
// read three bytes a pixel from it.
TEST(BitmapDbm, RegressionUnknownFormatFixtureIsRefused)
{
   const Bytes file = Fixtures::bytes("fuzz/bitmap/unknown-format.dbm");
   // Confirms that the fixture read from disk has the expected length before it is used.
   ASSERT_EQ(file.size(), 4124u);
   ConsoleCapture log;
   GBitmap b;
   EXPECT_FALSE(readDbm(file, b));
   EXPECT_NE(log.text().find("unknown pixel format 99"), std::string::npos) << log.text();
}
