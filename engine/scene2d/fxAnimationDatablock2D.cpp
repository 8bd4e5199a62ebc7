/*
 * Defines an animation datablock. onAdd requires a valid image map and a positive finite
 * animationTime, then builds the frame list from animationFrames before revalidating. The
 * controller reads the frame list, time, cycle flag and random-start flag through the getters, and
 * validate keeps the datablock valid only while it has frames and a valid image map.
 */
#include "scene2d/fxAnimationDatablock2D.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "console/consoleBinding.h"
#include "scene2d/fxImageMapDatablock2D.h"

IMPLEMENT_CO_DATABLOCK_V1(fxAnimationDatablock2D);

namespace
{
const char* nameOf(const SimObject* object)
{
   InternedString name = object ? object->getName() : nullptr;
   return name ? name : "";
}
} // namespace

fxImageMapDatablock2D* fxAnimationDatablock2D::getImageMap() const
{
   // dynamic_cast rejects a linked object that is not an image map, and the validity check hides a
   // map that has stopped being valid.
   auto* map = dynamic_cast<fxImageMapDatablock2D*>(imageMap.get());
   return map && map->getIsValid() ? map : nullptr;
}

bool fxAnimationDatablock2D::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (!getImageMap())
   {
      Con::warn("fxAnimationDatablock2D::onAdd() - ImageMap Datablock is invalid, cannot create animation! (%s)",
                nameOf(this));
      return false;
   }
   // A time of zero or less would give frames that never end (or end at once).
   if (!(animationTime > 0.0f) || !std::isfinite(animationTime))
   {
      Con::warn("fxAnimationDatablock2D::onAdd() - Invalid animationTime of %f for animation (%s); it must be above "
                "zero!",
                animationTime, nameOf(this));
      return false;
   }
   // The frame list needs the image map's frame count, so it is built only after the map has been
   // checked.
   if (!calculateAnimation())
      return false;
   revalidate();
   return true;
}

bool fxAnimationDatablock2D::calculateAnimation()
{
   fxImageMapDatablock2D* map = getImageMap();
   mFrames.clear();
   const uint32_t frameCount = map->getFrameCount();
   if (!animationFrames || !animationFrames[0])
   {
      // An empty or missing frame string plays every image-map frame in order: a map with 4 frames
      // gives 0 1 2 3.
      for (uint32_t i = 0; i < frameCount; ++i)
         mFrames.push_back(i);
   }
   else
   {
      const char* c = animationFrames;
      while (*c)
      {
         while (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\r')
            ++c;
         if (!*c)
            break;
         const char* start = c;
         while (*c && *c != ' ' && *c != '\t' && *c != '\n' && *c != '\r')
            ++c;
         // Words are unsigned numbers: "-1" wraps far out of range and is skipped.
         const std::string word(start, c);
         // strtoul reads a word with no leading digits as 0, so a non-numeric word becomes frame
         // 0.
         const uint32_t frame = static_cast<uint32_t>(std::strtoul(word.c_str(), nullptr, 10));
         if (frame >= frameCount)
         {
            Con::warn("fxAnimationDatablock2D::calculateAnimation() - Skipping invalid frame #%d for animation (%s) "
                      "using imageMap (%s) which only has frame(s) #0 to #%d!",
                      static_cast<int32_t>(frame), nameOf(this), nameOf(map), static_cast<int32_t>(frameCount) - 1);
            continue;
         }
         mFrames.push_back(frame);
      }
   }
   if (mFrames.empty())
   {
      Con::warn("fxAnimationController2D::calculateAnimation() - Invalid fxAnimationDatablock2D datablock (%s) - "
                "Animation has no valid frames!",
                nameOf(this));
      return false;
   }
   // The frame time is the total split evenly: 2.0 over 4 frames gives 0.5 per frame.
   mFrameTime = animationTime / static_cast<float>(mFrames.size());
   return true;
}

// The frame list and the image map are checked again, so losing the map later makes the datablock
// invalid.
bool fxAnimationDatablock2D::validate() { return Parent::validate() && !mFrames.empty() && getImageMap(); }

// ---- script bindings ---------------------------------------------------------------

void fxAnimationDatablock2D::declareFields()
{
   Parent::declareFields();
   CONSOLE_FIELD("imageMap", TypeSimObjectPtr, imageMap);
   CONSOLE_FIELD("animationFrames", TypeString, animationFrames);
   CONSOLE_FIELD("animationCycle", TypeBool, animationCycle);
   CONSOLE_FIELD("randomStart", TypeBool, randomStart);
   CONSOLE_FIELD("animationTime", TypeF32, animationTime);
}
