#pragma once
// GuiSliderCtrl: a value picked along a track between the two ends of its
// "range", with "ticks" inner marks (shift while dragging snaps to them).
// Taller than wide it stands upright. Moving the thumb writes the bound
// variable and runs altCommand; letting it go runs command. A horizontal
// slider tall enough for text shows its value under the thumb.
#include "gui/guiControl.h"
#include "math/mPoint2F.h"

class GuiSliderCtrl : public GuiControl
{
   DECLARE_CONOBJECT(GuiSliderCtrl, GuiControl);

   GuiSliderCtrl();
   static void declareFields();

   bool onWake() override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;
   void onMouseUp(const GuiEventRecord& event) override;
   void setValueText(const char* text) override;
   void draw(Point2I offset, const RectI& updateRect) override;

   float getValue() const { return value; }
   /// The thumb, from the track's start (5 pixels in) and the control's top.
   RectI getThumb() const { return thumb; }
   bool isVertical() const { return extent.x < extent.y; }
   bool isDisplayingValue() const { return displayValue; }

private:
   /// Sets the value (within the range), moves the thumb there and writes
   /// the variable; then, unless waking, runs altCommand. False when that
   /// deleted the control.
   bool placeThumb(float newValue, bool onWake);
   /// The value under a canvas point, from where it falls along the track.
   float valueAt(Point2I canvasPoint) const;
   /// Into the range, whichever way round it is given; NaN counts as its lower end.
   float clampToRange(float v) const;
   bool takesMouse() const { return active && awake && visible; }
   void drawTicks(Point2I offset);
   void drawValueText(Point2I offset);

   Point2F range{0.0f, 1.0f};
   int32_t ticks = 10;
   float value = 0.5f;
   RectI thumb;
   bool displayValue = false;
};
