/*
 * Turns a profile's colours, border style, font and skin into dgl calls. Border styles 2 to 4 and
 * the four frames are tables of Line entries, each giving an ink and two endpoints, each endpoint
 * an edge of the rectangle plus a small offset. drawLines resolves the ink against the profile and
 * each endpoint against an edges array {left, top, right, bottom}, where right and bottom are the
 * last pixel inside. Coordinates are summed in 64 bits and pass through near before reaching dgl,
 * so large script positions plus extents do not wrap.
 */
#include "gui/guiDraw.h"

#include <algorithm>

#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/guiTypes.h"

namespace GuiDraw
{
namespace
{
// Positions from scripts may be anything; lines far outside any window are
// drawn at a finite distance instead, which changes no visible pixel.
constexpr int64_t kFar = int64_t(1) << 24;
// Clamps to ±2^24 before narrowing, so the cast to int32_t always gets a value in range.
int32_t near(int64_t v) { return static_cast<int32_t>(std::clamp(v, -kFar, kFar)); }

// Scales each 0 ... 255 channel to 0 ... 1 for dgl's modulation, e.g. 128 becomes about 0.502.
ColorF toColorF(ColorI c)
{
   return ColorF{c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, c.alpha / 255.0f};
}

constexpr ColorI kWhite{255, 255, 255, 255};
constexpr ColorI kBlack{0, 0, 0, 255};

/// One line of the border table, in offsets from the rectangle's edges.
struct Edge
{
   // The values 0 to 3 index the edges array in drawLines, so the order must stay L, T, R, B to
   // match {left, top, right, bottom}.
   enum Anchor : uint8_t
   {
      L,
      T,
      R,
      B
   };
   Anchor x1;
   int8_t dx1;
   Anchor y1;
   int8_t dy1;
   Anchor x2;
   int8_t dx2;
   Anchor y2;
   int8_t dy2;
};
// White and Black are fixed colours; the other three are read from the profile when the line is
// drawn.
enum class Ink
{
   White,
   Black,
   Border,
   BorderNA,
   Fill,
};
struct Line
{
   Ink ink;
   Edge edge;
};

using E = Edge;
// Styles 2 to 4, each line in drawing order.
constexpr Line kStyle2[] = {
   {Ink::White, {E::L, 1, E::T, 1, E::L, 1, E::B, -2}},   {Ink::White, {E::L, 2, E::T, 1, E::R, -2, E::T, 1}},
   {Ink::White, {E::R, 0, E::T, 0, E::R, 0, E::B, 0}},    {Ink::White, {E::L, 0, E::B, 0, E::R, -1, E::B, 0}},
   {Ink::BorderNA, {E::L, 0, E::T, 0, E::R, -1, E::T, 0}}, {Ink::BorderNA, {E::L, 0, E::T, 1, E::L, 0, E::B, -1}},
   {Ink::BorderNA, {E::L, 1, E::B, -1, E::R, -1, E::B, -1}},
   {Ink::BorderNA, {E::R, -1, E::T, 1, E::R, -1, E::B, -2}},
};
constexpr Line kStyle3[] = {
   {Ink::White, {E::L, 0, E::B, 0, E::R, 0, E::B, 0}},     {Ink::White, {E::R, 0, E::T, 0, E::R, 0, E::B, -1}},
   {Ink::Fill, {E::L, 1, E::B, -1, E::R, -1, E::B, -1}},   {Ink::Fill, {E::R, -1, E::T, 1, E::R, -1, E::B, -2}},
   {Ink::BorderNA, {E::L, 0, E::T, 0, E::L, 0, E::B, -1}}, {Ink::BorderNA, {E::L, 1, E::T, 0, E::R, -1, E::T, 0}},
   {Ink::Black, {E::L, 1, E::T, 1, E::L, 1, E::B, -2}},    {Ink::Black, {E::L, 2, E::T, 1, E::R, -2, E::T, 1}},
};
constexpr Line kStyle4[] = {
   {Ink::White, {E::L, 0, E::T, 0, E::L, 0, E::B, -1}},    {Ink::White, {E::L, 1, E::T, 0, E::R, 0, E::T, 0}},
   {Ink::Black, {E::L, 0, E::B, 0, E::R, 0, E::B, 0}},     {Ink::Black, {E::R, 0, E::T, 1, E::R, 0, E::B, -1}},
   {Ink::Border, {E::L, 1, E::B, -1, E::R, -1, E::B, -1}}, {Ink::Border, {E::R, -1, E::T, 1, E::R, -1, E::B, -2}},
};

// The frames, each line in drawing order after the fill.
constexpr Line kRaisedFrame[] = {
   {Ink::White, {E::L, 0, E::T, 0, E::L, 0, E::B, -1}},    {Ink::White, {E::L, 0, E::T, 0, E::R, -1, E::T, 0}},
   {Ink::Black, {E::L, 0, E::B, 0, E::R, 0, E::B, 0}},     {Ink::Black, {E::R, 0, E::B, -1, E::R, 0, E::T, 0}},
   {Ink::Border, {E::L, 1, E::B, -1, E::R, -1, E::B, -1}}, {Ink::Border, {E::R, -1, E::B, -2, E::R, -1, E::T, 1}},
};
constexpr Line kSoftRaisedFrame[] = {
   {Ink::White, {E::L, 0, E::T, 0, E::L, 0, E::B, 0}},
   {Ink::White, {E::L, 0, E::T, 0, E::R, 0, E::T, 0}},
   {Ink::Border, {E::L, 1, E::B, 0, E::R, 0, E::B, 0}},
   {Ink::Border, {E::R, 0, E::T, 1, E::R, 0, E::B, -1}},
};
constexpr Line kSunkenFrame[] = {
   {Ink::White, {E::L, 0, E::B, 0, E::R, 0, E::B, 0}},     {Ink::White, {E::R, 0, E::B, -1, E::R, 0, E::T, 0}},
   {Ink::Black, {E::L, 0, E::T, 0, E::R, -1, E::T, 0}},    {Ink::Black, {E::L, 0, E::T, 1, E::L, 0, E::B, -1}},
   {Ink::Border, {E::L, 1, E::T, 1, E::R, -2, E::T, 1}},   {Ink::Border, {E::L, 1, E::T, 2, E::L, 1, E::B, -2}},
};
constexpr Line kSoftSunkenFrame[] = {
   {Ink::White, {E::L, 0, E::B, 0, E::R, 0, E::B, 0}},
   {Ink::White, {E::R, 0, E::T, 0, E::R, 0, E::B, -1}},
   {Ink::Border, {E::L, 0, E::T, 0, E::L, 0, E::B, -1}},
   {Ink::Border, {E::L, 1, E::T, 0, E::R, -1, E::T, 0}},
};

// Lines are drawn in table order, so where two lines share a pixel the later one's colour stays.
template <size_t N>
void drawLines(const GuiControlProfile& profile, const Line (&lines)[N], const int64_t (&edges)[4])
{
   for (const Line& line : lines)
   {
      // Every Ink case sets the colour; the white default only keeps the variable initialised.
      ColorI color = kWhite;
      switch (line.ink)
      {
      case Ink::White: color = kWhite; break;
      case Ink::Black: color = kBlack; break;
      case Ink::Border: color = profile.borderColor; break;
      case Ink::BorderNA: color = profile.borderColorNA; break;
      case Ink::Fill: color = profile.fillColor; break;
      }
      const Edge& e = line.edge;
      // Example: bounds at (10, 20) with extent 30 x 40 give edges {10, 20, 39, 59}, so {L, 1, T,
      // 1, L, 1, B, -2} runs from (11, 21) to (11, 57).
      dgl::drawLine(near(edges[e.x1] + e.dx1), near(edges[e.y1] + e.dy1), near(edges[e.x2] + e.dx2),
                    near(edges[e.y2] + e.dy2), color);
   }
}

template <size_t N>
void drawFrame(const GuiControlProfile* profile, const RectI& bounds, const Line (&lines)[N])
{
   if (!profile)
      return;
   // The fill comes first so the frame lines are drawn over it.
   fill(profile, bounds);
   const int64_t l = bounds.point.x, t = bounds.point.y;
   // Right and bottom are the last pixel inside: x 0 with width 10 gives a right edge of 9.
   const int64_t edges[4] = {l, t, l + bounds.extent.x - 1, t + bounds.extent.y - 1};
   drawLines(*profile, lines, edges);
}
} // namespace

// Normal, and any state without its own case, gives the plain fillColor.
ColorI fillColorFor(const GuiControlProfile& profile, State state)
{
   switch (state)
   {
   case State::Highlight: return profile.fillColorHL;
   case State::Inactive: return profile.fillColorNA;
   default: return profile.fillColor;
   }
}

ColorI borderColorFor(const GuiControlProfile& profile, State state)
{
   switch (state)
   {
   case State::Highlight: return profile.borderColorHL;
   case State::Inactive: return profile.borderColorNA;
   default: return profile.borderColor;
   }
}

// A missing profile draws nothing; the fill uses the Normal colour unless a state is passed.
void fill(const GuiControlProfile* profile, const RectI& bounds, State state)
{
   if (!profile)
      return;
   const int64_t l = bounds.point.x, t = bounds.point.y;
   // The second point is the corner one past the last pixel, which is why drawOutline fills a
   // single pixel from lowerRight to lowerRight + (1, 1).
   dgl::fillRect(Point2I{near(l), near(t)}, Point2I{near(l + bounds.extent.x), near(t + bounds.extent.y)},
                 fillColorFor(*profile, state));
}

// Unlike the frames, the border styles fill nothing; the control's own fill stays visible inside.
void drawBorder(const GuiControlProfile* profile, const RectI& bounds)
{
   if (!profile)
      return;
   const int64_t l = bounds.point.x, t = bounds.point.y;
   const int64_t edges[4] = {l, t, l + bounds.extent.x - 1, t + bounds.extent.y - 1};
   // Style 1 uses only borderColor; styles 2 to 4 mix white, black and the profile's colours from
   // their tables; any other value draws nothing.
   switch (profile->border)
   {
   case 1: drawOutline(bounds, profile->borderColor); break;
   case 2: drawLines(*profile, kStyle2, edges); break;
   case 3: drawLines(*profile, kStyle3, edges); break;
   case 4: drawLines(*profile, kStyle4, edges); break;
   default: break;
   }
}

void drawOutline(const RectI& bounds, ColorI color)
{
   const int64_t l = bounds.point.x, t = bounds.point.y;
   // One line loop, and the corner pixel a loop leaves out at the clip's edge.
   const Point2I lowerRight{near(l + bounds.extent.x - 1), near(t + bounds.extent.y - 1)};
   dgl::drawRect(Point2I{near(l), near(t)}, lowerRight, color);
   // Example: bounds (0, 0) with extent 10 x 10 outline through (9, 9), and this fill covers (9,
   // 9) alone.
   dgl::fillRect(lowerRight, lowerRight + Point2I{1, 1}, color);
}

void drawRaisedFrame(const GuiControlProfile* profile, const RectI& bounds)
{
   drawFrame(profile, bounds, kRaisedFrame);
}

void drawSoftRaisedFrame(const GuiControlProfile* profile, const RectI& bounds)
{
   drawFrame(profile, bounds, kSoftRaisedFrame);
}

void drawSunkenFrame(const GuiControlProfile* profile, const RectI& bounds)
{
   drawFrame(profile, bounds, kSunkenFrame);
}

void drawSoftSunkenFrame(const GuiControlProfile* profile, const RectI& bounds)
{
   drawFrame(profile, bounds, kSoftSunkenFrame);
}

void applyTextColor(const GuiControlProfile* profile)
{
   // Only a one-byte font is tinted by modulation; any other font, or no profile or font, resets
   // modulation so a colour left by earlier text does not carry over.
   if (profile && profile->font && profile->font->getBytesPerPixel() == 1)
      dgl::setModulation(toColorF(profile->fontColor()));
   else
      dgl::resetModulation();
}

// No profile, no font or no text draws nothing.
void drawAlignedText(const GuiControlProfile* profile, Point2I offset, Point2I extent, const char* text)
{
   if (!profile || !profile->font || !text)
      return;
   const GFont& font = *profile->font;
   const int64_t width = font.getStrWidth(text);
   int64_t x = offset.x;
   // Justification applies only when the text fits; wider text starts at the left edge. Example: a
   // box 100 wide with text 40 wide centred moves x by 30, right-justified by 60.
   if (width <= extent.x)
   {
      if (profile->justify == GuiControlProfile::RightJustify)
         x += extent.x - width;
      else if (profile->justify == GuiControlProfile::CenterJustify)
         x += (extent.x - width) / 2;
   }
   // Example: a box 20 high with a font 14 high puts the text 3 below offset.y.
   const int64_t y = int64_t(offset.y) + ((int64_t(extent.y) - int64_t(font.getHeight())) >> 1);
   dgl::drawText(font, Point2I{near(x), near(y)}, text, profile->fontColors, 9);
}

bool drawBitmapPiece(GuiControlProfile* profile, uint32_t index, const RectI& destination)
{
   // Returns false with no profile, no texture or an index at or beyond splitBitmapPieces(), so
   // callers can fall back to other drawing.
   if (!profile || !profile->textureHandle || index >= profile->splitBitmapPieces())
      return false;
   dgl::blitTextureRegionStretched(profile->textureHandle, destination, profile->bitmapArrayRects[index]);
   return true;
}
} // namespace GuiDraw
