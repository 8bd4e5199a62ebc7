// Bitmaps as resources: found by extension, read from loose files and from
// deflated archive members alike.
#include <gtest/gtest.h>

#include "core/resManager.h"
#include "core/resTestSupport.h"
#include "dgl/gBitmap.h"
#include "dgl/imageBuilders.h"
#include "support/consoleCapture.h"

namespace
{
// makeZip takes member contents as strings, so the built image bytes are copied into one
// unchanged.
std::string text(const ImageBuild::Bytes& bytes)
{
   return std::string(bytes.begin(), bytes.end());
}

// SetUp replaces the resource manager and registers one loader per image extension, so lookups
// depend only on this fixture. TearDown leaves a new, empty manager behind so later tests do not
// inherit these registrations.
class BitmapResources : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ResourceManager::destroy();
      ResourceManager::create();
      rm = ResourceManager::get();
      rm->registerExtension(".jpg", GBitmap::loadJPEG);
      rm->registerExtension(".gif", GBitmap::loadGIF);
      rm->registerExtension(".bmp", GBitmap::loadBMP);
      rm->registerExtension(".bm8", GBitmap::loadBm8);
      rm->registerExtension(".dbm", GBitmap::loadDbm);
      rm->registerExtension(".png", GBitmap::loadPNG);
   }
   void TearDown() override
   {
      ResourceManager::destroy();
      ResourceManager::create();
   }

   // Returns null when the manager finds or loads nothing, and also when the loaded instance is
   // not a GBitmap.
   GBitmap* load(const std::string& path)
   {
      ResourceEntry* entry = rm->loadResource(path);
      return entry ? dynamic_cast<GBitmap*>(entry->instance.get()) : nullptr;
   }

   ResTest::TempFolder folder;
   ResourceManager* rm = nullptr;
};
} // namespace

TEST_F(BitmapResources, EachExtensionFindsItsReaderInFilesAndArchives)
{
   ImageBuild::Png png;
   png.width = 2;
   png.height = 1;
   png.rows = {{1, 2, 3, 4, 5, 6}};
   ImageBuild::Bmp bmp;
   bmp.width = 1;
   bmp.height = 1;
   // BMP stores pixels as blue, green, red, so the file bytes 9,8,7 read back as the colour
   // (7,8,9) in the cases below.
   bmp.fileRows = {{9, 8, 7}};
   ImageBuild::Gif gif;
   gif.width = 1;
   gif.height = 1;
   gif.globalColors = {10, 20, 30, 40, 50, 60};
   // The frame's single pixel uses index 1, which selects the second global colour (40,50,60).
   gif.frames.push_back(ImageBuild::GifFrame{0, 0, 1, 1, false, {}, {1}});

   ResTest::writeBytes("game/loose.png", png.build());
   ASSERT_TRUE(ResTest::makeZip("game/packed.zip", {{"p.png", text(png.build())},
                                                    {"b.bmp", text(bmp.build())},
                                                    {"g.gif", text(gif.build())},
                                                    {"broken.png", "\x89PNG\r\n\x1a\n and then nothing"}}));
   // Archive members are addressed as if the zip, without its extension, were a folder, for
   // example game/packed/p.png.
   ASSERT_TRUE(rm->setModPaths("game"));

   struct Case
   {
      const char* path;
      uint32_t format;
      GPalette::Color first;
   } cases[] = {
      {"game/loose.png", GBitmap::FormatRGB, {1, 2, 3, 255}},
      {"game/packed/p.png", GBitmap::FormatRGB, {1, 2, 3, 255}},
      {"game/packed/b.bmp", GBitmap::FormatRGB, {7, 8, 9, 255}},
      {"game/packed/g.gif", GBitmap::FormatRGB, {40, 50, 60, 255}},
   };
   for (const Case& c : cases)
   {
      GBitmap* b = load(c.path);
      ASSERT_NE(b, nullptr) << c.path;
      EXPECT_EQ(b->getFormat(), c.format) << c.path;
      GPalette::Color got{};
      ASSERT_TRUE(b->pixelColor(0, 0, got)) << c.path;
      EXPECT_EQ(got, c.first) << c.path;
   }

   ConsoleCapture log;
   // The member has a valid signature followed by junk, so loading fails, logs the PNG error and
   // leaves no bitmap.
   EXPECT_EQ(load("game/packed/broken.png"), nullptr);
   EXPECT_NE(log.text().find("Error reading PNG file:"), std::string::npos);
}
