// The texture manager: finding images, padding, sharing by key, reference
// counts, mip reduction, holds, listing, and surviving a lost GL context.
#include <gtest/gtest.h>

#include "core/fileStream.h"
#include "core/strConvert.h"
#include "dgl/gChunkedTexture.h"
#include "game/gameInterface.h"
#include "dgl/drawTestWindow.h"
#include "platform/glExtensions.h"
#include "support/consoleCapture.h"
#include "support/fixtures.h"

namespace
{
using DrawTest::Color;

// Image files are written through rm and then found by name once setModPaths points at the folder.
// ASSERT inside a void helper only leaves the helper, so a failed write does not stop the calling
// test.
class TextureManagerTest : public DrawTest::Window
{
protected:
   void writePng(const std::string& path, const GBitmap& bitmap)
   {
      FileStream out;
      ASSERT_TRUE(rm->openFileForWrite(out, path));
      ASSERT_TRUE(bitmap.writePNG(out));
      out.close();
   }
   void writeJpeg(const std::string& path, const GBitmap& bitmap)
   {
      FileStream out;
      ASSERT_TRUE(rm->openFileForWrite(out, path));
      ASSERT_TRUE(bitmap.writeJPEG(out));
      out.close();
   }
   // Every byte gets the same value, so for RGB 200 the image is a flat grey of 200.
   static std::unique_ptr<GBitmap> solid(uint32_t w, uint32_t h, uint32_t format, uint8_t value)
   {
      auto b = std::make_unique<GBitmap>(w, h, false, format);
      std::fill_n(b->getBits(), b->getPixelBytes(), value);
      return b;
   }
};
} // namespace

TEST(TexturePadding, ExtraColumnsAndRowsRepeatTheLastOnes)
{
   GBitmap b(100, 60, false, GBitmap::FormatRGB);
   for (uint32_t y = 0; y < 60; ++y)
      for (uint32_t x = 0; x < 100; ++x)
      {
         uint8_t* p = b.pixelAddress(x, y);
         p[0] = uint8_t(x);
         p[1] = uint8_t(y);
         p[2] = 9;
      }
   // 100x60 pads to 128x64. Extra columns copy column 99 and extra rows copy row 59, so the corner
   // (127, 63) holds pixel (99, 59).
   std::unique_ptr<GBitmap> padded = TextureManager::padToPowerOfTwo(b);
   ASSERT_NE(padded, nullptr);
   EXPECT_EQ(padded->getWidth(), 128u);
   EXPECT_EQ(padded->getHeight(), 64u);
   struct Case
   {
      uint32_t x, y;
      uint8_t r, g;
   } cases[] = {{0, 0, 0, 0}, {99, 10, 99, 10}, {127, 10, 99, 10}, {100, 59, 99, 59}, {5, 63, 5, 59}, {127, 63, 99, 59}};
   for (const Case& c : cases)
   {
      const uint8_t* p = padded->pixelAddress(c.x, c.y);
      EXPECT_EQ(p[0], c.r) << c.x << "," << c.y;
      EXPECT_EQ(p[1], c.g) << c.x << "," << c.y;
   }
   GBitmap square(64, 32, false, GBitmap::FormatRGB);
   // Sides that are already powers of two need no padding, and the result is null.
   EXPECT_EQ(TextureManager::padToPowerOfTwo(square), nullptr);
}

TEST_F(TextureManagerTest, TexturesAreSharedByKeyAndFreedWithTheirLastHandle)
{
   writePng("game/art/box.png", *pattern(100, 60));
   ASSERT_TRUE(rm->setModPaths("game"));
   size_t before = TextureManager::textureCount();
   {
      TextureHandle a("game/art/box");
      ASSERT_TRUE(a);
      EXPECT_EQ(a.getWidth(), 100u);
      EXPECT_EQ(a.getHeight(), 60u);
      EXPECT_EQ(a.getDownloadedWidth(), 128u);
      EXPECT_EQ(a.getDownloadedHeight(), 64u);
      EXPECT_EQ(a.object()->refCount, 1);
      // Lookup by name ignores case, so both handles share one object. The copy brings the count
      // to 3.
      TextureHandle b("GAME/art/box"); // names compare without case
      EXPECT_EQ(b.object(), a.object());
      TextureHandle copy = a;
      EXPECT_EQ(a.object()->refCount, 3);
      TextureHandle clamped("game/art/box", TexBitmap, true);
      TextureHandle kept("game/art/box", TexBitmapKeep);
      EXPECT_NE(clamped.object(), a.object());
      EXPECT_NE(kept.object(), a.object());
      EXPECT_EQ(a.getBitmap(), nullptr);
      ASSERT_NE(kept.getBitmap(), nullptr);
      // Clamped and kept loads of the same file are separate objects. The three handles on the
      // shared one add one texture, so there are three in all.
      EXPECT_EQ(TextureManager::textureCount(), before + 3);
   }
   // Leaving the scope drops every handle, and each object is freed with its last one.
   EXPECT_EQ(TextureManager::textureCount(), before);

   ConsoleCapture log;
   TextureHandle missing("game/art/none");
   EXPECT_FALSE(missing);
   EXPECT_NE(log.text().find("Could not locate texture: game/art/none"), std::string::npos);
}

