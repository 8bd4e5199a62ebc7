// The four frames buttons, lists and menus draw, into an offscreen window and
// read back: every pixel of each rectangle and a margin around it against a
// picture built from the frames' line table (later lines over earlier ones).
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gui/guiDraw.h"
#include "gui/guiTestKit.h"
#include "gui/guiTypes.h"

namespace
{
using DrawTest::Color;

const Color kWhite{255, 255, 255, 255};
const Color kBlack{0, 0, 0, 255};
const Color kFill{30, 120, 60, 255};
const Color kBorder{200, 40, 160, 255};
const Color kBackground{90, 90, 90, 255};

struct Segment
{
   Color colour;
   int x1, y1, x2, y2;
};

/// A frame's lines for the rectangle whose edge pixels are L, T, R, B.
using LineTable = std::vector<Segment> (*)(int L, int T, int R, int B);

struct FrameCase
{
   const char* name;
   void (*draw)(const GuiControlProfile*, const RectI&);
   LineTable lines;
};

const FrameCase kFrames[] = {
   {"raised", GuiDraw::drawRaisedFrame,
    [](int L, int T, int R, int B) {
       return std::vector<Segment>{{kWhite, L, T, L, B - 1},          {kWhite, L, T, R - 1, T},
                                   {kBlack, L, B, R, B},              {kBlack, R, B - 1, R, T},
                                   {kBorder, L + 1, B - 1, R - 1, B - 1}, {kBorder, R - 1, B - 2, R - 1, T + 1}};
    }},
   {"soft raised", GuiDraw::drawSoftRaisedFrame,
    [](int L, int T, int R, int B) {
       return std::vector<Segment>{{kWhite, L, T, L, B}, {kWhite, L, T, R, T}, {kBorder, L + 1, B, R, B},
                                   {kBorder, R, T + 1, R, B - 1}};
    }},
   {"sunken", GuiDraw::drawSunkenFrame,
    [](int L, int T, int R, int B) {
       return std::vector<Segment>{{kWhite, L, B, R, B},              {kWhite, R, B - 1, R, T},
                                   {kBlack, L, T, R - 1, T},          {kBlack, L, T + 1, L, B - 1},
                                   {kBorder, L + 1, T + 1, R - 2, T + 1}, {kBorder, L + 1, T + 2, L + 1, B - 2}};
    }},
   {"soft sunken", GuiDraw::drawSoftSunkenFrame,
    [](int L, int T, int R, int B) {
       return std::vector<Segment>{{kWhite, L, B, R, B}, {kWhite, R, T, R, B - 1}, {kBorder, L, T, L, B - 1},
                                   {kBorder, L + 1, T, R - 1, T}};
    }},
};

class GuiFrames : public GuiFrameFixture
{
protected:
   void SetUp() override
   {
      GuiFrameFixture::SetUp();
      // Other states' colours must not show.
      Con::evalText("new GuiControlProfile(FrameLook) { fillColor = \"30 120 60\"; borderColor = \"200 40 160\";"
                    "fillColorHL = \"255 255 0\"; fillColorNA = \"255 255 0\";"
                    "borderColorHL = \"0 255 255\"; borderColorNA = \"0 255 255\"; };");
      look = Sim::lookupObject<GuiControlProfile>("FrameLook");
      ASSERT_TRUE(look);
      glClearColor(kBackground[0] / 255.0f, kBackground[1] / 255.0f, kBackground[2] / 255.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
   }

   GuiControlProfile* look = nullptr;
};

/// The fill, then the lines in order, each lighting every pixel from its
/// start to its end inclusive; around the rectangle a margin of background.
std::map<std::pair<int, int>, Color> expectedPicture(const RectI& r, LineTable lines, int margin)
{
   std::map<std::pair<int, int>, Color> picture;
   const int L = r.point.x, T = r.point.y, R = L + r.extent.x - 1, B = T + r.extent.y - 1;
   for (int y = T - margin; y <= B + margin; ++y)
      for (int x = L - margin; x <= R + margin; ++x)
         picture[{x, y}] = x >= L && x <= R && y >= T && y <= B ? kFill : kBackground;
   for (const Segment& s : lines(L, T, R, B))
   {
      EXPECT_TRUE(s.x1 == s.x2 || s.y1 == s.y2);
      for (int y = std::min(s.y1, s.y2); y <= std::max(s.y1, s.y2); ++y)
         for (int x = std::min(s.x1, s.x2); x <= std::max(s.x1, s.x2); ++x)
            picture[{x, y}] = s.colour;
   }
   return picture;
}

std::string text(const Color& c)
{
   return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]);
}
} // namespace

TEST_F(GuiFrames, EachFrameIsItsFillThenItsLinesAndNothingAround)
{
   // A button-sized rectangle and the smallest one all lines fit in.
   const Point2I sizes[] = {{40, 30}, {5, 5}};
   for (const FrameCase& frame : kFrames)
      for (const Point2I& size : sizes)
      {
         SCOPED_TRACE(std::string(frame.name) + " " + std::to_string(size.x) + "x" + std::to_string(size.y));
         glClear(GL_COLOR_BUFFER_BIT);
         const RectI bounds(Point2I{100, 80}, size);
         frame.draw(look, bounds);
         const Pixels pixels = read();
         int wrong = 0;
         for (const auto& [at, colour] : expectedPicture(bounds, frame.lines, 3))
         {
            const Color got = pixels.at(at.first, at.second);
            if (got != colour && ++wrong <= 8)
               ADD_FAILURE() << "pixel " << at.first << "," << at.second << " is " << text(got) << ", expected "
                             << text(colour);
         }
         EXPECT_EQ(wrong, 0);
      }
}

TEST_F(GuiFrames, WithoutAProfileNothingIsDrawn)
{
   for (const FrameCase& frame : kFrames)
      frame.draw(nullptr, RectI(10, 10, 40, 30));
   const Pixels pixels = read();
   for (int y = 5; y < 45; ++y)
      for (int x = 5; x < 55; ++x)
         ASSERT_EQ(pixels.at(x, y), kBackground) << x << "," << y;
}
