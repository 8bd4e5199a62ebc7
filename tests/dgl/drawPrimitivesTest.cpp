// Bitmaps, lines and rectangles drawn through the 2D layer and read back.
#include <gtest/gtest.h>

#include <set>

#include "dgl/dgl.h"
#include "dgl/drawTestWindow.h"

namespace
{
using DrawTest::Color;
using Lit = std::vector<std::pair<int, int>>;

// Uses the window's setup and teardown unchanged.
class DrawPrimitives : public DrawTest::Window
{
};

// Corners are inclusive. For example, (10,10)-(14,12) gives 15 pixels when filled, or 12 for the
// outline, since only the 3 x 1 interior is dropped.
Lit rectPixels(int x0, int y0, int x1, int y1, bool outlineOnly)
{
   Lit out;
   for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
         if (!outlineOnly || x == x0 || x == x1 || y == y0 || y == y1)
            out.emplace_back(x, y);
   return out;
}

/// The n pixels of a 45-degree line from (x, y) in steps of (dx, dy).
Lit diagonal(int x, int y, int dx, int dy, int n)
{
   Lit out;
   for (int i = 0; i < n; ++i)
      out.emplace_back(x + i * dx, y + i * dy);
   return out;
}
} // namespace

TEST_F(DrawPrimitives, AOneToOneBlitCopiesEveryPixelOfAPaddedTexture)
{
   TextureHandle texture("pattern", pattern(5, 3), false);
   ASSERT_TRUE(texture);
   // A 5 x 3 bitmap is stored in a texture of 8 x 4, the next powers of two up.
   EXPECT_EQ(texture.getDownloadedWidth(), 8u);
   EXPECT_EQ(texture.getDownloadedHeight(), 4u);
   dgl::blitTexture(texture, Point2I{10, 20});
   Pixels p = read();
   for (uint32_t y = 0; y < 3; ++y)
      for (uint32_t x = 0; x < 5; ++x)
         EXPECT_EQ(p.at(10 + int(x), 20 + int(y)), patternColor(x, y)) << x << "," << y;
   // Pattern colours are never black (each channel is at least 5), so lit() counts every drawn
   // pixel, and exactly 15 means no padding texel reached the screen.
   EXPECT_EQ(p.lit().size(), 15u);
}

TEST_F(DrawPrimitives, FlipsRegionsAndStretchingPlaceTheRightTexels)
{
   TextureHandle texture("pattern", pattern(4, 4), false);
   // Nearest filtering is set once for the texture and applies to every case below.
   texture.setFilterNearest(); // stretched texels stay whole
   struct Case
   {
      const char* what;
      void (*draw)(const TextureHandle&);
      Point2I at;
      Point2I texel;
   } cases[] = {
      {"flip both", [](const TextureHandle& t) { dgl::blitTexture(t, Point2I{0, 0}, dgl::FlipX | dgl::FlipY); },
       {0, 0}, {3, 3}},
      {"flip both, far corner",
       [](const TextureHandle& t) { dgl::blitTexture(t, Point2I{0, 0}, dgl::FlipX | dgl::FlipY); }, {3, 0}, {0, 3}},
      {"flip x", [](const TextureHandle& t) { dgl::blitTexture(t, Point2I{0, 0}, dgl::FlipX); }, {0, 1}, {3, 1}},
      {"flip y", [](const TextureHandle& t) { dgl::blitTexture(t, Point2I{0, 0}, dgl::FlipY); }, {1, 0}, {1, 3}},
      {"region", [](const TextureHandle& t) { dgl::blitTextureRegion(t, Point2I{50, 50}, RectI(1, 2, 2, 2)); },
       {51, 51}, {2, 3}},
      {"stretched 2x",
       [](const TextureHandle& t) { dgl::blitTextureStretched(t, RectI(100, 100, 8, 8)); }, {103, 105}, {1, 2}},
   };
   // In the region case, RectI(1,2,2,2) drawn at (50,50) puts screen (51,51) one step into the
   // region, which is texel (2,3). In the stretch case, 4 texels spread over 8 pixels give 2
   // pixels per texel, so screen offset (3,5) halves to texel (1,2).
   for (const Case& c : cases)
   {
      clear();
      c.draw(texture);
      EXPECT_EQ(read().at(c.at.x, c.at.y), patternColor(uint32_t(c.texel.x), uint32_t(c.texel.y))) << c.what;
   }
   clear();
   // A zero-width destination draws nothing at all.
   dgl::blitTextureStretched(texture, RectI(5, 5, 0, 10));
   EXPECT_TRUE(read().lit().empty());
}

TEST(DrawColors, FloatColoursRoundToBytesAfterClamping)
{
   // Channels clamp to 0..1 and then round: 0.5 * 255 = 127.5 gives 128, -1 gives 0 and 2 gives
   // 255.
   EXPECT_EQ((ColorF{0.5f, -1.0f, 2.0f, 0.0f}.toColorI()), (ColorI{128, 0, 255, 0}));
   // 0.499 rounds down to 0, 1/255 gives exactly 1, and 0.998 * 255 = 254.49 gives 254.
   EXPECT_EQ((ColorF{0.499f / 255.0f, 1.0f / 255.0f, 0.998f, 1.0f}.toColorI()), (ColorI{0, 1, 254, 255}));
}

