/*
 * Implements the shared parts of a display device. The two mode-change shortcuts forward to the
 * device's own setScreenMode, keeping or flipping the full-screen state held by the video layer.
 * The resolution list is filtered and searched here.
 */
#include "platform/displayDevice.h"

#include <algorithm>
#include <cstdlib>

#include "platform/video.h"

namespace
{
constexpr int kClipWidth = 1152;
constexpr int kClipHeight = 864;
} // namespace

bool DisplayDevice::setResolution(int width, int height, int bpp)
{
   return setScreenMode(width, height, bpp, Video::isFullScreen(), false, true);
}

bool DisplayDevice::toggleFullScreen()
{
   const VideoState& state = Video::state();
   return setScreenMode(state.width, state.height, state.bpp, !state.fullScreen, false, true);
}

void DisplayDevice::filterResolutions(bool clipHigh, bool only16)
{
   // Removal is permanent: a mode dropped here comes back only if the device rebuilds the list.
   std::erase_if(mResolutionList, [&](const Resolution& r) {
      return (clipHigh && (r.width > kClipWidth || r.height > kClipHeight)) || (only16 && r.bpp == 32);
   });
}

bool DisplayDevice::findFullScreenMode(int width, int height, int bpp, Resolution& chosen) const
{
   const Resolution* best = nullptr;
   int bestDistance = 0;
   for (const Resolution& r : mResolutionList)
   {
      if (r.windowedOnly)
         continue;
      if (r.width == width && r.height == height && r.bpp == bpp)
      {
         chosen = r;
         return true;
      }
      // Example: asking for 1024x768x32, 800x600x32 scores 392 and 1024x768x16 scores 1, so the
      // depth change wins; the strict less-than keeps the earlier of equal scores.
      int distance = std::abs(r.width - width) + std::abs(r.height - height) + (r.bpp != bpp ? 1 : 0);
      if (!best || distance < bestDistance)
      {
         best = &r;
         bestDistance = distance;
      }
   }
   if (!best)
      return false;
   chosen = *best;
   return true;
}
