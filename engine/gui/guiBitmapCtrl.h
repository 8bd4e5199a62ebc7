#pragma once
// GuiBitmapCtrl: a picture stretched over the control, or with "wrap" tiled
// at its natural size from a start point that setValue moves (scrolling
// backgrounds). Without a picture it shows a border rectangle.
#include "dgl/gTexManager.h"
#include "gui/guiControl.h"

class GuiBitmapCtrl : public GuiControl
{
   DECLARE_CONOBJECT(GuiBitmapCtrl, GuiControl);

   static void declareFields();

   bool onWake() override;
   void onSleep() override;
   void afterInspectApply() override;
   void draw(Point2I offset, const RectI& updateRect) override;

   /// Takes the picture `name` (none: drops it); the texture is loaded only
   /// while awake. With `resize` the control takes the picture's size.
   void setBitmap(const char* name, bool resize = false);
   /// Moves the tiling start point to (x, y) plus half the picture's size,
   /// each wrapped into 0 ... 255.
   void setValue(int32_t x, int32_t y);
   Point2I getStartPoint() const { return startPoint; }
   const TextureHandle& getTexture() const { return texture; }

protected:
   InternedString bitmapName = nullptr;
   bool wrap = false;
   TextureHandle texture;
   Point2I startPoint;
};
