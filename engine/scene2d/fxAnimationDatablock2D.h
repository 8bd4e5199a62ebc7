#pragma once
// An animation: a list of frames of one image map and the time one pass
// over them takes, looping or not, optionally starting at a random time.
#include <cstdint>
#include <vector>

#include "scene2d/fxBaseDatablock2D.h"

class fxImageMapDatablock2D;

class fxAnimationDatablock2D : public fxBaseDatablock2D
{
   DECLARE_CONOBJECT(fxAnimationDatablock2D, fxBaseDatablock2D);
   static void declareFields();

   bool onAdd() override;

   /// The image map when it is a valid one, else none.
   fxImageMapDatablock2D* getImageMap() const;
   /// Image-map frame numbers, in playing order.
   const std::vector<uint32_t>& getFrames() const { return mFrames; }
   float getFrameTime() const { return mFrameTime; }
   float getAnimationTime() const { return animationTime; }
   bool getCycle() const { return animationCycle; }
   bool getRandomStart() const { return randomStart; }

   // Fields.
   SimObjectPtr<SimObject> imageMap;
   InternedString animationFrames = nullptr;
   bool animationCycle = true;
   bool randomStart = false;
   float animationTime = 1.0f;

protected:
   bool validate() override;

private:
   /// Builds the frame list from the fields; false with the message when
   /// no frame is usable.
   bool calculateAnimation();

   std::vector<uint32_t> mFrames;
   float mFrameTime = 0.0f;
};
