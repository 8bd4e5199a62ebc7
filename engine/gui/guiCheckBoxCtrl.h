#pragma once
// GuiCheckBoxCtrl: a toggle button drawn as a box from the profile's skin
// (pieces 0 off, 1 on, 2 off pressed and every inactive state, 3 on
// pressed) with its caption beside it.
#include "gui/guiButtonBaseCtrl.h"

class GuiCheckBoxCtrl : public GuiButtonBaseCtrl
{
   DECLARE_CONOBJECT(GuiCheckBoxCtrl, GuiButtonBaseCtrl);

   GuiCheckBoxCtrl();
   bool onWake() override;
   void draw(Point2I offset, const RectI& updateRect) override;

   /// The skin piece the box shows in the current state.
   uint32_t boxPiece() const;
};
