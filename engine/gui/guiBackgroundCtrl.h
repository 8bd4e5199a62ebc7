#pragma once
// GuiBackgroundCtrl: a container that draws nothing of its own, whatever its
// profile says; only its children show.
#include "gui/guiControl.h"

class GuiBackgroundCtrl : public GuiControl
{
   DECLARE_CONOBJECT(GuiBackgroundCtrl, GuiControl);

   void draw(Point2I offset, const RectI& updateRect) override;
};
