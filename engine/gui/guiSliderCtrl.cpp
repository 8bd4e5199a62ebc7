#include "gui/guiSliderCtrl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/consoleBinding.h"
#include "core/strConvert.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/guiDraw.h"
#include "platform/event.h"

IMPLEMENT_CONOBJECT(GuiSliderCtrl);

namespace
{
constexpr Point2I kThumbSize{8, 20};
/// The track starts this far in and is kShiftExtent shorter than the control.
constexpr int32_t kShiftPoint = 5;
constexpr int32_t kShiftExtent = 10;
/// Half the length of a tick mark.
constexpr int32_t kTickReach = 5;
/// Room the value text needs under the thumb, beyond the font's height.
constexpr int32_t kTextRoom = kThumbSize.y - 4;
constexpr ColorI kLineColor{0, 0, 0, 255};

// Extents come from scripts; anything far outside a window is drawn at a
// finite distance instead, which changes no visible pixel.
constexpr int64_t kFar = int64_t(1) << 24;
int32_t near(int64_t v) { return int32_t(std::clamp(v, -kFar, kFar)); }
int32_t nearPixel(double v) { return std::isfinite(v) ? near(int64_t(std::clamp(v, -double(kFar), double(kFar)))) : 0; }

/// Where a position lies along a track of `length` pixels; a track of no
/// length has everything at its start.
double fractionAlong(int64_t position, int64_t length)
{
   return length > 0 ? double(position) / double(length) : 0.0;
}
} // namespace

GuiSliderCtrl::GuiSliderCtrl() { active = true; }

float GuiSliderCtrl::clampToRange(float v) const
{
   const float low = range.x < range.y ? range.x : range.y;
   const float high = range.x < range.y ? range.y : range.x;
   if (std::isnan(v) || v < low)
      return low;
   return v > high ? high : v;
}

bool GuiSliderCtrl::placeThumb(float newValue, bool onWake)
{
   value = clampToRange(newValue);
   // A range of no span keeps the thumb at the track's start.
   const double span = double(range.y) - double(range.x);
   double fraction = span != 0.0 ? (double(value) - double(range.x)) / span : 0.0;
   if (!std::isfinite(fraction))
      fraction = 0.0;
   const int64_t width = int64_t(extent.x) - (kShiftExtent + kThumbSize.x) / 2;
   if (isVertical())
   {
      thumb.point = Point2I{near(width / 2 - kThumbSize.y / 2), nearPixel(fraction * extent.y) - kThumbSize.x / 2};
      thumb.extent = Point2I{kThumbSize.y, kThumbSize.x};
   }
   else
   {
      const int32_t height = displayValue ? kThumbSize.y : extent.y;
      thumb.point = Point2I{nearPixel(fraction * double(width)) - kThumbSize.x / 2, height / 2 - kThumbSize.y / 2};
      thumb.extent = kThumbSize;
   }
   writeVariable(value);
   invalidate();
   if (onWake || !altCommand || !altCommand[0])
      return true;
   SimObjectPtr<GuiSliderCtrl> self(this);
   Con::evalText(altCommand);
   return bool(self);
}

bool GuiSliderCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   displayValue = profile && profile->font &&
                  int64_t(extent.y) >= int64_t(profile->font->getHeight()) + kTextRoom;
   placeThumb(value, true);
   return true;
}

float GuiSliderCtrl::valueAt(Point2I canvasPoint) const
{
   const Point2I local = canvasToLocal(canvasPoint);
   const double fraction = isVertical() ? fractionAlong(local.y, extent.y)
                                        : fractionAlong(int64_t(local.x) - kShiftPoint,
                                                        int64_t(extent.x) - kShiftExtent);
   return float(double(range.x) + fraction * (double(range.y) - double(range.x)));
}

void GuiSliderCtrl::onMouseDown(const GuiEventRecord& event)
{
   if (!takesMouse())
      return;
   SimObjectPtr<GuiSliderCtrl> self(this);
   captureMouse();
   setFirstResponder();
   if (self)
      placeThumb(valueAt(event.point), false);
}

void GuiSliderCtrl::onMouseDragged(const GuiEventRecord& event)
{
   if (!takesMouse())
      return;
   float newValue = clampToRange(valueAt(event.point));
   // Shift snaps to the marks; a negative count has none.
   if ((event.modifierBits & InputModifier::Shift) && ticks > 2)
   {
      const double step = (double(range.y) - double(range.x)) / (double(ticks) + 1.0);
      if (step != 0.0 && std::isfinite(step))
         newValue = float(double(range.x) + step * std::trunc((double(newValue) - double(range.x)) / step + 0.5));
   }
   placeThumb(newValue, false);
}

