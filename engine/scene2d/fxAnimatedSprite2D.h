#pragma once
// A scene object that shows the frame an animation controller picks, and
// tells script (and an optional engine listener) when a one-shot
// animation ends: once per play command.
#include <cstdint>

#include "scene2d/fxAnimationController2D.h"
#include "scene2d/fxSceneObject2D.h"

class fxAnimatedSprite2D;

/// Engine code that wants to hear when a sprite's animation ends.
class fxAnimationEndListener2D
{
public:
   virtual ~fxAnimationEndListener2D() = default;
   virtual void onAnimationEnd(fxAnimatedSprite2D* sprite, float sceneTime, float dt, SceneDebugStats& stats,
                               InternedString animationName) = 0;
   /// The sprite is going away and forgets the listener.
   virtual void detachSprite(fxAnimatedSprite2D* sprite) = 0;
};

class fxAnimatedSprite2D : public fxSceneObject2D
{
   DECLARE_CONOBJECT(fxAnimatedSprite2D, fxSceneObject2D);

   static constexpr char kStreamTag[4] = {'2', 'D', 'A', 'S'};
   static constexpr uint32_t kStreamVersion = 4;

   ~fxAnimatedSprite2D() override;

   bool onAdd() override;
   void integrateObject(float sceneTime, float dt, SceneDebugStats& stats) override;
   void renderObject(const RectF& view, const RectF& overlap) override;

   /// Arms the end notification and plays; see fxAnimationController2D.
   bool playAnimation(const char* name, bool autoRestore, float time, int32_t rangeStart, int32_t rangeEnd);
   /// Arms and plays frames start..end of the current animation.
   bool playFrameRange(int32_t start, int32_t end);
   void setPause(bool paused) { mPaused = paused; }
   bool getPause() const { return mPaused; }
   void setAnimationEndListener(fxAnimationEndListener2D* listener) { mListener = listener; }
   fxAnimationController2D& getController() { return mController; }

private:
   fxAnimationController2D mController;
   bool mArmed = false;
   bool mPaused = false;
   fxAnimationEndListener2D* mListener = nullptr;
};
