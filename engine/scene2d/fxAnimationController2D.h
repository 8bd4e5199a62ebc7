#pragma once
// Plays an animation datablock over time: which frame of its image map
// shows now, with loops, frame ranges, pausing through the owner, and
// returning to the previous animation when a one-shot one ends. A plain
// object owned by whatever draws animated frames (sprites, tile maps).
#include <cstdint>

#include "console/simObjectPtr.h"
#include "dgl/gTexManager.h"
#include "scene2d/fxAnimationDatablock2D.h"
#include "scene2d/fxImageMapDatablock2D.h"

class MRandomGenerator;

class fxAnimationController2D
{
public:
   static constexpr char kStreamTag[4] = {'2', 'D', 'A', 'C'};
   static constexpr uint32_t kStreamVersion = 1;

   /// Plays the named animation. `time` below 0 takes the datablock's
   /// time; otherwise `time` covers the range rangeStart..rangeEnd. A range
   /// of -1, -1 plays every frame. `random` serves random starts (a
   /// generator of the controller's own when none). False, with nothing
   /// changed, for an unknown or unplayable animation.
   bool playAnimation(const char* name, bool autoRestore, float time, int32_t rangeStart, int32_t rangeEnd,
                      MRandomGenerator* random = nullptr);
   /// Restricts playing to frames start..end of the animation's list.
   bool setFrameRange(int32_t start, int32_t end, bool resume);
   void updateAnimation(float dt);

   const Scene2D::ImageFrame& getCurrentFrameArea() const { return mFrameArea; }
   /// The image map being shown, when it is still there.
   fxImageMapDatablock2D* getImageMap() const;
   bool isFinished() const { return mFinished; }
   fxAnimationDatablock2D* getAnimation() const { return mAnimation.get(); }
   InternedString getAnimationName() const { return mAnimationName; }
   int32_t getCurrentFrame() const { return mCurrentFrame; }
   float getTotalTime() const { return mTotalTime; }
   float getFrameTime() const { return mFrameTime; }
   float getElapsedTime() const { return mElapsedTime; }

private:
   SimObjectPtr<fxAnimationDatablock2D> mAnimation;
   bool mFinished = true;
   InternedString mAnimationName = nullptr;
   InternedString mPreviousName = nullptr;
   int32_t mCurrentFrame = 0;
   Scene2D::ImageFrame mFrameArea;
   int32_t mLastFrame = 0;
   float mElapsedTime = 0.0f;
   float mCycleTime = 0.0f;
   float mTotalTime = 0.0f;
   float mFrameTime = 0.0f;
   bool mAutoRestore = false;
   int32_t mLastInvalidFrame = -1;
   int32_t mRangeStart = -1;
   int32_t mRangeEnd = -1;
};
