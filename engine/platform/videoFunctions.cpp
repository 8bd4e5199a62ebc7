// The video layer's script side: the display preferences ($pref::Video::*)
// the devices follow, the canvas's resetCanvas callback and the script
// functions of display devices and modes.
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "core/strConvert.h"
#include "platform/video.h"

namespace
{
// Returns console scratch space, so the text is only good until the console reuses it; for 800,
// 600, 32 it reads "800 600 32".
const char* modeText(int width, int height, int bpp)
{
   char* out = Con::returnBuffer(64);
   StrConvert::format(out, 64, "%d %d %d", width, height, bpp);
   return out;
}
} // namespace

namespace VideoPrefs
{
void resolution(int& width, int& height, int& bpp)
{
   // The width, height and bpp come only from the console variable, written in the "w h bpp" form
   // that rememberMode stores.
   Video::parseResolution(Con::getVar("$pref::Video::resolution"), width, height, bpp);
}

bool fullScreen(bool fallback)
{
   // The fallback is used only when the variable is not set, so the caller picks the default.
   return Con::getBoolVar("$pref::Video::fullScreen", fallback);
}

std::string displayDevice()
{
   return Con::getVar("$pref::Video::displayDevice");
}

DeviceChoice deviceChoice()
{
   DeviceChoice choice;
   choice.allowOpenGL = Con::getBoolVar("$pref::Video::allowOpenGL");
   choice.allowD3D = Con::getBoolVar("$pref::Video::allowD3D");
   choice.preferOpenGL = Con::getBoolVar("$pref::Video::preferOpenGL");
   choice.appliedPref = Con::getBoolVar("$pref::Video::appliedPref");
   return choice;
}

void setAppliedPref()
{
   Con::setBoolVar("$pref::Video::appliedPref", true);
}

bool clipHigh()
{
   return Con::getBoolVar("$pref::Video::clipHigh");
}

bool only16()
{
   return Con::getBoolVar("$pref::Video::only16");
}

bool disableVerticalSync()
{
   return Con::getBoolVar("$pref::Video::disableVerticalSync");
}

bool deleteContext()
{
   // Unlike the other switches, this one is on unless script clears it.
   return Con::getBoolVar("$pref::Video::deleteContext", true);
}

bool safeMode()
{
   return Con::getBoolVar("$pref::Video::safeModeOn");
}

bool cardNeedsProfile(const std::string& vendor, const std::string& renderer)
{
   // Profiling is wanted only when it is not disabled globally and either the vendor or the
   // renderer differs from the last profiled pair. Changing just the driver's renderer string is
   // enough to trigger it again.
   return !Con::getBoolVar("$DisableSystemProfiling") &&
          (vendor != Con::getVar("$pref::Video::profiledVendor") ||
           renderer != Con::getVar("$pref::Video::profiledRenderer"));
}

void rememberMode(int width, int height, int bpp, bool fullScreen)
{
   Con::setBoolVar("$pref::Video::fullScreen", fullScreen);
   // Written as "width height bpp" so resolution() and getRes() use the same layout.
   Con::setVar("$pref::Video::resolution", StrConvert::formatString("%d %d %d", width, height, bpp).c_str());
}

void rememberFullScreen(bool fullScreen)
{
   Con::setBoolVar("$pref::Video::fullScreen", fullScreen);
}

void rememberDevice(const std::string& name)
{
   Con::setVar("$pref::Video::displayDevice", name.c_str());
}

void setAllowTexGen()
{
   Con::setBoolVar("$pref::OpenGL::allowTexGen", true);
}
} // namespace VideoPrefs

namespace Video
{
// Script is called only while the console runs and a resetCanvas function is defined, so early
// mode changes skip it quietly.
void resetCanvas()
{
   // The canvas defines it; before a canvas exists there is nothing to reset.
   if (Con::isActive() && Con::functionExists("resetCanvas"))
      Con::evalText("resetCanvas();");
}
} // namespace Video

// ---- console functions ------------------------------------------------------------

// setDisplayDevice(deviceName [, width, height, bpp, fullScreen])
EngineFunction(setDisplayDevice, bool, 1, 5)
{
   // Any argument left out keeps the current mode's value, so setDisplayDevice("name") changes
   // only the device.
   const VideoState& s = Video::state();
   int width = args.getInt(1, s.width);
   int height = args.getInt(2, s.height);
   int bpp = args.getInt(3, s.bpp);
   bool fullScreen = args.getBool(4, s.fullScreen);
   Video::ModeChange change;
   return Video::setDevice(args.text(0), width, height, bpp, fullScreen);
}

// setScreenMode(width, height, bpp, fullScreen)
EngineFunction(setScreenMode, bool, 4, 4)
{
   return Video::setScreenMode(args.getInt(0), args.getInt(1), args.getInt(2),
                               args.getBool(3));
}

// toggleFullScreen()
EngineFunction(toggleFullScreen, bool, 0, 0)
{
   return Video::toggleFullScreen();
}

// isFullScreen()
EngineFunction(isFullScreen, bool, 0, 0)
{
   return Video::isFullScreen();
}

