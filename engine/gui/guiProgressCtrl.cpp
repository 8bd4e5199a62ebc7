/*
 * Holds a progress value in 0 ... 1, set through setValueText or from the bound variable before
 * each draw, and draws it as a filled bar with a double outline.
 */
#include "gui/guiProgressCtrl.h"

#include <cmath>

#include "core/strConvert.h"
#include "dgl/dgl.h"
#include "gui/guiDraw.h"

IMPLEMENT_CONOBJECT(GuiProgressCtrl);

namespace
{
/// A number from text within 0 ... 1; NaN and no text count as 0.
float progressFrom(const char* text)
{
   const double value = text ? StrConvert::toFloat(text) : 0.0;
   // The negated test also catches NaN as well as zero and negatives: "-3" gives 0, "1.7" gives 1,
   // "0.4" gives 0.4.
   if (!(value > 0.0))
      return 0.0f;
   return value < 1.0 ? float(value) : 1.0f;
}

// Three quarters, rounded: 200 becomes 150.
uint8_t darker(uint8_t channel) { return uint8_t(std::lround(channel * 0.75)); }
} // namespace

ColorI GuiProgressCtrl::innerBorderColor(ColorI outer)
{
   return ColorI{darker(outer.red), darker(outer.green), darker(outer.blue), 255};
}

const char* GuiProgressCtrl::getValueText()
{
   // The text lives in the control's buffer and is overwritten by the next call.
   StrConvert::format(valueText, sizeof(valueText), "%f", double(progress));
   return valueText;
}

void GuiProgressCtrl::setValueText(const char* text)
{
   progress = progressFrom(text);
   invalidate();
}

void GuiProgressCtrl::beforeDraw()
{
   const char* value = readVariable();
   // An unbound or empty variable leaves the value from setValueText in place.
   if (!value || !value[0])
      return;
   const float fromVariable = progressFrom(value);
   if (fromVariable != progress)
   {
      progress = fromVariable;
      invalidate();
   }
}

void GuiProgressCtrl::draw(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, extent);
   // The width is cut toward zero: 200 wide at 0.333 fills 66 pixels. The part not filled gets no
   // colour.
   const int32_t filled = int32_t(double(extent.x) * double(progress));
   if (filled > 0 && profile)
      dgl::fillRect(RectI(offset, Point2I{filled, extent.y}), profile->fillColor);
   if (profile && profile->border)
   {
      GuiDraw::drawOutline(bounds, profile->borderColor);
      // The inner outline sits one pixel inside, in a darker, opaque form of borderColor.
      GuiDraw::drawOutline(RectI(offset + Point2I{1, 1}, extent - Point2I{2, 2}), innerBorderColor(profile->borderColor));
   }
   drawChildren(offset, updateRect);
}
