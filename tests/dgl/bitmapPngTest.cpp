/*
 * Tests GBitmap's PNG reader and writer against files built in memory with ImageBuild::Png. Each
 * file is wrapped in a ByteStream and passed to readPNG, then the resulting format and per-pixel
 * colours are compared with expected values. colorsOf flattens a bitmap into a row-major colour
 * list, and palettePng supplies the 3 x 2 indexed image that several tests start from. Other tests
 * check where the stream stops after one file, that frame-allocator scratch memory is returned,
 * that broken input fails with a console message, and that written files decode back to the same
 * bytes.
 */
#include <gtest/gtest.h>

#include "core/frameAllocator.h"
#include "dgl/gBitmap.h"
#include "dgl/imageBuilders.h"
#include "support/consoleCapture.h"

using ImageBuild::Bytes;
using ImageBuild::ByteStream;
using ImageBuild::Png;

namespace
{
using Color = GPalette::Color;

// Collects colours top row first, left to right. A pixel that pixelColor cannot report fails the
// expectation but still appends the zeroed colour, so the list always has width * height entries
// and a later vector comparison shows where it went wrong.
std::vector<Color> colorsOf(const GBitmap& b)
{
   std::vector<Color> out;
   for (uint32_t y = 0; y < b.getHeight(); ++y)
      for (uint32_t x = 0; x < b.getWidth(); ++x)
      {
         Color c{};
         EXPECT_TRUE(b.pixelColor(x, y, c));
         out.push_back(c);
      }
   return out;
}

bool readPng(Bytes bytes, GBitmap& out)
{
   ByteStream s(bytes);
   // The ByteStream owns the view that readPNG consumes and lives until the return, so the stream
   // stays valid for the whole read.
   return out.readPNG(s.stream);
}

// Three palette entries are used through index data: row 0 reads 0,1,2 (red, green, blue) and row
// 1 reads 2,2,0 (blue, blue, red), as the expected colour lists in the first test spell out.
Png palettePng()
{
   Png png;
   png.width = 3;
   png.height = 2;
   // Colour type 3 is indexed colour in the PNG standard, so each row byte is a palette index.
   png.colorType = 3;
   png.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
   png.rows = {{0, 1, 2}, {2, 2, 0}};
   return png;
}
} // namespace

TEST(BitmapPng, PalettizedImagesLoadAsRGBOrWithTransparencyAsRGBA)
{
   Png png = palettePng();
   GBitmap plain;
   ASSERT_TRUE(readPng(png.build(), plain));
   // Without a transparency chunk the indices expand to plain RGB, and pixelColor reports alpha as
   // 255.
   EXPECT_EQ(plain.getFormat(), GBitmap::FormatRGB);
   EXPECT_EQ(colorsOf(plain), (std::vector<Color>{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                                                  {0, 0, 255, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}}));

   png.transparency = {0, 128}; // entry 0 clear, entry 1 half, entry 2 opaque
   GBitmap keyed;
   ASSERT_TRUE(readPng(png.build(), keyed));
   // A transparency list of any length switches the whole bitmap to RGBA, including the entry it
   // does not list.
   EXPECT_EQ(keyed.getFormat(), GBitmap::FormatRGBA);
   EXPECT_EQ(colorsOf(keyed), (std::vector<Color>{{255, 0, 0, 0}, {0, 255, 0, 128}, {0, 0, 255, 255},
                                                  {0, 0, 255, 255}, {0, 0, 255, 255}, {255, 0, 0, 0}}));
}

