#pragma once
// GuiProgressCtrl: a bar filled from the left to its progress (0 to 1),
// which follows its bound variable, with a double border when the profile
// has one (the inner line in a darker shade).
#include "gui/guiControl.h"

class GuiProgressCtrl : public GuiControl
{
   DECLARE_CONOBJECT(GuiProgressCtrl, GuiControl);

   const char* getValueText() override;
   void setValueText(const char* text) override;
   void beforeDraw() override;
   void draw(Point2I offset, const RectI& updateRect) override;

   float getProgress() const { return progress; }
   /// The inner border's colour: the outer one at three quarters, opaque.
   static ColorI innerBorderColor(ColorI outer);

private:
   float progress = 0.0f;
   char valueText[32] = {};
};