TEST_F(DrawPrimitives, TheModulationColourTintsBitmaps)
{
   auto white = std::make_unique<GBitmap>(2, 2, false, GBitmap::FormatRGB);
   TextureHandle texture("white", std::move(white), false);
   dgl::setModulation(ColorF{1.0f, 0.0f, 0.5f, 1.0f});
   EXPECT_EQ(dgl::getModulation(), (ColorI{255, 0, 128, 255}));
   dgl::blitTexture(texture, Point2I{0, 0});
   EXPECT_EQ(read().at(1, 1), (Color{255, 0, 128, 255}));
   dgl::resetModulation();
   // Resetting clears the modulation to a zeroed ColorI but leaves the text colour at the tint
   // that was set before.
   EXPECT_EQ(dgl::getModulation(), ColorI{});
   EXPECT_EQ(dgl::getTextColor(), (ColorI{255, 0, 128, 255}));
}

// RectI(x, y, w, h) covers x to x + w - 1. The two-corner fillRect leaves out its second corner,
// while the two-corner drawRect includes it, and lines include both end points in every direction.
TEST_F(DrawPrimitives, RectanglesAndLinesCoverExactlyTheirPixels)
{
   const ColorI red{255, 0, 0, 255};
   struct Case
   {
      const char* what;
      void (*draw)(ColorI);
      Lit expected;
   } cases[] = {
      {"fillRect of a RectI", [](ColorI c) { dgl::fillRect(RectI(10, 10, 5, 3), c); }, rectPixels(10, 10, 14, 12, false)},
      {"fillRect of corners", [](ColorI c) { dgl::fillRect(Point2I{3, 4}, Point2I{5, 6}, c); },
       rectPixels(3, 4, 4, 5, false)},
      {"drawRect of a RectI", [](ColorI c) { dgl::drawRect(RectI(10, 10, 5, 3), c); }, rectPixels(10, 10, 14, 12, true)},
      {"drawRect of corners", [](ColorI c) { dgl::drawRect(Point2I{20, 30}, Point2I{26, 35}, c); },
       rectPixels(20, 30, 26, 35, true)},
      // Whether a line loop reaches a corner depends on the driver and the sizes.
      {"drawRect of a wide RectI", [](ColorI c) { dgl::drawRect(RectI(11, 21, 99, 28), c); },
       rectPixels(11, 21, 109, 48, true)},
      {"a point line", [](ColorI c) { dgl::drawLine(0, 0, 0, 0, c); }, {{0, 0}}},
      {"a horizontal line", [](ColorI c) { dgl::drawLine(Point2I{2, 7}, Point2I{6, 7}, c); },
       rectPixels(2, 7, 6, 7, false)},
      {"a vertical line", [](ColorI c) { dgl::drawLine(9, 9, 9, 4, c); }, rectPixels(9, 4, 9, 9, false)},
      // Both end pixels whichever way a line runs (leftwards and downwards
      // lines once lost their first pixel).
      {"a horizontal line drawn leftwards", [](ColorI c) { dgl::drawLine(Point2I{6, 7}, Point2I{2, 7}, c); },
       rectPixels(2, 7, 6, 7, false)},
      {"a vertical line drawn downwards", [](ColorI c) { dgl::drawLine(139, 81, 139, 108, c); },
       rectPixels(139, 81, 139, 108, false)},
      {"a diagonal down and right", [](ColorI c) { dgl::drawLine(20, 20, 24, 24, c); }, diagonal(20, 20, 1, 1, 5)},
      {"a diagonal up and left", [](ColorI c) { dgl::drawLine(24, 24, 20, 20, c); }, diagonal(24, 24, -1, -1, 5)},
      {"a diagonal down and left", [](ColorI c) { dgl::drawLine(44, 20, 40, 24, c); }, diagonal(44, 20, -1, 1, 5)},
      {"a diagonal up and right", [](ColorI c) { dgl::drawLine(40, 24, 44, 20, c); }, diagonal(40, 24, 1, -1, 5)},
   };
   for (const Case& c : cases)
   {
      clear();
      c.draw(red);
      Pixels p = read();
      Lit lit = p.lit();
      // The pixels are compared as sets, so drawing order and duplicates do not matter, only which
      // pixels end up lit.
      std::set<std::pair<int, int>> got(lit.begin(), lit.end()), want(c.expected.begin(), c.expected.end());
      EXPECT_EQ(got, want) << c.what;
      // Colour is checked on one lit pixel only; a case that lights nothing has no pixel to check.
      if (!lit.empty())
      {
         EXPECT_EQ(p.at(lit[0].first, lit[0].second), (Color{255, 0, 0, 255})) << c.what;
      }
   }
}

TEST_F(DrawPrimitives, TheClipRectangleLimitsDrawingAndKeepsWindowCoordinates)
{
   dgl::setClipRect(RectI(100, 50, 20, 10));
   EXPECT_EQ(dgl::getClipRect(), RectI(100, 50, 20, 10));
   dgl::fillRect(RectI(90, 45, 100, 100), ColorI{0, 255, 0, 255});
   Lit lit = read().lit();
   // The fill overlaps the whole 20 x 10 clip, so exactly 200 pixels light. The first and last in
   // reading order are the clip's corners, given in window coordinates.
   ASSERT_EQ(lit.size(), 200u);
   EXPECT_EQ(lit.front(), std::make_pair(100, 50));
   EXPECT_EQ(lit.back(), std::make_pair(119, 59));

   dgl::setViewport(RectI(0, 0, 320, 240));
   EXPECT_EQ(dgl::getViewport(), RectI(0, 0, 320, 240));
   EXPECT_FLOAT_EQ(dgl::getPixelScale(), 0.5f);
}
