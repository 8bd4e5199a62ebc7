/*
 * Draws a nine-slice frame over the children: corners are blitted at their natural size, and edges
 * are stretched between them from slightly inset source rectangles.
 */
#include "gui/guiBitmapBorderCtrl.h"

#include "dgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiBitmapBorderCtrl);

namespace
{
enum Piece : uint32_t
{
   TopLeft,
   TopRight,
   Top,
   Left,
   Right,
   BottomLeft,
   Bottom,
   BottomRight,
};

// An edge is stretched from inside its piece: the outer pixel columns (or
// rows) would otherwise blend with the separator lines around the piece.
RectI insetAcross(const RectI& source)
{
   // Drops one pixel column on each side of a horizontal edge piece; insetAlong below drops one
   // row at each end of a vertical piece.
   return RectI(source.point + Point2I{1, 0}, source.extent - Point2I{2, 0});
}
RectI insetAlong(const RectI& source)
{
   return RectI(source.point + Point2I{0, 1}, source.extent - Point2I{0, 2});
}
} // namespace

bool GuiBitmapBorderCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (!profile)
      return false;
   texture = profile->textureHandle;
   // Waking fails when the profile has no texture or splits into fewer than kPieces rectangles.
   return texture && profile->splitBitmapPieces() >= kPieces;
}

void GuiBitmapBorderCtrl::onSleep()
{
   texture = TextureHandle();
   Parent::onSleep();
}

void GuiBitmapBorderCtrl::draw(Point2I offset, const RectI& updateRect)
{
   // Children are drawn first, so the frame lies on top of them.
   drawChildren(offset, updateRect);
   dgl::setClipRect(updateRect);
   // The piece count is checked again at draw time, because the rectangles come from the profile
   // and can change while the control is awake.
   if (!texture || !profile || profile->bitmapArrayRects.size() < kPieces)
      return;
   const std::vector<RectI>& piece = profile->bitmapArrayRects;
   auto w = [&](Piece i) { return piece[i].extent.x; };
   auto h = [&](Piece i) { return piece[i].extent.y; };
   // Positions are summed in 64 bits and passed through RectMath::wrap before being used as 32-bit
   // coordinates.
   const int32_t x = offset.x, y = offset.y, width = extent.x, height = extent.y;
   // Sums in 64 bits and wrapped like every window position.
   auto at = [](int64_t value) { return RectMath::wrap(value); };

   // An opaque profile fills the interior between the edge pieces with fillColor.
   if (profile->opaque)
      dgl::fillRect(RectI(at(int64_t(x) + w(Left)), at(int64_t(y) + h(Top)),
                          at(int64_t(width) - w(Left) - w(Right)), at(int64_t(height) - h(Top) - h(Bottom))),
                    profile->fillColor);

   dgl::resetModulation();
   dgl::blitTextureRegion(texture, Point2I{x, y}, piece[TopLeft]);
   // Example: with width 100 and a top-right piece 8 wide, it is drawn at x + 92, and the top edge
   // stretches from x + w(TopLeft) over 100 - 8 - w(TopLeft) pixels.
   dgl::blitTextureRegion(texture, Point2I{at(int64_t(x) + width - w(TopRight)), y}, piece[TopRight]);
   dgl::blitTextureRegionStretched(
      texture, RectI(at(int64_t(x) + w(TopLeft)), y, at(int64_t(width) - w(TopRight) - w(TopLeft)), h(Top)),
      insetAcross(piece[Top]));
   dgl::blitTextureRegionStretched(
      texture, RectI(x, at(int64_t(y) + h(TopLeft)), w(Left), at(int64_t(height) - h(BottomLeft) - h(TopLeft))),
      insetAlong(piece[Left]));
   dgl::blitTextureRegionStretched(texture,
                                   RectI(at(int64_t(x) + width - w(Right)), at(int64_t(y) + h(TopRight)), w(Right),
                                         at(int64_t(height) - h(BottomRight) - h(TopRight))),
                                   insetAlong(piece[Right]));
   dgl::blitTextureRegion(texture, Point2I{x, at(int64_t(y) + height - h(BottomLeft))}, piece[BottomLeft]);
   dgl::blitTextureRegion(texture,
                          Point2I{at(int64_t(x) + width - w(BottomRight)), at(int64_t(y) + height - h(BottomRight))},
                          piece[BottomRight]);
   dgl::blitTextureRegionStretched(texture,
                                   RectI(at(int64_t(x) + w(BottomLeft)), at(int64_t(y) + height - h(Bottom)),
                                         at(int64_t(width) - w(BottomRight) - w(BottomLeft)), h(Bottom)),
                                   insetAcross(piece[Bottom]));
}
