/*
 * Draws a toggle button as one piece of the profile's skin followed by its caption. boxPiece picks
 * the piece from the active, toggled and pressed state, and draw centres that piece vertically and
 * starts the caption just past it. A skin with fewer than four pieces leaves only the caption,
 * drawn from the control's left edge.
 */
#include "gui/guiCheckBoxCtrl.h"

#include "dgl/dgl.h"
#include "gui/guiDraw.h"

IMPLEMENT_CONOBJECT(GuiCheckBoxCtrl);

namespace
{
constexpr uint32_t kBoxPieces = 4;
/// Space between the box and the caption.
constexpr int32_t kCaptionGap = 2;
} // namespace

GuiCheckBoxCtrl::GuiCheckBoxCtrl()
{
   extent = Point2I{140, 30};
   buttonType = ButtonTypeToggle;
   toggledOn = false;
}

bool GuiCheckBoxCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Splits the skin once at wake. draw asks again and compares the count it returns against the
   // pieces the box needs.
   if (profile)
      profile->splitBitmapPieces();
   return true;
}

uint32_t GuiCheckBoxCtrl::boxPiece() const
{
   // An inactive box shows piece 2 whether it is on or off.
   if (!active)
      return 2;
   // Example: a box that is on and pressed gives 1 + 2 = piece 3, and one that is off and released
   // gives piece 0.
   return (toggledOn ? 1 : 0) + (pressed ? 2 : 0);
}

void GuiCheckBoxCtrl::draw(Point2I offset, const RectI& updateRect)
{
   dgl::resetModulation();
   int32_t textX = 0;
   // All four pieces must exist, because boxPiece can index up to piece 3.
   if (profile && profile->textureHandle && profile->splitBitmapPieces() >= kBoxPieces)
   {
      const RectI& first = profile->bitmapArrayRects[0];
      // Centred in 64 bits. Example: a 30-high control and a 14-high box put the box at offset.y +
      // 8.
      const int64_t y = int64_t(offset.y) + (int64_t(extent.y) - first.extent.y) / 2;
      dgl::blitTextureRegion(profile->textureHandle, Point2I{offset.x, static_cast<int32_t>(y)},
                             profile->bitmapArrayRects[boxPiece()]);
      // The caption starts after the box width plus the gap.
      textX = first.extent.x + kCaptionGap;
   }
   const char* caption = getText();
   if (caption[0])
   {
      GuiDraw::applyTextColor(profile);
      drawAlignedText(Point2I{offset.x + textX, offset.y}, Point2I{extent.x - extent.y, extent.y}, caption);
   }
   drawChildren(offset, updateRect);
}
