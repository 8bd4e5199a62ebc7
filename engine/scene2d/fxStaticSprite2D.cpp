/*
 * Implements the sprite that shows one frame of an image map. onAdd takes its start-up values from
 * a static-sprite datablock. The setters check the image map and the frame before storing them.
 * renderObject draws the stored frame and then runs the parent's drawing. The script methods
 * forward to these setters and getters.
 */
#include "scene2d/fxStaticSprite2D.h"

#include "console/consoleBinding.h"
#include "scene2d/fxSpriteRender2D.h"
#include "scene2d/fxStaticSpriteDatablock2D.h"

IMPLEMENT_CONOBJECT(fxStaticSprite2D);

bool fxStaticSprite2D::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Script can then define callbacks under the object's own name.
   linkScriptNamespaces(nullptr, nullptr);
   // The image map and frame are applied only when the config is a fxStaticSpriteDatablock2D, and
   // a refused setImageMap only warns, so onAdd still succeeds.
   if (auto* block = Scene2D::configAs<fxStaticSpriteDatablock2D>(getConfig(), "fxStaticSprite2D"))
      setImageMap(block->imageMap, block->frame);
   return true;
}

bool fxStaticSprite2D::setImageMap(const char* name, int32_t frame)
{
   // A null or empty name returns false without a warning.
   if (!name || !name[0])
      return false;
   auto* map = Sim::lookupObject<fxImageMapDatablock2D>(name);
   if (!map || !map->getIsValid())
   {
      Con::warn("fxStaticSprite2D::setImageMap() - fxImageMapDatablock2D Datablock is invalid! (%s);(%s) ", name,
                Scene2D::objectText(this).c_str());
      return false;
   }
   // The frame must lie in 0..frameCount-1, so with 4 frames both 4 and -1 are refused.
   if (frame < 0 || static_cast<uint32_t>(frame) >= map->getFrameCount())
   {
      Con::warn("fxStaticSprite2D::setImageMap() - Invalid Frame #%d for fxImageMapDatablock2D Datablock! (%s)", frame,
                name);
      return false;
   }
   // Both values are stored only after every check passes, so a refusal leaves the previous image
   // map and frame.
   mImageMap = map;
   mFrame = frame;
   return true;
}

bool fxStaticSprite2D::setFrame(int32_t frame)
{
   fxImageMapDatablock2D* map = mImageMap.get();
   if (!map)
   {
      Con::warn("fxStaticSprite2D::setFrame() - Cannot set Frame without existing fxImageMapDatablock2D Datablock!");
      return false;
   }
   if (frame < 0 || static_cast<uint32_t>(frame) >= map->getFrameCount())
   {
      Con::warn("fxStaticSprite2D::setFrame() - Invalid Frame #%d for fxImageMapDatablock2D Datablock! (%s)", frame,
                map->getName() ? map->getName() : "");
      return false;
   }
   mFrame = frame;
   return true;
}

void fxStaticSprite2D::renderObject(const RectF& view, const RectF& overlap)
{
   if (fxImageMapDatablock2D* map = mImageMap.get())
   {
      // A released image map loads again here; one that lost its frames draws nothing.
      if (static_cast<uint32_t>(mFrame) < map->getFrameCount())
         Scene2D::renderSpriteFrame(*this, *map, map->getFrameArea(mFrame));
   }
   // The parent's rendering runs whether or not a frame was drawn.
   Parent::renderObject(view, overlap);
}

// ---- script bindings ---------------------------------------------------------------

// setImageMap(name, [frame]): frame 0 by default; whether the image map was taken.
EngineMethod(fxStaticSprite2D, setImageMap, bool, 1, 2)
{
   return object->setImageMap(args.text(0), args.getInt(1, 0));
}

// getImageMap(): the image map's name.
EngineMethod(fxStaticSprite2D, getImageMap, const char*, 0, 0)
{
   fxImageMapDatablock2D* map = object->getImageMap();
   // Returns an empty string when there is no image map or when it has no name.
   return map && map->getName() ? map->getName() : "";
}

// setFrame(frame): whether the frame was taken.
EngineMethod(fxStaticSprite2D, setFrame, bool, 1, 1) { return object->setFrame(args.getInt(0)); }

// getFrame(): the frame index.
EngineMethod(fxStaticSprite2D, getFrame, int32_t, 0, 0) { return object->getFrame(); }
