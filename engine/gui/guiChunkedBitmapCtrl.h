#pragma once
// GuiChunkedBitmapCtrl: a picture of any size (held as 256-pixel chunks, so
// full-screen backgrounds beyond the driver's texture limit still show),
// stretched over the control or tiled at its natural size. The picture may
// come from the bound variable instead of "bitmap".
#include "gui/guiControl.h"

class ChunkedTexture;

class GuiChunkedBitmapCtrl : public GuiControl
{
   DECLARE_CONOBJECT(GuiChunkedBitmapCtrl, GuiControl);

   ~GuiChunkedBitmapCtrl() override;
   static void declareFields();

   bool onWake() override;
   void onSleep() override;
   void draw(Point2I offset, const RectI& updateRect) override;

   /// Takes the picture `name`; an awake control sleeps and wakes around
   /// the change so the new picture loads.
   void setBitmap(const char* name);
   const ChunkedTexture* getTexture() const { return texture; }

protected:
   void dropTexture();

   InternedString bitmapName = nullptr;
   bool useVariable = false;
   bool tile = false;
   ChunkedTexture* texture = nullptr;
};