void GuiSliderCtrl::onMouseUp(const GuiEventRecord&)
{
   // The capture goes even when the slider was made inactive while held:
   // otherwise it would keep the mouse for good.
   releaseMouse();
   if (!takesMouse())
      return;
   if (command && command[0])
      runCommand(command);
}

void GuiSliderCtrl::setValueText(const char* text)
{
   placeThumb(float(StrConvert::toFloat(text ? text : "")), false);
}

void GuiSliderCtrl::drawTicks(Point2I offset)
{
   // At most one mark per pixel of the track, none for a negative count.
   const bool vertical = isVertical();
   const int64_t length = vertical ? int64_t(extent.y) : int64_t(extent.x) - kShiftExtent;
   const int64_t inner = std::clamp<int64_t>(ticks, 0, std::max<int64_t>(length, 0));
   const double spacing = double(length - 1) / double(inner + 1);
   if (vertical)
   {
      const int64_t x = int64_t(offset.x) + kShiftPoint + (int64_t(extent.x) - kShiftExtent) / 2;
      dgl::drawLine(near(x), offset.y, near(x), near(int64_t(offset.y) + extent.y), kLineColor);
      for (int64_t i = 0; i <= inner + 1; ++i)
      {
         const int64_t y = int64_t(offset.y) + int64_t(spacing * double(i));
         dgl::drawLine(near(x - kTickReach), near(y), near(x + kTickReach), near(y), kLineColor);
      }
      return;
   }
   const int64_t mid = int64_t(offset.y) + (displayValue ? kThumbSize.y / 2 : extent.y / 2);
   const int64_t start = int64_t(offset.x) + kShiftPoint;
   dgl::drawLine(near(start), near(mid), near(start + length), near(mid), kLineColor);
   for (int64_t i = 0; i <= inner + 1; ++i)
   {
      const int64_t x = start + int64_t(spacing * double(i));
      dgl::drawLine(near(x), near(mid - kTickReach), near(x), near(mid + kTickReach), kLineColor);
   }
}

void GuiSliderCtrl::drawValueText(Point2I offset)
{
   if (!profile || !profile->font)
      return;
   const GFont& font = *profile->font;
   const std::string text = StrConvert::formatString("%0.3f", double(value));
   const int64_t textWidth = font.getStrWidth(text.c_str());
   const int64_t thumbLeft = int64_t(offset.x) + kShiftPoint + thumb.point.x;
   int64_t x = thumbLeft + thumb.extent.x / 2 - textWidth / 2;
   // Under the thumb, but inside the control.
   x = std::min(x, int64_t(offset.x) + extent.x - textWidth);
   x = std::max(x, int64_t(offset.x));
   const int64_t y = int64_t(offset.y) + thumb.point.y + thumb.extent.y - 2;
   GuiDraw::applyTextColor(profile);
   dgl::drawText(font, Point2I{near(x), near(y)}, text.c_str(), profile->fontColors, 9);
}

void GuiSliderCtrl::draw(Point2I offset, const RectI& updateRect)
{
   drawTicks(offset);
   // An upright slider has no room for its value.
   if (isVertical())
      displayValue = false;
   const RectI thumbBounds(Point2I{near(int64_t(offset.x) + kShiftPoint + thumb.point.x),
                                   near(int64_t(offset.y) + thumb.point.y)},
                           thumb.extent);
   GuiDraw::drawRaisedFrame(profile, thumbBounds);
   if (displayValue)
      drawValueText(offset);
   drawChildren(offset, updateRect);
}

// ---- fields ------------------------------------------------------------------------------------

void GuiSliderCtrl::declareFields()
{
   Parent::declareFields();
   beginFieldGroup("Slider");
   CONSOLE_FIELD("range", TypePoint2F, range);
   CONSOLE_FIELD("ticks", TypeS32, ticks);
   CONSOLE_FIELD("value", TypeF32, value);
   endFieldGroup("Slider");
}

// ---- script methods ----------------------------------------------------------------------------

// getValue(): the slider's value.
EngineMethod(GuiSliderCtrl, getValue, double, 0, 0) { return object->getValue(); }
