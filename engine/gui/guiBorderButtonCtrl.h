#pragma once
// GuiBorderButtonCtrl: a button that draws no face of its own, only
// outlines in the profile's highlight text colour: an inner one while the
// mouse is over it, a double outer one while it is pressed or on. Menus put
// it over pictures that already show the button.
#include "gui/guiButtonBaseCtrl.h"

class GuiBorderButtonCtrl : public GuiButtonBaseCtrl
{
   DECLARE_CONOBJECT(GuiBorderButtonCtrl, GuiButtonBaseCtrl);

   void draw(Point2I offset, const RectI& updateRect) override;
};
