/*
 * Plays an animation datablock over time. playAnimation checks the named datablock, works out the
 * total and per-frame times and resets the playing state. setFrameRange limits playback to a slice
 * of the frame list. updateAnimation adds elapsed time and turns it into a frame index and an
 * image-map area. A non-cycling animation finishes when its time runs out or its range end is
 * reached; it then either replays the previous animation or rests on its last frame.
 */
#include "scene2d/fxAnimationController2D.h"

#include <cmath>

#include "console/console.h"
#include "console/simManager.h"
#include "math/mRandomLCG.h"

namespace
{
MRandomGenerator& ownRandom()
{
   // A single generator shared by every controller that was given none.
   static MRandomLCG generator;
   return generator;
}
} // namespace

fxImageMapDatablock2D* fxAnimationController2D::getImageMap() const
{
   return mAnimation ? mAnimation->getImageMap() : nullptr;
}

bool fxAnimationController2D::playAnimation(const char* name, bool autoRestore, float time, int32_t rangeStart,
                                            int32_t rangeEnd, MRandomGenerator* random)
{
   if (!name || !name[0])
      return false;
   auto* animation = Sim::lookupObject<fxAnimationDatablock2D>(name);
   if (!animation || !animation->getIsValid())
   {
      Con::warn("fxAnimationController2D::playAnimation() - Invalid fxAnimationDatablock2D datablock (%s)", name);
      return false;
   }
   if (animation->getFrames().empty())
   {
      Con::warn("fxAnimationController2D::playAnimation() - Cannot play fxAnimationDatablock2D datablock (%s) - "
                "Animation has no frames!",
                name);
      return false;
   }
   fxImageMapDatablock2D* map = animation->getImageMap();
   if (!map)
   {
      Con::warn("fxAnimationController2D::playAnimation() - Animation doesn't have a valid imageMap datablock! (%s)",
                name);
      return false;
   }
   const float frames = static_cast<float>(animation->getFrames().size());
   // A timed range scales the time to the whole list. For example, with 8 frames, time 1.0 and
   // range 2..6, the divisor is 4 and total is 2.0, so each frame lasts 0.25 and the four-frame
   // slice plays in 1.0.
   const float divisor = rangeStart == rangeEnd ? 1.0f : static_cast<float>(rangeEnd - rangeStart);
   const float total = time < 0.0f ? animation->getAnimationTime() : time * frames / divisor;
   // A total of zero or less (a zero time, a reversed range) has no frame to show.
   if (!(total > 0.0f) || !std::isfinite(total))
   {
      Con::warn("fxAnimationController2D::playAnimation() - Invalid animation time of %f for (%s)!", total, name);
      return false;
   }

   // The previous name is remembered only while the old animation is still valid, so autoRestore
   // goes back to something playable.
   if (mAnimation && mAnimation->getIsValid())
      mPreviousName = mAnimationName;
   mAnimation = animation;
   mAnimationName = animation->getName() ? animation->getName() : StringTable::instance()->intern(name);
   mLastFrame = static_cast<int32_t>(animation->getFrames().size()) - 1;
   mTotalTime = total;
   mFrameTime = total / frames;
   // The 0.999 factor keeps a random start just short of total, so a draw at the top of the range
   // does not finish at once.
   mElapsedTime = animation->getRandomStart() ? (random ? *random : ownRandom()).randF() * total * 0.999f : 0.0f;
   mLastInvalidFrame = -1;
   mAutoRestore = autoRestore;
   mFinished = false;
   mRangeStart = -1;
   mRangeEnd = -1;
   // The range is cleared first, so a call with -1, -1 (which setFrameRange refuses) leaves the
   // full list playing. updateAnimation(0) then sets the starting frame area at once.
   setFrameRange(rangeStart, rangeEnd, false);
   updateAnimation(0.0f);
   return true;
}

bool fxAnimationController2D::setFrameRange(int32_t start, int32_t end, bool resume)
{
   if (!mAnimation)
      return false;
   // Unsigned: a negative index is refused with the rest.
   const uint32_t last = static_cast<uint32_t>(mLastFrame);
   // end must not be below start, and both must lie within 0..mLastFrame; a negative value becomes
   // huge when cast to unsigned and fails the check.
   if (end < start || static_cast<uint32_t>(start) > last || static_cast<uint32_t>(end) > last)
      return false;
   mRangeStart = start;
   mRangeEnd = end;
   // Moves playback to the start of the range: frame 3 with a frame time of 0.25 gives an elapsed
   // time of 0.75.
   mElapsedTime = static_cast<float>(start) * mFrameTime;
   mCurrentFrame = std::max(start, end - 1);
   if (resume)
      mFinished = false;
   return true;
}

void fxAnimationController2D::updateAnimation(float dt)
{
   if (mFinished || !mAnimation)
      return;
   mElapsedTime += dt;
   // Cycling animations never finish. The others stop when their time runs out or the frame
   // reaches the range end.
   if (!mAnimation->getCycle() &&
       (mElapsedTime >= mTotalTime || (mRangeEnd >= 0 && mCurrentFrame >= mRangeEnd)))
   {
      mFinished = true;
      if (mAutoRestore)
      {
         // Replays the previous animation over the same range with the current total, which resets
         // mFinished. If the previous name is empty or invalid, nothing changes and the animation
         // stays finished.
         playAnimation(mPreviousName, false, mTotalTime, mRangeStart, mRangeEnd);
         if (!mAnimation)
            return;
      }
      else
      {
         // Rests on the last frame: with a total of 1.0 and 4 frames, the elapsed time is 0.75,
         // giving position 3, which is the final frame. With a range set, the call below moves to
         // the range end instead; with no range it is refused and the elapsed time stays.
         mElapsedTime = mTotalTime - mFrameTime;
         setFrameRange(mRangeEnd, mRangeEnd, false);
      }
   }

   // fmod wraps looping time, so an elapsed time of 2.3 with a total of 1.0 gives a cycle time of
   // 0.3.
   mCycleTime = std::fmod(mElapsedTime, mTotalTime);
   const float position = mCycleTime / mFrameTime;
   float whole = 0.0f;
   const float fraction = std::modf(position, &whole);
   // Indices stay at 0 or above whatever the arithmetic gives.
   mCurrentFrame = std::isfinite(whole) && whole > 0.0f ? static_cast<int32_t>(std::min(whole, 2147483520.0f)) : 0;
   // In a single-frame range, rounding can leave a position like 2.99999 for frame 3; a fraction
   // within 0.0001 of 1 moves it up to 3.
   if (mRangeStart >= 0 && mRangeStart == mRangeEnd && std::fabs(fraction - 1.0f) <= 0.0001f)
      ++mCurrentFrame;

   if (mCurrentFrame <= mLastFrame)
   {
      fxImageMapDatablock2D* map = mAnimation->getImageMap();
      const auto& frames = mAnimation->getFrames();
      if (map && static_cast<size_t>(mCurrentFrame) < frames.size())
         mFrameArea = map->getFrameArea(static_cast<int32_t>(frames[static_cast<size_t>(mCurrentFrame)]));
   }
   else if (mLastInvalidFrame != mCurrentFrame)
   {
      mLastInvalidFrame = mCurrentFrame;
      Con::warn("fxAnimationController2D::updateAnimation() - Invalid Frame#%d Selected for Animation (%s)",
                mCurrentFrame, mAnimationName ? mAnimationName : "");
   }
}