// switchBitDepth()
EngineFunction(switchBitDepth, bool, 0, 0)
{
   // Switches only in full screen: 16 becomes 32, and any other depth (32, or for example 24)
   // becomes 16, keeping width and height.
   const VideoState& s = Video::state();
   if (!s.fullScreen)
   {
      Con::warn("Can only switch bit depth in full-screen mode!");
      return false;
   }
   return Video::setResolution(s.width, s.height, s.bpp == 16 ? 32 : 16);
}

// prevResolution()
EngineFunction(prevResolution, bool, 0, 0)
{
   // Walks down from the last entry to the first one with the current bpp, width not above the
   // current width and a different height. If nothing matches, the loop stops on entry 0, and that
   // entry is used only when its bpp equals the current one.
   const VideoState& s = Video::state();
   if (!s.current || s.current->getResolutionList().empty())
      return false;
   const auto& list = s.current->getResolutionList();
   size_t i = list.size() - 1;
   for (; i > 0; --i)
      if (list[i].bpp == s.bpp && list[i].width <= s.width && list[i].height != s.height)
         break;
   if (list[i].bpp != s.bpp)
      return false;
   DisplayDevice::Resolution r = list[i];
   return Video::setResolution(r.width, r.height, r.bpp);
}

// nextResolution()
EngineFunction(nextResolution, bool, 0, 0)
{
   // Mirrors prevResolution upward: walks from entry 0 to the first entry with the same bpp, width
   // not below the current width and a different height. Without a match it ends on the last
   // entry, checked only for bpp.
   const VideoState& s = Video::state();
   if (!s.current || s.current->getResolutionList().empty())
      return false;
   const auto& list = s.current->getResolutionList();
   size_t i = 0;
   for (; i + 1 < list.size(); ++i)
      if (list[i].bpp == s.bpp && list[i].width >= s.width && list[i].height != s.height)
         break;
   if (list[i].bpp != s.bpp)
      return false;
   DisplayDevice::Resolution r = list[i];
   return Video::setResolution(r.width, r.height, r.bpp);
}

// getRes() - "width height bpp"
EngineFunction(getRes, const char*, 0, 0)
{
   const VideoState& s = Video::state();
   return modeText(s.width, s.height, s.bpp);
}

// setRes(width, height [, bpp])
EngineFunction(setRes, bool, 2, 3)
{
   // Only 16 and 32 are passed through; a missing or other depth, such as 24, is sent as 0.
   int bpp = args.getInt(2, 0);
   if (bpp != 16 && bpp != 32)
      bpp = 0;
   return Video::setResolution(args.getInt(0), args.getInt(1), bpp);
}

// getDisplayDeviceList()
EngineFunction(getDisplayDeviceList, const char*, 0, 0)
{
   // Device names are joined with tabs, with no tab before the first or after the last name.
   std::string list;
   for (const auto& device : Video::state().devices)
   {
      if (!list.empty())
         list += '\t';
      list += device->getName();
   }
   return Con::textResult(list);
}

// getResolutionList(deviceName)
EngineFunction(getResolutionList, const char*, 1, 1)
{
   DisplayDevice* device = Video::findDevice(args.text(0));
   if (!device)
   {
      Con::warn("\"%s\" display device not found!", args.text(0));
      return "";
   }
   // Filters the device's own list by the clipHigh and only16 preferences before it is listed, so
   // later reads of that list see the filtered set. Entries are tab-separated "w h bpp" triples.
   device->filterResolutions(VideoPrefs::clipHigh(), VideoPrefs::only16());
   std::string list;
   for (const DisplayDevice::Resolution& r : device->getResolutionList())
   {
      if (!list.empty())
         list += '\t';
      list += StrConvert::formatString("%d %d %d", r.width, r.height, r.bpp);
   }
   return Con::textResult(list);
}

// getVideoDriverInfo()
EngineFunction(getVideoDriverInfo, const char*, 0, 0)
{
   // Returns an empty string while no device is current.
   DisplayDevice* device = Video::state().current;
   if (!device)
      return "";
   std::string info = device->getDriverInfo();
   return Con::textResult(info);
}

// isDeviceFullScreenOnly(deviceName)
EngineFunction(isDeviceFullScreenOnly, bool, 1, 1)
{
   DisplayDevice* device = Video::findDevice(args.text(0));
   if (!device)
   {
      Con::warn("\"%s\" display device not found!", args.text(0));
      return false;
   }
   return device->isFullScreenOnly();
}

// videoSetGammaCorrection(value 0-1)
EngineFunction(videoSetGammaCorrection, void, 1, 1)
{
   // Script numbers arrive as double and are narrowed to float; the value is not clamped here.
   Video::setGammaCorrection(static_cast<float>(args.getDouble(0)));
}

// setVerticalSync(on)
EngineFunction(setVerticalSync, bool, 1, 1)
{
   DisplayDevice* device = Video::state().current;
   // Returns false when no device is current, without calling into a device.
   return device && device->setVerticalSync(args.getBool(0));
}
