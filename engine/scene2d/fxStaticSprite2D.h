#pragma once
// A scene object that shows one frame of an image map on its box.
#include <cstdint>

#include "scene2d/fxImageMapDatablock2D.h"
#include "scene2d/fxSceneObject2D.h"

class fxStaticSprite2D : public fxSceneObject2D
{
   DECLARE_CONOBJECT(fxStaticSprite2D, fxSceneObject2D);

   bool onAdd() override;
   void renderObject(const RectF& view, const RectF& overlap) override;

   /// Takes the named image map at a frame; false with the message for an
   /// invalid image map or frame (the sprite keeps what it showed).
   bool setImageMap(const char* name, int32_t frame);
   bool setFrame(int32_t frame);
   fxImageMapDatablock2D* getImageMap() const { return mImageMap.get(); }
   int32_t getFrame() const { return mFrame; }

private:
   SimObjectPtr<fxImageMapDatablock2D> mImageMap;
   int32_t mFrame = 0;
};