TEST_F(TextureManagerTest, AnAlphaCompanionMakesOneRgbaImage)
{
   writeJpeg("game/foo.jpg", *solid(8, 8, GBitmap::FormatRGB, 200));
   writeJpeg("game/foo.alpha.jpg", *solid(8, 8, GBitmap::FormatAlpha, 40));
   writeJpeg("game/bar.jpg", *solid(8, 8, GBitmap::FormatRGB, 200));
   writeJpeg("game/bar.alpha.jpg", *solid(4, 8, GBitmap::FormatAlpha, 40)); // wrong size
   ASSERT_TRUE(rm->setModPaths("game"));
   std::unique_ptr<GBitmap> foo = TextureManager::loadBitmapInstance("game/foo");
   ASSERT_NE(foo, nullptr);
   EXPECT_EQ(foo->getFormat(), GBitmap::FormatRGBA);
   // A same-sized ".alpha" file supplies the fourth channel. The tolerance of 2 allows for JPEG
   // loss.
   EXPECT_NEAR(foo->pixelAddress(3, 3)[3], 40, 2);
   EXPECT_NEAR(foo->pixelAddress(3, 3)[0], 200, 2);
   std::unique_ptr<GBitmap> bar = TextureManager::loadBitmapInstance("game/bar");
   ASSERT_NE(bar, nullptr);
   // The 4x8 companion does not match the 8x8 image, so it is ignored and the image stays RGB.
   EXPECT_EQ(bar->getFormat(), GBitmap::FormatRGB);
}

TEST_F(TextureManagerTest, AMissingImageIsLookedForOneFolderUp)
{
   writePng("game/a/b/name.png", *pattern(2, 2));
   ASSERT_TRUE(rm->setModPaths("game"));
   // game/a/b/c/name is not there, so game/a/b/name.png is used. A bare name with no folder is not
   // found, even though name.png exists further down.
   EXPECT_NE(TextureManager::loadBitmapInstance("game/a/b/c/name"), nullptr);
   EXPECT_EQ(TextureManager::loadBitmapInstance("game/a/b/c/d/e/other"), nullptr);
   EXPECT_EQ(TextureManager::loadBitmapInstance("name"), nullptr);
}

TEST_F(TextureManagerTest, MipReductionIsClampedAndSkipsLevels)
{
   struct Case
   {
      const char* setting;
      uint32_t uploadedWidth;
   } cases[] = {{"0", 64}, {"2", 16}, {"9", 2}, {"-3", 64}};
   int n = 0;
   for (const Case& c : cases)
   {
      Con::call({"setOpenGLMipReduction", c.setting});
      // A new name per case keeps the textures from being shared by key, so each is uploaded with
      // the current setting.
      TextureHandle t(StrConvert::formatString("mips%d", n++), pattern(64, 64), false);
      ASSERT_TRUE(t);
      EXPECT_EQ(t.object()->downloadedWidth, c.uploadedWidth) << c.setting;
   }
   // The setting is global, so it is reset for later tests.
   Con::call({"setOpenGLMipReduction", "0"});
}

TEST_F(TextureManagerTest, HeldTexturesOutliveTheirHandlesUntilHoldsAreCleared)
{
   writePng("game/held.png", *pattern(4, 4));
   writePng("game/kept.png", *pattern(4, 4));
   ASSERT_TRUE(rm->setModPaths("game"));
   size_t before = TextureManager::textureCount();
   {
      TextureHandle t("game/held", TexHeld);
      EXPECT_TRUE(t.object()->holding);
   }
   TextureHandle stillUsed("game/kept", TexHeld);
   // The held texture stays after its handle is gone, so both held textures count.
   EXPECT_EQ(TextureManager::textureCount(), before + 2);
   EXPECT_STREQ(Con::call({"clearTextureHolds"}), "0");
   // Clearing holds frees the texture with no handle. The one still in use stays, but loses its
   // hold.
   EXPECT_EQ(TextureManager::textureCount(), before + 1);
   EXPECT_FALSE(stillUsed.object()->holding);
}

