/*
 * Checks GBitmap::readBMP against BMP files produced by ImageBuild::Bmp. The tests cover padded
 * bottom-up 24-bit rows, 32-bit pixels, and 8-bit palettes with different declared colour counts.
 * A table of files must each be refused with a given console message, and a sweep feeds the reader
 * every truncated prefix and many bit-flipped copies of a valid file. Colours are read back
 * through pixelColor via at().
 */
#include <gtest/gtest.h>

#include "dgl/gBitmap.h"
#include "dgl/imageBuilders.h"
#include "support/consoleCapture.h"

using ImageBuild::Bmp;
using ImageBuild::Bytes;
using ImageBuild::ByteStream;

namespace
{
using Color = GPalette::Color;

// Records a test failure if the pixel can't be read. In that case it returns the zero-initialised
// colour.
Color at(const GBitmap& b, uint32_t x, uint32_t y)
{
   Color c{};
   EXPECT_TRUE(b.pixelColor(x, y, c));
   return c;
}

bool readBmp(const Bytes& file, GBitmap& out)
{
   Bytes bytes = file;
   ByteStream s(bytes);
   return out.readBMP(s.stream);
}

// Builds a 2 x 1 eight-bit image whose two pixels are indices 1 and 255. Palette entry i is stored
// as {i, i + 1, i + 2, 0x77}, with each byte wrapping past 255 when more than 256 entries are
// written.
Bmp indexed(uint32_t colorsUsed, uint32_t paletteEntries)
{
   Bmp bmp;
   bmp.width = 2;
   bmp.height = 1;
   bmp.bitCount = 8;
   bmp.colorsUsed = colorsUsed;
   for (uint32_t i = 0; i < paletteEntries; ++i)
      bmp.palette.insert(bmp.palette.end(), {uint8_t(i), uint8_t(i + 1), uint8_t(i + 2), 0x77});
   bmp.fileRows = {{1, 255}};
   return bmp;
}
} // namespace

TEST(BitmapBmp, TwentyFourBitRowsArePaddedBottomUpAndBGR)
{
   Bmp bmp;
   bmp.width = 3; // 9 bytes of pixels padded to 12
   bmp.height = 2;
   bmp.fileRows = {
      {1, 2, 3, 4, 5, 6, 7, 8, 9},          // bottom row, blue green red
      {10, 20, 30, 40, 50, 60, 70, 80, 90}, // top row
   };
   Bytes file = bmp.build();
   // The 54 bytes of headers plus two rows, each padded from 9 to 12 bytes. No palette adds to the
   // size.
   ASSERT_EQ(file.size(), 54u + 24u);
   GBitmap b;
   ASSERT_TRUE(readBmp(file, b));
   EXPECT_EQ(b.getFormat(), GBitmap::FormatRGB);
   // Picture row 0 is the second file row. Its first pixel, stored as 10 20 30, comes back as red
   // 30, green 20, blue 10.
   EXPECT_EQ(at(b, 0, 0), (Color{30, 20, 10, 255}));
   EXPECT_EQ(at(b, 2, 0), (Color{90, 80, 70, 255}));
   EXPECT_EQ(at(b, 0, 1), (Color{3, 2, 1, 255}));
   EXPECT_EQ(at(b, 2, 1), (Color{9, 8, 7, 255}));
}

TEST(BitmapBmp, ThirtyTwoBitPixelsDropTheirFourthByte)
{
   Bmp bmp;
   bmp.width = 1;
   bmp.height = 1;
   bmp.bitCount = 32;
   bmp.fileRows = {{1, 2, 3, 99}};
   GBitmap b;
   ASSERT_TRUE(readBmp(bmp.build(), b));
   // The fourth stored byte, 99, is not used as alpha, and alpha reads back as 255.
   EXPECT_EQ(at(b, 0, 0), (Color{3, 2, 1, 255}));
}

