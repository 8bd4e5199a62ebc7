// Fonts: measuring, breaking, packing into sheets, the ".gft" cache file,
// and rasterising faces through the platform.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/fileStream.h"
#include "core/memStream.h"
#include "dgl/drawTestWindow.h"
#include "dgl/fontTestSupport.h"
#include "support/consoleCapture.h"

namespace
{
namespace fs = std::filesystem;
using ImageBuild::Bytes;

// Adds the .gft loader and creates game/fonts before setModPaths scans the folder, so a cache file
// written later has a folder to go in.
class FontTestBase : public DrawTest::Window
{
protected:
   void SetUp() override
   {
      DrawTest::Window::SetUp();
      rm->registerExtension(".gft", GFont::loadCache);
      fs::create_directories("game/fonts");
      ASSERT_TRUE(rm->setModPaths("game"));
   }
   static std::string fileText(const std::string& path) { return ResTest::readFile(path); }
   static void writeBytes(const std::string& path, const Bytes& bytes)
   {
      ResTest::writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
   }
   /// The state of a fresh run: nothing loaded, the folders scanned again.
   void restartResources()
   {
      // The new manager registers only .png and .gft, the two loaders the font tests read back.
      ResourceManager::destroy();
      ResourceManager::create();
      rm = ResourceManager::get();
      rm->registerExtension(".png", GBitmap::loadPNG);
      rm->registerExtension(".gft", GFont::loadCache);
      ASSERT_TRUE(rm->setModPaths("game"));
   }
};
using Fonts = FontTestBase;
} // namespace

// Tab counts as three spaces: 3 * 3 = 9, so "\t\t" measures 18. The precise width counts the last
// glyph's width where it exceeds its advance: "ab" is 5 + 6 = 11 instead of 10, and "a\tb" is 5 +
// 9 + 6 = 20 instead of 19.
TEST_F(Fonts, MeasuringAddsAdvancesAndCountsATabAsThreeSpaces)
{
   auto font = FontTest::buildFont({{'a', 4, 4, 0, 4, 5}, {'b', 6, 4, 0, 4, 5}, {' ', 0, 0, 0, 0, 3}});
   struct Case
   {
      const char* text;
      uint32_t width, precise;
   } cases[] = {
      {"", 0, 0},          {"a", 5, 5},           {"ab", 10, 11}, {"\t\t", 18, 18},
      {"\x01\x02\x7f", 0, 0}, {"a\tb", 19, 20}, {"a b", 13, 14},
   };
   for (const Case& c : cases)
   {
      // strlen stops at the first zero byte, so the counted width covers the whole text of each
      // case.
      uint32_t n = uint32_t(std::strlen(c.text));
      EXPECT_EQ(font->getStrNWidth(c.text, n), c.width) << c.text;
      EXPECT_EQ(font->getStrNWidthPrecise(c.text, n), c.precise) << c.text;
   }
   EXPECT_EQ(font->getStrWidth(nullptr), 0u);
}

TEST_F(Fonts, BreakingPrefersTheLastSpaceWhenAsked)
{
   auto font = FontTest::buildFont({{'a', 5, 4, 0, 4, 5}, {' ', 0, 0, 0, 0, 5}});
   const char* text = "aaa aaa";
   // At 5 pixels per character, six characters take 30, which is over 27. So without preference
   // the break comes at 5; with preference it falls at 4, right after the space.
   EXPECT_EQ(font->getBreakPos(text, 7, 27, true), 4u);
   EXPECT_EQ(font->getBreakPos(text, 7, 27, false), 5u);
   EXPECT_EQ(font->getBreakPos(text, 7, 100, true), 7u);
   // Four 'a's make 20, which fits, and the code between them has no glyph, so all 5 characters
   // fit.
   EXPECT_EQ(font->getBreakPos("aa\x01" "aa", 5, 20, false), 5u); // codes without glyphs cost nothing
}