TEST_F(TextureManagerTest, TheListShowsEachTextureSortedByName)
{
   TextureHandle b("b_tex", pattern(3, 3), false);
   TextureHandle a("a_tex", pattern(100, 60), false);
   ConsoleCapture log;
   EXPECT_STREQ(Con::call({"listLoadedTextures"}), "2");
   std::string text = log.text();
   // a_tex is listed first although it was registered second. 128 * 64 * 3 = 24576 bytes shows as
   // 24 KB, and the small b_tex adds less than a whole KB to the total.
   std::string expectedA = StrConvert::formatString(
      "'a_tex' (%u), rc = 1, 100x60 (128x64) type = 3 +BITMAP size = 24 KB (bs = %u)", a.getGLName(),
      a.getBitmap()->getPixelBytes());
   EXPECT_NE(text.find("**** list of loaded Textures **** {\n" + expectedA + "\n'b_tex' ("), std::string::npos)
      << text;
   EXPECT_NE(text.find("} size in memory = 24 KB"), std::string::npos) << text;
}

TEST_F(TextureManagerTest, DrawingSurvivesKillAndResurrectAndKeptImagesReloadFromFile)
{
   writePng("game/kept.png", *pattern(4, 4, 10));
   writePng("game/plain.png", *pattern(4, 4, 20));
   ASSERT_TRUE(rm->setModPaths("game"));
   TextureHandle kept("game/kept", TexBitmapKeep);
   TextureHandle plain("game/plain", TexBitmap);
   TextureHandle registered("made", pattern(4, 4, 30), false);
   ChunkedTexture* chunked = ChunkedTexture::create("big", pattern(300, 10, 40), true);
   ASSERT_NE(chunked, nullptr);
   // A 300-wide image splits into two chunks; the second starts at column 256 and is 300 - 256 =
   // 44 wide.
   EXPECT_EQ(chunked->getChunksAcross(), 2u);
   EXPECT_EQ(chunked->getChunksDown(), 1u);
   EXPECT_EQ(chunked->getChunk(1, 0).getWidth(), 44u);

   auto drawAll = [&]() {
      clear();
      dgl::blitTexture(kept, Point2I{0, 0});
      dgl::blitTexture(plain, Point2I{10, 0});
      dgl::blitTexture(registered, Point2I{20, 0});
      dgl::blitTexture(chunked->getChunk(1, 0), Point2I{30, 0});
      Pixels p = read();
      return std::vector<Color>{p.at(1, 2), p.at(11, 2), p.at(21, 2), p.at(33, 2)};
   };
   std::vector<Color> expected{patternColor(1, 2, 10), patternColor(1, 2, 20), patternColor(1, 2, 30),
                               Color{uint8_t((256 + 3) * 10 + 5), 25, 40, 255}};
   EXPECT_EQ(drawAll(), expected);

   // Killing leaves handles in place but with no GL name.
   TextureManager::textureKill();
   EXPECT_EQ(plain.getGLName(), 0u);
   // The file changes while the textures are dead. The kept texture then shows the new seed after
   // resurrection, so it is read again from the file and not from its kept bitmap.
   writePng("game/kept.png", *pattern(4, 4, 99));
   TextureManager::textureResurrect();
   EXPECT_NE(plain.getGLName(), 0u);
   expected[0] = patternColor(1, 2, 99);
   EXPECT_EQ(drawAll(), expected);
   ChunkedTexture::release(chunked);
}

TEST_F(TextureManagerTest, TypesPrepareTheirImagesBeforeUpload)
{
   struct Case
   {
      uint32_t type;
      uint8_t shown;
   } cases[] = {
      {TexBitmap, 200}, {TexMipmappedFull, 200}, {TexDetailHalved, 100}, {TexDetailInverted, 27}, {TexZeroBorder, 200},
   };
   for (const Case& c : cases)
   {
      clear();
      // The empty name gives an unnamed texture from a flat grey 200 image. Detail types change
      // what is shown (100 and 27), and the other types show the pixels unchanged.
      TextureHandle t(TextureManager::createFromBitmap({}, solid(4, 4, GBitmap::FormatRGB, 200), c.type, false));
      ASSERT_TRUE(t) << c.type;
      dgl::blitTexture(t, Point2I{0, 0});
      EXPECT_EQ(read().at(1, 1), (Color{c.shown, c.shown, c.shown, 255})) << "type " << c.type;
   }
}

