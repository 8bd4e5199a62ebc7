#pragma once
// GuiBitmapBorderCtrl: a frame cut from the profile's skin (four corners
// drawn as they are, four edges stretched between them) laid over its
// children. The skin needs at least eight pieces: 0 top-left, 1 top-right,
// 2 top, 3 left, 4 right, 5 bottom-left, 6 bottom, 7 bottom-right; with
// fewer the control fails to wake.
#include "dgl/gTexManager.h"
#include "gui/guiControl.h"

class GuiBitmapBorderCtrl : public GuiControl
{
   DECLARE_CONOBJECT(GuiBitmapBorderCtrl, GuiControl);

   static constexpr uint32_t kPieces = 8;

   bool onWake() override;
   void onSleep() override;
   void draw(Point2I offset, const RectI& updateRect) override;

protected:
   TextureHandle texture;
};