TEST(BitmapPng, ColourTypesAndDepthsMapToTheEngineFormats)
{
   struct Case
   {
      const char* name;
      Png png;
      uint32_t format;
      std::vector<Color> colors;
   };
   // Builds one single-case PNG and derives its size from the rows, so every row must hold a whole
   // number of pixels.
   auto make = [](uint8_t type, uint8_t depth, std::vector<Bytes> rows, Bytes trns = {}) {
      Png p;
      p.colorType = type;
      p.bitDepth = depth;
      p.rows = std::move(rows);
      // Width is row bits divided by bits per pixel: the 8-bit grey row {0, 77, 255} gives 3 * 8 /
      // 8 = 3 pixels, matching its three expected colours.
      p.width = static_cast<uint32_t>(p.rows[0].size() * 8 / p.bitsPerPixel());
      p.height = static_cast<uint32_t>(p.rows.size());
      p.transparency = std::move(trns);
      return p;
   };
   // 16-bit samples keep only their high byte, so 0x1234 becomes 0x12. Grey loads as FormatAlpha
   // with the value in all four channels. The tRNS bytes here are 16-bit samples, so {0,4,0,5,0,6}
   // keys the colour (4,5,6): a matching pixel gets alpha 0 and every other pixel gets 255.
   std::vector<Case> cases = {
      {"grey", make(0, 8, {{0, 77, 255}}), GBitmap::FormatAlpha, {{0, 0, 0, 0}, {77, 77, 77, 77}, {255, 255, 255, 255}}},
      {"16-bit RGB keeps the high bytes", make(2, 16, {{0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00}}), GBitmap::FormatRGB,
       {{0x12, 0xAB, 0xFF, 255}}},
      {"16-bit grey", make(0, 16, {{0x80, 0x01, 0x01, 0xFF}}), GBitmap::FormatAlpha, {{0x80, 0x80, 0x80, 0x80}, {1, 1, 1, 1}}},
      {"grey with alpha", make(4, 8, {{10, 20, 30, 40}}), GBitmap::FormatRGBA, {{10, 10, 10, 20}, {30, 30, 30, 40}}},
      {"RGBA", make(6, 8, {{1, 2, 3, 4}}), GBitmap::FormatRGBA, {{1, 2, 3, 4}}},
      {"RGB with a transparent colour", make(2, 8, {{1, 2, 3, 4, 5, 6}}, {0, 4, 0, 5, 0, 6}), GBitmap::FormatRGBA,
       {{1, 2, 3, 255}, {4, 5, 6, 0}}},
      {"grey with a transparent value", make(0, 8, {{9, 50}}, {0, 50}), GBitmap::FormatRGBA,
       {{9, 9, 9, 255}, {50, 50, 50, 0}}},
   };
   for (Case& c : cases)
   {
      GBitmap b;
      ASSERT_TRUE(readPng(c.png.build(), b)) << c.name;
      EXPECT_EQ(b.getFormat(), c.format) << c.name;
      // Reading never builds mip levels beyond the base image.
      EXPECT_EQ(b.getNumMipLevels(), 1u) << c.name;
      EXPECT_EQ(colorsOf(b), c.colors) << c.name;
   }
}

TEST(BitmapPng, InterlacedImagesComeOutInRowOrder)
{
   Png png;
   // Nine by ten is not a multiple of eight in either direction, so the interlace passes cover a
   // ragged edge. Because each pixel encodes its own x, y and x * y (at most 8 * 9 = 72, no byte
   // wrap), any pixel put in the wrong place shows up.
   png.width = 9;
   png.height = 10;
   png.colorType = 2;
   png.interlaced = true;
   for (uint32_t y = 0; y < png.height; ++y)
   {
      Bytes row;
      for (uint32_t x = 0; x < png.width; ++x)
         row.insert(row.end(), {uint8_t(x), uint8_t(y), uint8_t(x * y)});
      png.rows.push_back(row);
   }
   GBitmap b;
   ASSERT_TRUE(readPng(png.build(), b));
   for (uint32_t y = 0; y < png.height; ++y)
      for (uint32_t x = 0; x < png.width; ++x)
      {
         Color c{};
         ASSERT_TRUE(b.pixelColor(x, y, c));
         EXPECT_EQ(c, (Color{uint8_t(x), uint8_t(y), uint8_t(x * y), 255})) << x << "," << y;
      }
}