// The expected heights fit eight 30-pixel glyphs to a 256-wide row. Each sheet's height is the
// smallest power of two that holds its rows. Once a sheet is full (four rows of 60 = 240, inside
// 256), the remaining two glyphs start a new sheet of 64.
TEST_F(Fonts, SheetsAreCutToTheHeightTheGlyphsUse)
{
   struct Case
   {
      uint32_t glyphs, height;
      std::vector<uint32_t> sheetHeights;
   } cases[] = {
      {8, 60, {64}},         // one row of 60
      {16, 50, {128}},       // two rows: 100
      {34, 60, {256, 64}},   // four rows fill a sheet, the rest starts another
   };
   for (const Case& c : cases)
   {
      std::vector<FontTest::Glyph> glyphs;
      // Codes start at 32, and every glyph is 30 wide with the case's height.
      for (uint32_t i = 0; i < c.glyphs; ++i)
         glyphs.push_back({uint8_t(32 + i), 30, c.height, 0, 0, 30});
      auto font = FontTest::buildFont(glyphs);
      std::vector<uint32_t> heights;
      for (uint32_t s = 0; s < font->getSheetCount(); ++s)
      {
         EXPECT_EQ(font->getTextureHandle(s).getWidth(), 256u);
         heights.push_back(font->getTextureHandle(s).getHeight());
      }
      EXPECT_EQ(heights, c.sheetHeights) << c.glyphs << " glyphs of " << c.height;
   }
}

TEST_F(Fonts, AHandBuiltCacheFileIsReadAndMeasured)
{
   writeBytes("game/fonts/Fixture_12.gft", FontTest::fixtureGft());
   restartResources();
   ResourceHandle<GFont> font = GFont::acquire("Fixture", 12, "game/fonts");
   ASSERT_TRUE(font);
   EXPECT_EQ(font->getHeight(), 10u);
   EXPECT_EQ(font->getBaseline(), 8u);
   // A advances 7, a space 4, and a tab 12, three spaces' worth.
   EXPECT_EQ(font->getStrWidth("A A\t"), 7u + 4 + 7 + 12);
   Con::setVar("$GUI::fontCacheDirectory", "game/fonts");
   // The console function finds the cache through $GUI::fontCacheDirectory and returns the width
   // as text: two A's make 14.
   EXPECT_STREQ(Con::call({"getStrWidth", "AA", "Fixture", "12"}), "14");

   // Sizes no face can take give no font rather than ending the program.
   for (const char* size : {"0", "-4", "100000"})
   {
      // The capture keeps each refusal's console output from reaching the test log. Each bad size
      // must give "-1".
      ConsoleCapture log;
      EXPECT_STREQ(Con::call({"getStrWidth", "AA", "Arial", size}), "-1") << size;
   }
}

