#pragma once
// GuiBitmapButtonTextCtrl: a bitmap button with its caption drawn over the
// picture, at the profile's text offset.
#include "gui/guiBitmapButtonCtrl.h"

class GuiBitmapButtonTextCtrl : public GuiBitmapButtonCtrl
{
   DECLARE_CONOBJECT(GuiBitmapButtonTextCtrl, GuiBitmapButtonCtrl);

   void draw(Point2I offset, const RectI& updateRect) override;
};
