#include "scene2d/fxAnimatedSprite2D.h"

#include "console/consoleBinding.h"
#include "scene2d/fxAnimatedSpriteDatablock2D.h"
#include "scene2d/fxSceneGraph2D.h"
#include "scene2d/fxSpriteRender2D.h"

IMPLEMENT_CONOBJECT(fxAnimatedSprite2D);

fxAnimatedSprite2D::~fxAnimatedSprite2D()
{
   if (mListener)
   {
      Con::warn("The sprite is destructing with non-empty animation callback.");
      mListener->detachSprite(this);
   }
}

bool fxAnimatedSprite2D::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Script can then define callbacks under the object's own name.
   linkScriptNamespaces(nullptr, nullptr);
   if (auto* block = Scene2D::configAs<fxAnimatedSpriteDatablock2D>(getConfig(), "fxAnimatedSprite2D"))
      playAnimation(block->startAnimation, false, -1.0f, -1, -1);
   return true;
}

bool fxAnimatedSprite2D::playAnimation(const char* name, bool autoRestore, float time, int32_t rangeStart,
                                       int32_t rangeEnd)
{
   fxSceneGraph2D* scene = getSceneGraph();
   // A refused command leaves the sprite as it was, end notification included.
   if (!mController.playAnimation(name, autoRestore, time, rangeStart, rangeEnd,
                                  scene ? &scene->getRandom() : nullptr))
      return false;
   mArmed = true;
   return true;
}

bool fxAnimatedSprite2D::playFrameRange(int32_t start, int32_t end)
{
   if (!mController.setFrameRange(start, end, true))
      return false;
   mArmed = true;
   return true;
}

void fxAnimatedSprite2D::integrateObject(float sceneTime, float dt, SceneDebugStats& stats)
{
   if (mController.isFinished() && mArmed)
   {
      mArmed = false;
      InternedString name = mController.getAnimationName();
      if (mListener)
      {
         SimObjectPtr<fxAnimatedSprite2D> self(this);
         mListener->onAnimationEnd(this, sceneTime, dt, stats, name);
         if (!self)
            return;
      }
      if (!Con::callScriptMethod(this, "onAnimationEnd"))
         return;
      if (mController.isFinished())
         return;
   }
   if (mArmed && !mPaused)
      mController.updateAnimation(dt);
}

void fxAnimatedSprite2D::renderObject(const RectF& view, const RectF& overlap)
{
   if (fxImageMapDatablock2D* map = mController.getImageMap())
      Scene2D::renderSpriteFrame(*this, *map, mController.getCurrentFrameArea());
   Parent::renderObject(view, overlap);
}

// ---- script bindings ---------------------------------------------------------------

// playAnimation(name, [autoRestore], [time], [rangeStart, rangeEnd]): arms the end callback and plays.
EngineMethod(fxAnimatedSprite2D, playAnimation, bool, 1, 5)
{
   const bool withRange = args.count() == 5;
   return object->playAnimation(args.text(0), args.getBool(1, false), args.getFloat(2, -1.0f),
                                withRange ? args.getInt(3) : -1, withRange ? args.getInt(4) : -1);
}

// playFrameRange(start, end): arms and plays frames start..end.
EngineMethod(fxAnimatedSprite2D, playFrameRange, bool, 2, 2)
{
   return object->playFrameRange(args.getInt(0), args.getInt(1));
}

// playFrames(start, count): as playFrameRange(start, start + count).
EngineMethod(fxAnimatedSprite2D, playFrames, bool, 2, 2)
{
   const int32_t start = args.getInt(0);
   return object->playFrameRange(start, static_cast<int32_t>(static_cast<int64_t>(start) + args.getInt(1)));
}

// setPause(flag): a paused sprite holds its frame.
EngineMethod(fxAnimatedSprite2D, setPause, void, 1, 1) { object->setPause(args.getBool(0)); }

// getPause(): whether the sprite is paused.
EngineMethod(fxAnimatedSprite2D, getPause, bool, 0, 0) { return object->getPause(); }

// getAnimationName(): the current animation's name.
EngineMethod(fxAnimatedSprite2D, getAnimationName, const char*, 0, 0)
{
   InternedString name = object->getController().getAnimationName();
   return name ? name : "";
}

// getAnimationFrame(): the current index into the animation's frame list.
EngineMethod(fxAnimatedSprite2D, getAnimationFrame, int32_t, 0, 0)
{
   return object->getController().getCurrentFrame();
}
