#pragma once
// GuiButtonCtrl: a push, toggle or radio button drawn as a raised frame that
// sinks while pressed or on, with its caption.
#include "gui/guiButtonBaseCtrl.h"

class GuiButtonCtrl : public GuiButtonBaseCtrl
{
   DECLARE_CONOBJECT(GuiButtonCtrl, GuiButtonBaseCtrl);

   GuiButtonCtrl();
   void draw(Point2I offset, const RectI& updateRect) override;

protected:
   /// The frame and the caption; bitmap buttons without their pictures use it too.
   void drawPlainButton(Point2I offset, const RectI& updateRect);
};