TEST_F(TextureManagerTest, PalettizedImagesAreExpandedThroughTheirPalette)
{
   auto b = std::make_unique<GBitmap>(2, 1, false, GBitmap::FormatPalettized);
   b->getBits()[0] = 3;
   b->getBits()[1] = 200;
   auto palette = std::make_unique<GPalette>();
   palette->colors[3] = {10, 20, 30, 255};
   palette->colors[200] = {250, 0, 5, 255};
   b->setPalette(std::move(palette));
   TextureHandle t("palettized", std::move(b), false);
   dgl::blitTexture(t, Point2I{0, 0});
   Pixels p = read();
   // Each index is looked up in the palette, so entries 3 and 200 come out as their colours.
   EXPECT_EQ(p.at(0, 0), (Color{10, 20, 30, 255}));
   EXPECT_EQ(p.at(1, 0), (Color{250, 0, 5, 255}));
}

TEST_F(TextureManagerTest, EveryPixelFormatUploadsAndUnknownFormatsAreRefused)
{
   struct Case
   {
      uint32_t format;
      bool uploads;
   } cases[] = {
      {GBitmap::FormatPalettized, true}, {GBitmap::FormatIntensity, true}, {GBitmap::FormatRGB, true},
      {GBitmap::FormatRGBA, true},       {GBitmap::FormatAlpha, true},     {GBitmap::FormatRGB565, true},
      {GBitmap::FormatRGB5551, true},    {GBitmap::FormatLuminance, true}, {8, false},
      {99, false},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture log;
      // Formats 8 and 99 are not GBitmap formats; the upload refuses them, gives a false handle
      // and names the number on the console.
      TextureHandle t(TextureManager::createFromBitmap({}, solid(64, 64, c.format, 90), TexMipmapped, false));
      EXPECT_EQ(bool(t), c.uploads) << c.format;
      if (t)
         EXPECT_NE(t.object()->texGLName, 0u) << c.format;
      else
         EXPECT_NE(log.text().find(StrConvert::formatString("unknown pixel format %u", c.format)), std::string::npos)
            << log.text();
   }
}

// A game file named with the ".dbm" extension reaches the texture upload.
TEST_F(TextureManagerTest, RegressionDumpOfUnknownFormatIsNoTexture)
{
   // The size check makes a changed fixture file fail here, before any texture code runs.
   const std::vector<uint8_t> file = Fixtures::bytes("fuzz/bitmap/unknown-format.dbm");
   ASSERT_EQ(file.size(), 4124u);
   ResTest::writeBytes("game/art/odd.dbm", file);
   ASSERT_TRUE(rm->setModPaths("game"));
   ConsoleCapture log;
   TextureHandle t("game/art/odd.dbm");
   EXPECT_FALSE(t);
   EXPECT_NE(log.text().find("unknown pixel format 99"), std::string::npos) << log.text();
}

TEST_F(TextureManagerTest, DriverSettingsAreClampedToWhatTheDriverOffers)
{
   Con::call({"setOpenGLAnisotropy", "100000"});
   // An anisotropy above the driver's maximum is stored as that maximum, and a negative one as 0.
   EXPECT_FLOAT_EQ(Con::getFloatVar("$pref::OpenGL::textureAnisotropy"), gGLState.maxAnisotropy);
   Con::call({"setOpenGLAnisotropy", "-2"});
   EXPECT_FLOAT_EQ(Con::getFloatVar("$pref::OpenGL::textureAnisotropy"), 0.0f);
   Con::call({"setOpenGLTextureCompressionHint", "gl_nicest"});
   Con::setBoolVar("$pref::OpenGL::textureForceNoFilter", true);
   // While the force-no-filter preference is set, new textures use nearest filtering; it is
   // cleared afterwards for later tests.
   TextureHandle t("nearest", pattern(2, 2), false);
   EXPECT_TRUE(t.object()->filterNearest);
   Con::setBoolVar("$pref::OpenGL::textureForceNoFilter", false);
}

