/*
 * Outlines a button in the profile's second font colour: an inner ring on hover and a double outer
 * ring when pressed or toggled on. It draws nothing when inactive or without a profile.
 */
#include "gui/guiBorderButtonCtrl.h"

#include "dgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiBorderButtonCtrl);

namespace
{
RectI insetBy(const RectI& rect, int32_t amount)
{
   // An inset of 2 on a 100×20 rectangle gives a 96×16 rectangle moved 2,2.
   return RectI(rect.point + Point2I{amount, amount}, rect.extent - Point2I{2 * amount, 2 * amount});
}
} // namespace

void GuiBorderButtonCtrl::draw(Point2I offset, const RectI& updateRect)
{
   if (active && profile)
   {
      const RectI bounds(offset, extent);
      const ColorI highlight = profile->fontColors[1];
      if (hovered)
         dgl::drawRect(insetBy(bounds, 2), highlight);
      if (toggledOn || pressed)
      {
         dgl::drawRect(bounds, highlight);
         dgl::drawRect(insetBy(bounds, 1), highlight);
      }
   }
   drawChildren(offset, updateRect);
}
