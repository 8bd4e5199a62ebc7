/*
 * Checks GBitmap::readBm8 against files assembled in memory by the Bm8 builder. Each file is a
 * header of little-endian 32-bit fields, a table of mip level offsets, a 256-entry four-byte
 * palette, and then the pixel bytes. One test reads a valid 4 x 2 image with three levels and
 * checks its format, sizes, a pixel on every level and a palette colour. The other test changes
 * one field of that sample per case and expects the reader to fail and log a matching message.
 */
#include <gtest/gtest.h>

#include "dgl/gBitmap.h"
#include "dgl/imageBuilders.h"
#include "support/consoleCapture.h"

using ImageBuild::Bytes;
using ImageBuild::ByteStream;
using ImageBuild::put32le;

namespace
{
// Fields are written in the order build() emits them. The defaults describe a 4 x 2 image at one
// byte per pixel, whose pixel count and offsets sample() fills in.
struct Bm8
{
   // Written as given rather than taken from pixels.size(), so a case can claim more or fewer
   // bytes than actually follow.
   uint32_t pixelBytes = 0;
   uint32_t width = 4;
   uint32_t height = 2;
   uint32_t bytesPerPixel = 1;
   // Start of each mip level inside the pixel block. The table's length is written ahead of it as
   // the level count.
   std::vector<uint32_t> offsets;
   Bytes pixels;

   Bytes build() const
   {
      Bytes out;
      put32le(out, pixelBytes);
      put32le(out, width);
      put32le(out, height);
      put32le(out, bytesPerPixel);
      put32le(out, static_cast<uint32_t>(offsets.size()));
      for (uint32_t o : offsets)
         put32le(out, o);
      put32le(out, 7); // palette version, not read
      put32le(out, 1); // palette type
      // Entry i becomes {i, 255 - i, 0, 255}, so index 2 reads back as {2, 253, 0, 255} in the
      // first test.
      for (int i = 0; i < 256; ++i)
         out.insert(out.end(), {uint8_t(i), uint8_t(255 - i), 0, 255});
      ImageBuild::append(out, pixels);
      return out;
   }
};

/// 4 x 2 with levels 2 x 1 and 1 x 1: 8 + 2 + 1 bytes.
Bm8 sample()
{
   Bm8 f;
   // Level 0 is bytes 0..7, with row 1 holding 4..7. Level 1 is the two bytes 20 and 21, and level
   // 2 is the single byte 30.
   f.pixels = {0, 1, 2, 3, 4, 5, 6, 7, 20, 21, 30};
   f.pixelBytes = 11;
   // Level 1 starts at 4 * 2 = 8, and level 2 starts after the 2 * 1 bytes of level 1, at 10.
   f.offsets = {0, 8, 10};
   return f;
}

bool readBm8(const Bytes& file, GBitmap& out)
{
   Bytes bytes = file;
   ByteStream s(bytes);
   return out.readBm8(s.stream);
}
} // namespace

TEST(BitmapBm8, ReadsPixelsLevelsAndPalette)
{
   GBitmap b;
   ASSERT_TRUE(readBm8(sample().build(), b));
   EXPECT_EQ(b.getFormat(), GBitmap::FormatPalettized);
   EXPECT_EQ(b.getWidth(), 4u);
   EXPECT_EQ(b.getHeight(), 2u);
   ASSERT_EQ(b.getNumMipLevels(), 3u);
   // Row 1, column 3 of level 0 is byte 1 * 4 + 3 = 7 of the block.
   EXPECT_EQ(*b.pixelAddress(3, 1), 7);
   // Level 1 starts at offset 8, so its pixel (1, 0) is byte 9, which holds 21.
   EXPECT_EQ(*b.pixelAddress(1, 0, 1), 21);
   // Level 2 starts at offset 10, the byte holding 30.
   EXPECT_EQ(*b.pixelAddress(0, 0, 2), 30);
   ASSERT_NE(b.getPalette(), nullptr);
   EXPECT_EQ(b.getPalette()->paletteType, 1u);
   GPalette::Color c{};
   ASSERT_TRUE(b.pixelColor(2, 0, c));
   EXPECT_EQ(c, (GPalette::Color{2, 253, 0, 255}));
}

TEST(BitmapBm8, SizesThatDisagreeWithTheFileAreRefused)
{
   // Rebuilds the sample after one change, so each case differs from a valid file in a single
   // field.
   auto with = [](auto change) {
      Bm8 f = sample();
      change(f);
      return f.build();
   };
   Bytes cut = sample().build();
   // Dropping the last byte leaves the 11 declared pixel bytes one short.
   cut.resize(cut.size() - 1);
   struct Case
   {
      const char* name;
      Bytes file;
      const char* message;
   } cases[] = {
      {"pixels beyond the file", cut, "the file is shorter"},
      {"a huge pixel count", with([](Bm8& f) { f.pixelBytes = 0xFFFFFFF0u; }), "the file is shorter"},
      {"a level outside the pixels", with([](Bm8& f) { f.offsets[2] = 11; }), "mip level 2 lies outside"},
      {"a level offset near the top", with([](Bm8& f) { f.offsets[1] = 0xFFFFFFFFu; }), "mip level 1 lies outside"},
      {"level 0 larger than the pixels", with([](Bm8& f) { f.width = 8; f.offsets = {0}; }), "mip level 0 lies outside"},
      {"more levels than the size has", with([](Bm8& f) { f.offsets = {0, 8, 10, 10}; }), "4 mip levels do not fit"},
      {"no levels", with([](Bm8& f) { f.offsets.clear(); }), "0 mip levels do not fit"},
      {"two bytes per pixel", with([](Bm8& f) { f.bytesPerPixel = 2; }), "unsupported image"},
      {"zero width", with([](Bm8& f) { f.width = 0; }), "unsupported image"},
      {"header cut", Bytes(10, 0), "too short for its header"},
   };
   // Every case must be refused and must log its message. The case name labels any failed
   // expectation.
   for (const Case& c : cases)
   {
      ConsoleCapture log;
      GBitmap b;
      EXPECT_FALSE(readBm8(c.file, b)) << c.name;
      EXPECT_NE(log.text().find(c.message), std::string::npos) << c.name << ": " << log.text();
   }
}
