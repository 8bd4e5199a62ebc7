// Text drawn through the 2D layer: glyph placement, colour codes and their
// save and restore, tabs, and long texts.
#include <gtest/gtest.h>

#include <string>

#include "dgl/dgl.h"
#include "dgl/drawTestWindow.h"
#include "dgl/fontTestSupport.h"

namespace
{
using DrawTest::Color;

const Color kWhite{255, 255, 255, 255};
const Color kBlack{0, 0, 0, 255};

class DrawText : public DrawTest::Window
{
protected:
   void SetUp() override
   {
      DrawTest::Window::SetUp();
      // A and B: 3 x 5 blocks standing on the baseline; Z: 1 x 1, no advance.
      font = FontTest::buildFont({{'A', 3, 5, 0, 5, 4}, {'B', 3, 5, 0, 5, 4}, {' ', 0, 0, 0, 0, 2}, {'Z', 1, 1, 0, 5, 0}});
      table[1] = ColorI{0, 255, 0, 255};
      table[7] = ColorI{0, 0, 255, 255};
   }
   void TearDown() override
   {
      font.reset();
      DrawTest::Window::TearDown();
   }
   /// The colour of the middle pixel of the n-th 4-pixel cell of a text at (10, 10).
   static Color cell(const Pixels& p, int n) { return p.at(10 + 4 * n + 1, 13); }

   std::unique_ptr<GFont> font;
   ColorI table[10];
};
} // namespace

TEST_F(DrawText, GlyphsStandOnTheBaselineAndThePenMovesByTheirAdvance)
{
   EXPECT_EQ(dgl::drawText(*font, Point2I{10, 10}, "AB"), 8u);
   Pixels p = read();
   std::vector<std::pair<int, int>> expected;
   for (int y = 11; y <= 15; ++y) // baseline 6, origin 5: rows 11 to 15
      for (int x : {10, 11, 12, 14, 15, 16})
         expected.emplace_back(x, y);
   EXPECT_EQ(p.lit(), expected);
   EXPECT_EQ(p.at(10, 11), kWhite);
}

TEST_F(DrawText, ColourCodesSwitchSaveAndRestoreTheModulation)
{
   struct Case
   {
      const char* what;
      std::string text;
      uint32_t maxIndex;
      std::vector<Color> cells;
      ColorI after;
   } cases[] = {
      {"code 2 selects entry 1", "A\x02" "B", 9, {kWhite, {0, 255, 0, 255}}, {0, 255, 0, 255}},
      {"code 11 selects entry 7", "A\x0b" "B", 9, {kWhite, {0, 0, 255, 255}}, {0, 0, 255, 255}},
      {"code 11 beyond the permitted index", "A\x0b" "B", 5, {kWhite, kWhite}, {}},
      {"16 saves, 17 restores", "\x10" "A\x02" "B\x11" "A", 9, {kWhite, {0, 255, 0, 255}, kWhite}, {}},
      {"15 returns to the text colour", "\x02" "A\x0f" "B", 9, {{0, 255, 0, 255}, kWhite}, {}},
   };
   for (const Case& c : cases)
   {
      clear();
      dgl::resetState();
      dgl::drawText(*font, Point2I{10, 10}, c.text.c_str(), table, c.maxIndex);
      Pixels p = read();
      for (size_t i = 0; i < c.cells.size(); ++i)
         EXPECT_EQ(cell(p, int(i)), c.cells[i]) << c.what << ", cell " << i;
      EXPECT_EQ(dgl::getModulation(), c.after) << c.what;
   }

   // Without a table the codes change nothing and draw nothing.
   clear();
   dgl::resetState();
   EXPECT_EQ(dgl::drawText(*font, Point2I{10, 10}, "A\x02" "B"), 8u);
   EXPECT_EQ(cell(read(), 1), kWhite);
}

TEST_F(DrawText, TabsEmptyTextsAndLongTexts)
{
   EXPECT_EQ(dgl::drawText(*font, Point2I{10, 10}, ""), 0u);
   EXPECT_EQ(dgl::drawTextCounted(*font, Point2I{10, 10}, "AB", 0), 0u);
   EXPECT_TRUE(read().lit().empty());
   EXPECT_EQ(dgl::drawText(*font, Point2I{10, 10}, "A\tB"), 8u + 3 * 2);

   // Far more glyphs than one batch holds: the last one still lands.
   std::string longText(5000, 'Z');
   longText += "A";
   clear();
   EXPECT_EQ(dgl::drawText(*font, Point2I{10, 10}, longText.c_str()), 4u);
   EXPECT_EQ(read().at(12, 15), kWhite);
}

TEST_F(DrawText, ARasterisedFaceDrawsInsideItsCellAndAsWideAsItMeasures)
{
   ResTest::writeFile("game/fonts/.keep", "");
   rm->registerExtension(".gft", GFont::loadCache);
   ASSERT_TRUE(rm->setModPaths("game"));
   ResourceHandle<GFont> arial = GFont::acquire("Arial", 20, "game/fonts");
   ASSERT_TRUE(arial);
   uint32_t width = dgl::drawText(*arial, Point2I{100, 100}, "Hello");
   EXPECT_EQ(width, arial->getStrWidth("Hello"));
   Pixels p = read();
   auto lit = p.lit();
   ASSERT_GT(lit.size(), 50u);
   for (auto [x, y] : lit)
   {
      EXPECT_GE(x, 100);
      EXPECT_LT(x, 100 + int(width) + 2);
      EXPECT_GE(y, 100);
      EXPECT_LT(y, 120);
   }
   arial.reset();
}