TEST(BitmapPng, ReadingStopsRightAfterTheEndChunk)
{
   Png first = palettePng();
   Png second;
   second.width = 1;
   second.height = 1;
   second.colorType = 6;
   second.rows = {{9, 8, 7, 6}};
   // Two complete files are placed back to back with one trailing byte. The first read must stop
   // exactly at the end of its own file so that the second read starts on the second signature.
   Bytes both = first.build();
   size_t firstSize = both.size();
   ImageBuild::append(both, second.build());
   both.push_back('!');

   ByteStream s(both);
   GBitmap a, b;
   ASSERT_TRUE(a.readPNG(s.stream));
   EXPECT_EQ(s.stream.getPosition(), firstSize);
   ASSERT_TRUE(b.readPNG(s.stream));
   // The second read also consumes nothing past its end chunk, which leaves the stray '!' unread
   // at size - 1.
   EXPECT_EQ(s.stream.getPosition(), both.size() - 1);
   Color c{};
   ASSERT_TRUE(b.pixelColor(0, 0, c));
   EXPECT_EQ(c, (Color{9, 8, 7, 6}));
}

TEST(BitmapPng, DecoderScratchMemoryIsGivenBack)
{
   // The allocator is created and torn down here only if no one else set it up, so an allocator
   // shared with other tests is left alone.
   bool own = !FrameAllocator::isInitialized();
   if (own)
      FrameAllocator::init();
   size_t mark = FrameAllocator::getWaterMark();
   GBitmap b;
   EXPECT_TRUE(readPng(palettePng().build(), b));
   // Equal water marks mean every frame allocation the decoder made was released before readPNG
   // returned.
   EXPECT_EQ(FrameAllocator::getWaterMark(), mark);
   if (own)
      FrameAllocator::destroy();
}

TEST(BitmapPng, BadFilesAreReportedNotTrusted)
{
   Png tall;
   tall.width = 1;
   tall.height = 4097;
   tall.colorType = 0;
   // One byte per row for 4097 rows of 8-bit grey: a complete image one row past the 4096-row
   // limit that the reader reports.
   tall.rows.assign(4097, Bytes{1});

   Png wide;
   wide.width = 100000; // the header alone claims 100000 pixels per row
   wide.height = 1;
   wide.colorType = 6;
   // Only four bytes of pixel data back a header that describes 100000 RGBA pixels.
   wide.rows = {Bytes(4, 0)};

   Bytes truncated = palettePng().build();
   truncated.resize(truncated.size() - 20);
   Bytes badCrc = palettePng().build();
   // After the 8-byte signature, the IHDR chunk has a 4-byte length, a 4-byte type and 13 data
   // bytes, so its CRC occupies bytes 29 to 32. Flipping byte 30 therefore damages the header's
   // checksum and leaves its fields intact.
   badCrc[30] ^= 0x40;

   struct Case
   {
      const char* name;
      Bytes bytes;
      const char* message;
   } cases[] = {
      {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "not a PNG file"},
      {"taller than 4096 rows", tall.build(), "taller than 4096"},
      {"wider than the engine takes", wide.build(), "Error reading PNG file:"},
      {"cut short", truncated, "Error reading PNG file:"},
      {"damaged header", badCrc, "Error reading PNG file:"},
      {"empty", {}, "not a PNG file"},
   };
   for (Case& c : cases)
   {
      // A fresh capture for each case means the message search only sees what that single read
      // printed.
      ConsoleCapture log;
      GBitmap b;
      EXPECT_FALSE(readPng(c.bytes, b)) << c.name;
      EXPECT_NE(log.text().find(c.message), std::string::npos) << c.name << ": " << log.text();
   }
}