TEST(BitmapBmp, EightBitImagesKeepTheirPaletteOpaque)
{
   struct Case
   {
      const char* name;
      uint32_t colorsUsed;
      uint32_t entries;
   } cases[] = {
      {"all 256 when the count is 0", 0, 256},
      {"the counted entries", 2, 2},
      // A count above 256 reads 256 entries and steps over the rest.
      {"at most 256 of a larger count", 300, 300},
   };
   for (const Case& c : cases)
   {
      GBitmap b;
      ASSERT_TRUE(readBmp(indexed(c.colorsUsed, c.entries).build(), b)) << c.name;
      EXPECT_EQ(b.getFormat(), GBitmap::FormatPalettized) << c.name;
      ASSERT_NE(b.getPalette(), nullptr);
      EXPECT_EQ(*b.pixelAddress(0, 0), 1) << c.name;
      EXPECT_EQ(*b.pixelAddress(1, 0), 255) << c.name;
      // Index 1 was stored as 1, 2, 3, 0x77. It reads back reversed, with the fourth byte replaced
      // by 255.
      EXPECT_EQ(at(b, 0, 0), (Color{3, 2, 1, 255})) << c.name;
      // Entry 255 is written only when 256 or more entries are present. Its stored bytes 255, 0, 1
      // (i + 1 and i + 2 wrap) read back as red 1, green 0, blue 255. Otherwise the unwritten
      // entries are expected to be opaque black.
      Color last = c.entries >= 256 ? Color{1, 0, 255, 255} : Color{0, 0, 0, 255};
      EXPECT_EQ(b.getPalette()->colors[255], last) << c.name;
   }
}

TEST(BitmapBmp, UnsupportedAndDamagedFilesAreRefused)
{
   Bmp negative;
   negative.width = 1;
   // A negative height is the BMP way of marking rows stored top-down.
   negative.height = -1;
   negative.fileRows = {{1, 2, 3}};
   Bmp rle = indexed(2, 2);
   rle.compression = 1;
   Bmp fourBit = indexed(2, 2);
   fourBit.bitCount = 4;
   Bmp huge;
   // Claims 60000 x 60000 while the file holds a single 3-byte row.
   huge.width = 60000;
   huge.height = 60000;
   huge.fileRows = {{1, 2, 3}};
   Bmp shortRows;
   shortRows.width = 100;
   shortRows.height = 100;
   // One 300-byte row where 100 rows of 300 bytes are expected.
   shortRows.fileRows = {Bytes(300, 1)};
   Bytes headersCut = indexed(2, 2).build();
   // Cut at 30 bytes, inside the 54 bytes of headers.
   headersCut.resize(30);
   Bytes paletteCut = indexed(0, 256).build();
   // Keeps the headers and 100 of the 1024 bytes that 256 four-byte palette entries need.
   paletteCut.resize(54 + 100);
   // Declares 4294967295 colours while only two entries follow.
   Bmp hugeCount = indexed(0xFFFFFFFFu, 2);

   struct Case
   {
      const char* name;
      Bytes file;
      const char* message;
   } cases[] = {
      {"top-down rows", negative.build(), "unsupported image size"},
      {"run-length compression", rle.build(), "unsupported image"},
      {"4 bits per pixel", fourBit.build(), "unsupported image"},
      {"larger than the engine takes", huge.build(), "unsupported image size"},
      {"rows missing", shortRows.build(), "pixel data is cut short"},
      {"headers cut", headersCut, "too short for its headers"},
      {"palette cut", paletteCut, "palette is cut short"},
      {"a colour count beyond the file", hugeCount.build(), "palette is cut short"},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture log;
      GBitmap b;
      EXPECT_FALSE(readBmp(c.file, b)) << c.name;
      EXPECT_NE(log.text().find(c.message), std::string::npos) << c.name << ": " << log.text();
   }
}

TEST(BitmapBmp, EveryPrefixAndFlippedByteIsSurvived)
{
   Bytes good = indexed(3, 3).build();
   // Every proper prefix of a valid file, the empty one included, must be refused.
   for (size_t n = 0; n < good.size(); ++n)
   {
      GBitmap b;
      EXPECT_FALSE(readBmp(Bytes(good.begin(), good.begin() + long(n)), b)) << n;
   }
   // Flips the low bit, the high bit or all bits of each byte in turn. Only survival is checked,
   // not the result.
   for (size_t i = 0; i < good.size(); ++i)
      for (uint8_t flip : {0x01, 0x80, 0xFF})
      {
         Bytes bad = good;
         bad[i] ^= flip;
         GBitmap b;
         readBmp(bad, b);
      }
}