TEST_F(Fonts, TheCacheReaderRefusesFilesThatPointOutsideWhatTheyHold)
{
   std::vector<int16_t> map(256, -1);
   map['A'] = 0;
   std::vector<int16_t> badMap = map;
   badMap['B'] = 7;
   struct Case
   {
      const char* what;
      Bytes bytes;
      bool ok;
   } cases[] = {
      {"the fixture", FontTest::fixtureGft(), true},
      {"version 2", FontTest::buildGft({{0, 0, 0, 3, 5, 0, 5, 7}}, map, 1, 2), false},
      {"a glyph on a missing sheet", FontTest::buildGft({{3, 0, 0, 3, 5, 0, 5, 7}}, map), false},
      {"a glyph past the sheet's bottom", FontTest::buildGft({{0, 0, 62, 3, 5, 0, 5, 7}}, map), false},
      {"a glyph past the sheet's right edge", FontTest::buildGft({{0, 255, 0, 3, 5, 0, 5, 7}}, map), false},
      {"a code naming a missing glyph", FontTest::buildGft({{0, 0, 0, 3, 5, 0, 5, 7}}, badMap), false},
      {"a huge glyph count", Bytes{1, 0, 0, 0, 1, 10, 0, 0, 0, 8, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, false},
      {"nothing", Bytes{}, false},
   };
   for (Case& c : cases)
   {
      // Each file is read twice, in full and then cut to half its length. A cut file must always
      // fail, and a full one succeeds only for the fixture.
      for (size_t cut : {c.bytes.size(), c.bytes.size() / 2})
      {
         // A cut to zero bytes is skipped unless the file itself is empty, so the empty case still
         // runs and must fail.
         if (cut == 0 && !c.bytes.empty())
            continue;
         MemStream stream(uint32_t(cut), c.bytes.data(), true, false);
         GFont font;
         EXPECT_EQ(font.readCache(stream), c.ok && cut == c.bytes.size()) << c.what << ", " << cut << " bytes";
      }
   }
}

TEST_F(Fonts, ArialIsRasterisedOnceCachedAndReadBackInTheNextRun)
{
   uint32_t before = GFont::sheetsMade();
   {
      // The font lives only inside this block, so the cache file it writes is checked after the
      // handle is released.
      ResourceHandle<GFont> font = GFont::acquire("Arial", 14, "game/fonts");
      ASSERT_TRUE(font);
      EXPECT_EQ(font->getHeight(), 14u); // the size is the cell height
      EXPECT_GT(font->getBaseline(), 8u);
      EXPECT_LT(font->getBaseline(), 14u);
      EXPECT_TRUE(font->isValidChar('A'));
      EXPECT_FALSE(font->isValidChar('\t'));
      EXPECT_EQ(font->getCharInfo(' ').width, 0);
      EXPECT_GT(font->getStrWidth("Hello"), 20u);
      EXPECT_EQ(font->getTextureHandle(0).getWidth(), 256u);
      // A differently cased name at the same size returns the very same font object.
      ResourceHandle<GFont> again = GFont::acquire("arial", 14, "game/fonts");
      EXPECT_EQ(again.get(), font.get());
   }
   std::string file = fileText("game/fonts/Arial_14.gft");
   ASSERT_GT(file.size(), 17u);
   EXPECT_EQ(file.substr(0, 9), std::string("\x01\0\0\0\x01\x0e\0\0\0", 9));
   // The rasteriser made at least one sheet during this test.
   EXPECT_GT(GFont::sheetsMade(), before);

   // A new run reads the file: a fixture put in its place is what it gets.
   writeBytes("game/fonts/Arial_14.gft", FontTest::fixtureGft());
   // After restart, acquire reads the replaced file instead of rasterising, gets the fixture's
   // 7-pixel A, and leaves the file byte for byte as written.
   restartResources();
   ResourceHandle<GFont> next = GFont::acquire("Arial", 14, "game/fonts");
   ASSERT_TRUE(next);
   EXPECT_EQ(next->getStrWidth("AA"), 14u);
   Bytes fixture = FontTest::fixtureGft();
   EXPECT_EQ(fileText("game/fonts/Arial_14.gft"), std::string(fixture.begin(), fixture.end()));
}

TEST_F(Fonts, AnUnknownFaceFallsBackToArialAndWritesOnlyItsFile)
{
   ResourceHandle<GFont> font = GFont::acquire("No Such Face Anywhere", 12, "game/fonts");
   ASSERT_TRUE(font);
   EXPECT_EQ(font->getHeight(), 12u);
   std::vector<std::string> files;
   for (const auto& entry : fs::directory_iterator("game/fonts"))
      files.push_back(entry.path().filename().string());
   // The requested face leaves no cache file of its own; only the fallback's file appears in the
   // folder.
   EXPECT_EQ(files, std::vector<std::string>{"Arial_12.gft"});
}

TEST_F(Fonts, AnUnreadableCacheFileIsRebuilt)
{
   // A cache declaring version 2 is unreadable, so acquire has to rasterise again and overwrite
   // it.
   writeBytes("game/fonts/Arial_13.gft", FontTest::buildGft({}, std::vector<int16_t>(256, -1), 1, 2));
   restartResources();
   ResourceHandle<GFont> font = GFont::acquire("Arial", 13, "game/fonts");
   ASSERT_TRUE(font);
   EXPECT_TRUE(font->isValidChar('A'));
   // The rewritten file starts with the same four bytes that the Arial_14 check above expects.
   EXPECT_EQ(fileText("game/fonts/Arial_13.gft").substr(0, 4), std::string("\x01\0\0\0", 4));
}

// Slashes, backslashes, colons and a leading dot become underscores, and _<size>.gft is appended.
// For example, "../../evil" becomes "_._.._evil_14.gft", which stays inside game/fonts.
TEST_F(Fonts, AFaceNameNeverLeavesTheCacheFolder)
{
   struct Case
   {
      const char* face;
      const char* path;
   } cases[] = {
      {"Arial", "game/fonts/Arial_14.gft"},
      {"../../evil", "game/fonts/_._.._evil_14.gft"},
      {"a\\b:c", "game/fonts/a_b_c_14.gft"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(GFont::cachePath("game/fonts", c.face, 14), c.path) << c.face;
   // With an empty folder the result is the bare file name, with no separator in front.
   EXPECT_EQ(GFont::cachePath("", "Arial", 9), "Arial_9.gft");
}