TEST(BitmapPng, WriterRoundTripsItsThreeFormats)
{
   for (uint32_t format : {GBitmap::FormatRGB, GBitmap::FormatRGBA, GBitmap::FormatAlpha})
      for (bool hard : {false, true})
      {
         // Every format the writer accepts is tried, each with both compression settings, on a 7 x
         // 5 image.
         GBitmap source(7, 5, false, format);
         // Bytes follow i * 37 + i / 7 truncated to 8 bits, so they vary and wrap. For example, i
         // = 7 gives 259 + 1 = 260, which is stored as 4.
         for (uint32_t i = 0; i < source.getPixelBytes(); ++i)
            source.getBits()[i] = uint8_t(i * 37 + i / 7);
         Bytes file(1 << 16);
         MemStream out(uint32_t(file.size()), file.data(), false, true);
         ASSERT_TRUE(source.writePNG(out, hard)) << format;
         // The buffer is trimmed to the bytes actually written, so the reader sees exactly one
         // file with nothing after it.
         file.resize(out.getPosition());

         GBitmap back;
         ASSERT_TRUE(readPng(file, back)) << format;
         EXPECT_EQ(back.getFormat(), format);
         EXPECT_EQ(back.getWidth(), 7u);
         // The pixel bytes must match exactly, so no format conversion or loss happens in either
         // direction.
         EXPECT_EQ(back.pixels(), source.pixels()) << format << (hard ? " hard" : "");
      }
}

TEST(BitmapPng, HardCompressionIsNeverLargerThanTheDefault)
{
   GBitmap source(64, 64, false, GBitmap::FormatRGB);
   // The red and green ramps reach at most 63 * 4 = 252, so they never wrap, and the masked XOR
   // adds blocky structure that compresses.
   for (uint32_t y = 0; y < 64; ++y)
      for (uint32_t x = 0; x < 64; ++x)
      {
         uint8_t* p = source.pixelAddress(x, y);
         p[0] = uint8_t(x * 4);
         p[1] = uint8_t(y * 4);
         p[2] = uint8_t((x ^ y) & 0xF0);
      }
   auto size = [&](bool hard) {
      Bytes file(1 << 20);
      MemStream out(uint32_t(file.size()), file.data(), false, true);
      EXPECT_TRUE(source.writePNG(out, hard));
      return out.getPosition();
   };
   // The stream position after writing is the file size, so the hard setting must produce a file
   // no larger than the default setting.
   EXPECT_LE(size(true), size(false));
}

TEST(BitmapPng, WriterRefusesOtherFormatsAndTallImages)
{
   Bytes file(1 << 16);
   struct Case
   {
      uint32_t w, h, format;
   } cases[] = {
      {2, 2, GBitmap::FormatRGB565},
      {2, 2, GBitmap::FormatPalettized},
      {2, 2, GBitmap::FormatRGB5551},
      {1, 4096, GBitmap::FormatAlpha},
   };
   // Each refused case must make writePNG return false. The 1 x 4096 Alpha case shows that the
   // writer already refuses a height of 4096.
   for (const Case& c : cases)
   {
      GBitmap b(c.w, c.h, false, c.format);
      MemStream out(uint32_t(file.size()), file.data(), false, true);
      EXPECT_FALSE(b.writePNG(out)) << c.format << " " << c.h;
   }
   GBitmap empty;
   MemStream out(uint32_t(file.size()), file.data(), false, true);
   // A default-constructed bitmap has nothing to write and is refused as well.
   EXPECT_FALSE(empty.writePNG(out));
}

TEST(BitmapPng, EveryPrefixAndFlippedByteIsSurvived)
{
   Png png = palettePng();
   png.transparency = {0, 128};
   png.interlaced = true;
   Bytes good = png.build();
   // n runs only up to size - 1, so every case is a strict prefix, including the empty one. None
   // of them may load.
   for (size_t n = 0; n < good.size(); ++n)
   {
      GBitmap b;
      EXPECT_FALSE(readPng(Bytes(good.begin(), good.begin() + long(n)), b)) << n;
   }
   // Flipping starts at byte 8, past the signature. The result is ignored: each damaged file only
   // has to make readPNG return.
   for (size_t i = 8; i < good.size(); ++i)
      for (uint8_t flip : {0x01, 0x80, 0xFF})
      {
         Bytes bad = good;
         bad[i] ^= flip;
         GBitmap b;
         readPng(bad, b);
      }
}