TEST_F(TextureManagerTest, RegisteringAgainAndRefreshingShowTheNewPixels)
{
   TextureHandle first("canvas", pattern(4, 4, 1), false);
   TextureHandle second("canvas", pattern(4, 4, 2), false);
   // Registering an existing name reuses the object and uploads the new pixels, so the first
   // handle shows seed 2.
   EXPECT_EQ(second.object(), first.object());
   dgl::blitTexture(first, Point2I{0, 0});
   EXPECT_EQ(read().at(1, 1), patternColor(1, 1, 2));

   for (const char* subImage : {"0", "1"})
   {
      Con::setVar("$pref::OpenGL::disableSubImage", subImage);
      // Different seeds for the two paths mean a refresh that uploaded nothing would keep the
      // previous colour and fail.
      uint8_t seed = subImage[0] == '0' ? 50 : 60;
      GBitmap* kept = first.getBitmap();
      ASSERT_NE(kept, nullptr);
      for (uint32_t y = 0; y < 4; ++y)
         for (uint32_t x = 0; x < 4; ++x)
            kept->pixelAddress(x, y)[2] = seed;
      // Mips are rebuilt after the edit so that every level agrees with level 0 before the refresh
      // uploads them.
      kept->buildMips();
      first.refresh();
      clear();
      dgl::blitTexture(first, Point2I{0, 0});
      EXPECT_EQ(read().at(1, 1), patternColor(1, 1, seed)) << "disableSubImage " << subImage;
   }
   Con::setVar("$pref::OpenGL::disableSubImage", "0");
}

TEST_F(TextureManagerTest, HeldAndInteriorTexturesWithManyLevelsGetASmallTexture)
{
   struct Case
   {
      uint32_t type, size;
      bool small;
   } cases[] = {{TexHeld, 64, true}, {TexInterior, 64, true}, {TexHeld, 16, false}, {TexMipmapped, 64, false}};
   for (const Case& c : cases)
   {
      TextureHandle t(TextureManager::createFromBitmap({}, pattern(c.size, c.size), c.type, false));
      // Only held or interior textures large enough (64 here, not 16) get the extra small texture;
      // mipmapped ones at 64 do not.
      EXPECT_EQ(t.object()->smallTexGLName != 0, c.small) << c.type << " at " << c.size;
      // A held texture would outlive its handle, so clearing the flag lets each case's texture go.
      t.object()->holding = false; // let the handle free it
   }
}

TEST_F(TextureManagerTest, AHandleMayOutliveTheManager)
{
   TextureHandle survivor("survivor", pattern(2, 2), false);
   // Destroying the manager drops every texture and clears the GL name of the surviving handle.
   // The handle is released before the manager is created again.
   TextureManager::destroy();
   EXPECT_EQ(TextureManager::textureCount(), 0u);
   EXPECT_EQ(survivor.getGLName(), 0u);
   survivor = TextureHandle();
   TextureManager::create();
}

namespace
{
/// The application object's part in a display change.
class TextureGame : public GameInterface
{
public:
   // A display change kills all textures when they are lost and resurrects them when they are
   // restored.
   void onTexturesLost() override { TextureManager::textureKill(); }
   void onTexturesRestored() override { TextureManager::textureResurrect(); }
};
} // namespace

TEST_F(TextureManagerTest, ANewRenderingContextShowsTheSamePictures)
{
   TextureGame game;
   writePng("game/plain.png", *pattern(5, 3, 20));
   ASSERT_TRUE(rm->setModPaths("game"));
   TextureHandle plain("game/plain", TexBitmap);
   TextureHandle registered("made", pattern(5, 3, 30), false);
   auto draw = [&]() {
      // The clip rectangle is set to the whole window on each draw, so both draws cover the same
      // area.
      dgl::setClipRect(RectI(0, 0, kWidth, kHeight));
      clear();
      dgl::blitTexture(plain, Point2I{0, 0});
      dgl::blitTexture(registered, Point2I{10, 0});
      Pixels p = read();
      return std::vector<Color>{p.at(4, 2), p.at(14, 2)};
   };
   std::vector<Color> expected{patternColor(4, 2, 20), patternColor(4, 2, 30)};
   EXPECT_EQ(draw(), expected);
   ASSERT_NE(Video::state().current, nullptr);
   // Activating the device again must leave the manager active and show the same pixels from the
   // file-backed and the registered texture.
   ASSERT_TRUE(Video::state().current->activateDevice(kWidth, kHeight, 32, false));
   EXPECT_TRUE(TextureManager::isActive());
   EXPECT_EQ(draw(), expected);
}
