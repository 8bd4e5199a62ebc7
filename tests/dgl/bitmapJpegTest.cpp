/*
 * Checks GBitmap's JPEG writer and reader and the png2jpg console command. Synthetic gradients are
 * written with writeJPEG at a chosen quality into a memory stream, read back with readJPEG and
 * compared byte by byte within a tolerance. Further tests cover which formats and heights the
 * writer refuses, how the reader handles damaged data, and the command's output names, quality
 * setting, error messages and refusal to write outside its folder. GBitmap::jpegQuality is a
 * static setting, so writeJpeg and the Png2Jpg fixture put it back to 90 after use.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "console/console.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/resTestSupport.h"
#include "dgl/gBitmap.h"
#include "dgl/imageBuilders.h"
#include "support/consoleCapture.h"

using ImageBuild::Bytes;
using ImageBuild::ByteStream;

namespace
{
/// A smooth picture that JPEG keeps within a few levels.
GBitmap gradient(uint32_t w, uint32_t h, uint32_t format)
{
   // The first byte ramps with x from 0 to 255 and the second with y. The third is fixed at 128
   // and the fourth falls as 255 - 4x. Only getBytesPerPixel() bytes are copied, so Alpha keeps
   // the x ramp and RGB drops the fourth value. Width and height must be at least 2 because of the
   // division by w - 1. For w = 40, x = 20 gives 20 * 255 / 39 = 130.
   GBitmap b(w, h, false, format);
   for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x)
      {
         uint8_t* p = b.pixelAddress(x, y);
         uint8_t values[4] = {uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), 128, uint8_t(255 - x * 4)};
         std::memcpy(p, values, b.getBytesPerPixel());
      }
   return b;
}

Bytes writeJpeg(const GBitmap& b, int quality)
{
   GBitmap::jpegQuality = quality;
   // A 1 MiB buffer to write into. The stream's final position then trims it to the real JPEG
   // size.
   Bytes file(1 << 20);
   MemStream out(uint32_t(file.size()), file.data(), false, true);
   EXPECT_TRUE(b.writeJPEG(out));
   file.resize(out.getPosition());
   // Resets to 90, the quality the other tests expect to find in force.
   GBitmap::jpegQuality = 90;
   return file;
}

int largestDifference(const GBitmap& a, const GBitmap& b)
{
   int worst = 0;
   // Compares over the shorter of the two pixel buffers.
   for (size_t i = 0; i < a.pixels().size() && i < b.pixels().size(); ++i)
      worst = std::max(worst, std::abs(int(a.pixels()[i]) - int(b.pixels()[i])));
   return worst;
}

bool readJpeg(Bytes bytes, GBitmap& out)
{
   ByteStream s(bytes);
   return out.readJPEG(s.stream);
}

bool readJpegFile(const std::string& path, GBitmap& out)
{
   FileStream in;
   return in.open(path, FileStream::ModeRead) && out.readJPEG(in);
}
} // namespace

TEST(BitmapJpeg, ColourAndGreyImagesRoundTripClosely)
{
   for (uint32_t format : {GBitmap::FormatRGB, GBitmap::FormatAlpha})
   {
      GBitmap source = gradient(40, 24, format);
      Bytes file = writeJpeg(source, 95);
      ASSERT_GT(file.size(), 2u);
      // Every JPEG starts with the start-of-image marker FF D8.
      EXPECT_EQ(file[0], 0xFF);
      EXPECT_EQ(file[1], 0xD8);
      GBitmap back;
      ASSERT_TRUE(readJpeg(file, back));
      EXPECT_EQ(back.getFormat(), format);
      EXPECT_EQ(back.getWidth(), 40u);
      EXPECT_EQ(back.getHeight(), 24u);
      // At quality 95 no byte may drift by more than 8 levels.
      EXPECT_LE(largestDifference(source, back), 8) << format;
   }
}

TEST(BitmapJpeg, QualitySettingTradesSizeForFidelity)
{
   GBitmap source = gradient(64, 64, GBitmap::FormatRGB);
   Bytes low = writeJpeg(source, 10);
   Bytes high = writeJpeg(source, 100);
   // Lower quality must give a smaller file, and the check below says it must also give a larger
   // error.
   EXPECT_LT(low.size(), high.size());
   GBitmap a, b;
   ASSERT_TRUE(readJpeg(low, a));
   ASSERT_TRUE(readJpeg(high, b));
   EXPECT_LT(largestDifference(source, b), largestDifference(source, a));
}

TEST(BitmapJpeg, WriterRefusesOtherFormatsAndTallImages)
{
   Bytes file(1 << 16);
   struct Case
   {
      uint32_t w, h, format;
   } cases[] = {
      {2, 2, GBitmap::FormatRGBA},
      {2, 2, GBitmap::FormatRGB565},
      {2, 2, GBitmap::FormatPalettized},
      {1, 4096, GBitmap::FormatAlpha},
   };
   for (const Case& c : cases)
   {
      GBitmap b(c.w, c.h, false, c.format);
      MemStream out(uint32_t(file.size()), file.data(), false, true);
      // RGBA, RGB565 and palettized bitmaps are refused, and so is an Alpha image 4096 rows tall.
      EXPECT_FALSE(b.writeJPEG(out)) << c.format << " " << c.h;
   }
   GBitmap edge(1, 4095, false, GBitmap::FormatAlpha);
   MemStream out(uint32_t(file.size()), file.data(), false, true);
   // One row fewer, 4095, must still be written.
   EXPECT_TRUE(edge.writeJPEG(out));
}

TEST(BitmapJpeg, DamagedFilesFailOrDegradeWithoutCrashing)
{
   Bytes good = writeJpeg(gradient(96, 96, GBitmap::FormatRGB), 90);
   Bytes small = writeJpeg(gradient(16, 16, GBitmap::FormatRGB), 90);
   {
      ConsoleCapture log;
      GBitmap b;
      // Eight bytes of text with no JPEG marker.
      EXPECT_FALSE(readJpeg(Bytes{'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'}, b));
      EXPECT_NE(log.text().find("Error reading JPEG file:"), std::string::npos);
   }
   {
      // Cut inside the header: nothing to show.
      GBitmap b;
      EXPECT_FALSE(readJpeg(Bytes(good.begin(), good.begin() + 40), b));
   }
   {
      // Cut inside the picture data: the decoder fills in the rest.
      GBitmap b;
      // Three quarters of the file is kept, which is past the 40-byte header cut above.
      EXPECT_TRUE(readJpeg(Bytes(good.begin(), good.end() - long(good.size() / 4)), b));
      EXPECT_EQ(b.getWidth(), 96u);
   }
   // Every prefix and a run of flipped bytes: the reader must survive each.
   for (size_t n = 0; n < small.size(); n += 3)
   {
      GBitmap b;
      readJpeg(Bytes(small.begin(), small.begin() + long(n)), b);
   }
   // Every second byte from 2, which keeps the FF D8 marker intact, is XORed with 0xA5.
   for (size_t i = 2; i < small.size(); i += 2)
   {
      Bytes bad = small;
      bad[i] ^= 0xA5;
      GBitmap b;
      readJpeg(bad, b);
   }
}

// ---- png2jpg ---------------------------------------------------------------------------

class Png2Jpg : public ::testing::Test
{
protected:
   // png2jpg can leave jpegQuality at 60, so each test ends by restoring 90.
   void TearDown() override { GBitmap::jpegQuality = 90; }

   static void writePng(const std::string& path, const GBitmap& b)
   {
      FileStream out;
      ASSERT_TRUE(out.open(path, FileStream::ModeWrite));
      ASSERT_TRUE(b.writePNG(out));
   }

   // The tests use relative paths that land inside this folder. The last test takes the folder's
   // name to build a sibling path in its parent.
   ResTest::TempFolder folder;
};

TEST_F(Png2Jpg, SplitsRGBAIntoColourAndAlphaJpegs)
{
   writePng("art.png", gradient(48, 16, GBitmap::FormatRGBA));
   ConsoleCapture log;
   // The third argument is the quality for the colour part. A return value of "0" means success.
   EXPECT_STREQ(Con::call({"png2jpg", "art.png", "95"}), "0");
   EXPECT_NE(log.text().find("Converting file: art.png"), std::string::npos);
   EXPECT_NE(log.text().find("texture: width=48, height=16"), std::string::npos);
   // The alpha part is written at quality 60, which stays in force.
   EXPECT_EQ(GBitmap::jpegQuality, 60);

   GBitmap rgb, alpha;
   ASSERT_TRUE(readJpegFile("art.jpg", rgb));
   ASSERT_TRUE(readJpegFile("art.alpha.jpg", alpha));
   EXPECT_EQ(rgb.getFormat(), GBitmap::FormatRGB);
   EXPECT_EQ(alpha.getFormat(), GBitmap::FormatAlpha);
   // Rebuilds the same gradient, since the one written to disk was not kept.
   GBitmap source = gradient(48, 16, GBitmap::FormatRGBA);
   for (uint32_t y = 0; y < 16; y += 5)
      for (uint32_t x = 0; x < 48; x += 7)
      {
         const uint8_t* s = source.pixelAddress(x, y);
         const uint8_t* c = rgb.pixelAddress(x, y);
         for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(c[i], s[i], 10) << x << "," << y;
         // The alpha channel is allowed more drift, 16 levels, than the colour channels' 10.
         EXPECT_NEAR(*alpha.pixelAddress(x, y), s[3], 16) << x << "," << y;
      }
}

TEST_F(Png2Jpg, RGBInputWritesOneFileNamedAfterTheFirstPngInTheName)
{
   std::filesystem::create_directories("in.png.d");
   writePng("in.png.d/pic", gradient(8, 8, GBitmap::FormatRGB));
   EXPECT_STREQ(Con::call({"png2jpg", "in.png.d/pic"}), "0");
   // With RGB input and no quality argument, the setting stays at 90.
   EXPECT_EQ(GBitmap::jpegQuality, 90);
   // The first ".png" of the name is the one replaced; without any, ".jpg" is appended.
   EXPECT_TRUE(std::filesystem::exists("in.jpg.d/pic"));
   writePng("plain", gradient(8, 8, GBitmap::FormatRGB));
   EXPECT_STREQ(Con::call({"png2jpg", "plain"}), "0");
   GBitmap b;
   EXPECT_TRUE(readJpegFile("plain.jpg", b));
   // RGB input produces no alpha file.
   EXPECT_FALSE(std::filesystem::exists("plain.alpha.jpg"));
}

TEST_F(Png2Jpg, ReportedErrorsReturnMinusOne)
{
   // An Alpha-format PNG is one byte per pixel, which the command rejects as neither 24- nor
   // 32-bit.
   writePng("grey.png", gradient(4, 4, GBitmap::FormatAlpha));
   ResTest::writeFile("fake.png", "not a png at all");
   struct Case
   {
      const char* file;
      const char* message;
   } cases[] = {
      {"missing.png", "Error: unable to open file: missing.png for reading\n"},
      {"fake.png", "Error: unable to read fake.png as a .PNG\n"},
      {"grey.png", "Error: grey.png is not a 24 or 32-bit .PNG\n"},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture log;
      // Each reported error makes the command return "-1".
      EXPECT_STREQ(Con::call({"png2jpg", c.file}), "-1") << c.file;
      EXPECT_NE(log.text().find(c.message), std::string::npos) << log.text();
   }
}

TEST_F(Png2Jpg, AnOutputOutsideTheGameFolderIsRefused)
{
   std::filesystem::create_directories("game");
   writePng("game/pic.png", gradient(4, 4, GBitmap::FormatRGB));
   // The source lies in the parent of the temporary folder, so the derived .jpg path would be
   // outside it too.
   std::string outside = "../" + std::filesystem::path(folder.path()).filename().string() + "-outside.png";
   std::filesystem::copy_file("game/pic.png", outside);
   ConsoleCapture log;
   EXPECT_STREQ(Con::call({"png2jpg", outside.c_str()}), "-1");
   EXPECT_NE(log.text().find("for writing"), std::string::npos) << log.text();
   // The failed open must be followed by the RGB write error.
   EXPECT_NE(log.text().find("Error: couldn't write RGB as a jpg"), std::string::npos);
   // The copy was made outside the temporary folder, so this test removes it itself.
   std::filesystem::remove(outside);
}
