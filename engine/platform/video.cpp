#include "platform/video.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console/console.h"
#include "core/strConvert.h"
#include "game/gameInterface.h"
#include "platform/platform.h"

namespace
{
void (*gDeactivateHook)(bool) = nullptr;
bool (*gReactivateHook)() = nullptr;

/// The mode the preferences ask for, used when a request is moved to
/// another device.
void preferredMode(int& width, int& height, int& bpp, bool& fullScreen)
{
   width = 800;
   height = 600;
   bpp = 16;
   Video::parseResolution(Con::getVar("$pref::Video::resolution"), width, height, bpp);
   fullScreen = Con::getBoolVar("$pref::Video::fullScreen", true);
}

void removeDevice(std::string_view name)
{
   auto& devices = Video::state().devices;
   std::erase_if(devices, [&](const std::unique_ptr<DisplayDevice>& d) { return d->getName() == name; });
}

void onDisplayReactivated()
{
   Video::reactivate();
}

const char* modeText(int width, int height, int bpp)
{
   char* out = Con::returnBuffer(64);
   StrConvert::format(out, 64, "%d %d %d", width, height, bpp);
   return out;
}
} // namespace

namespace Video
{
VideoState& state()
{
   static VideoState videoState;
   return videoState;
}

ModeChange::ModeChange() : mPrevious(state().modeChanging)
{
   state().modeChanging = true;
}

ModeChange::~ModeChange()
{
   state().modeChanging = mPrevious;
}

void parseResolution(const char* text, int& width, int& height, int& bpp)
{
   std::string_view rest(text);
   int* targets[3] = {&width, &height, &bpp};
   for (int i = 0; i < 3; ++i)
   {
      size_t start = rest.find_first_not_of(" x");
      if (start == std::string_view::npos)
         return;
      rest.remove_prefix(start);
      // The depth is the rest of the text.
      size_t end = i < 2 ? rest.find_first_of(" x") : std::string_view::npos;
      std::string piece(rest.substr(0, end));
      *targets[i] = StrConvert::toInt(piece.c_str());
      if (end == std::string_view::npos)
         return;
      rest.remove_prefix(end);
   }
}

void installDevice(std::unique_ptr<DisplayDevice> device)
{
   if (device)
      state().devices.push_back(std::move(device));
}

DisplayDevice* findDevice(std::string_view name)
{
   for (const auto& device : state().devices)
      if (device->getName() == name)
         return device.get();
   return nullptr;
}

void init()
{
   Con::print("Video Init:");
   destroy();

   std::unique_ptr<DisplayDevice> device = createOpenGLDevice();
   Con::print(device ? "   Accelerated OpenGL display device detected."
                     : "   Accelerated OpenGL display device not detected.");
   installDevice(std::move(device));

   device = createD3DDevice();
   Con::print(device ? "   Accelerated D3D device detected." : "   Accelerated D3D device not detected.");
   installDevice(std::move(device));

   device = createVoodoo2Device();
   Con::print(device ? "   Voodoo 2 display device detected." : "   Voodoo 2 display device not detected.");
   installDevice(std::move(device));
   Con::print(" ");

   Platform::setDisplayActivationHandlers(&Video::deactivate, &onDisplayReactivated);
}

void destroy()
{
   VideoState& s = state();
   if (s.current)
      s.current->shutdownDevice();
   s.current = nullptr;
   s.devices.clear();
   s.lostDisplay = false;
}

bool startFromCanvas(const char* title)
{
   init();
   Platform::setWindowTitle(title);

   int width = 800, height = 600, bpp = 16;
   parseResolution(Con::getVar("$pref::Video::resolution"), width, height, bpp);
   bool fullScreen = Con::getBoolVar("$pref::Video::fullScreen", false);
   std::string preferred = Con::getVar("$pref::Video::displayDevice");

   bool started = setDevice(preferred.c_str(), width, height, bpp, fullScreen) ||
                  setDevice("OpenGL", width, height, bpp, fullScreen) ||
                  setDevice("D3D", width, height, bpp, fullScreen) ||
                  setDevice("Voodoo2", width, height, bpp, fullScreen);
   if (!started)
      return false;
   // The canvas draws its own cursor.
   Platform::setCursorVisible(false);
   return true;
}

bool setDevice(const char* requested, int width, int height, int bpp, bool fullScreen)
{
   VideoState& s = state();
   std::string name = requested;
   if (!findDevice(name))
   {
      Con::warn("\"%s\" display device not found!", requested);
      return false;
   }

   if (s.current)
   {
      Con::print("Deactivating the previous display device...");
      killTextures();
      s.texturesNeedRestore = true;
      s.current->shutdownDevice();
      s.current = nullptr;
   }

   bool openGLInstalled = findDevice("OpenGL") != nullptr;
   bool d3dInstalled = findDevice("D3D") != nullptr;
   bool allowOpenGL = Con::getBoolVar("$pref::Video::allowOpenGL");
   bool allowD3D = Con::getBoolVar("$pref::Video::allowD3D");
   bool preferOpenGL = Con::getBoolVar("$pref::Video::preferOpenGL");
   bool appliedPref = Con::getBoolVar("$pref::Video::appliedPref");
   // A request is only ever moved to a device that is installed: without the
   // Direct3D device, OpenGL stays the device even where not preferred.
   if (openGLInstalled && !allowOpenGL && d3dInstalled)
   {
      if (name == "OpenGL")
      {
         name = "D3D";
         preferredMode(width, height, bpp, fullScreen);
      }
      else
         removeDevice("OpenGL");
   }
   else if (!d3dInstalled)
      Con::setBoolVar("$pref::Video::appliedPref", true);
   else if (allowD3D)
   {
      if (name != "OpenGL" || preferOpenGL || appliedPref)
         Con::setBoolVar("$pref::Video::appliedPref", true);
      else
      {
         Con::setBoolVar("$pref::Video::appliedPref", true);
         name = "D3D";
         preferredMode(width, height, bpp, fullScreen);
      }
   }
   else if (name == "D3D")
   {
      name = "OpenGL";
      preferredMode(width, height, bpp, fullScreen);
   }
   else
      removeDevice("D3D");

   DisplayDevice* device = findDevice(name);
   if (!device)
   {
      Con::warn("\"%s\" display device not found!", name.c_str());
      return false;
   }
   Con::print("Activating the %s display device...", name.c_str());
   s.current = device;
   if (!device->activateDevice(width, height, bpp, fullScreen))
   {
      s.current = nullptr;
      return false;
   }

   // Also after an earlier switch whose new device failed to start.
   if (s.texturesNeedRestore)
   {
      resurrectTextures();
      s.texturesNeedRestore = false;
   }
   if (s.initialGamma == -1.0f)
   {
      float gamma = 0.0f;
      if (device->getGammaCorrection(gamma))
         s.initialGamma = gamma;
   }
   if (s.initialGamma != -1.0f)
      device->setGammaCorrection(s.initialGamma + s.gammaOffset);
   resetCanvas();
   return true;
}

bool setResolution(int width, int height, int bpp)
{
   VideoState& s = state();
   if (!s.current)
      return false;
   if (bpp == 0)
      bpp = s.bpp;
   ModeChange change;
   return s.current->setResolution(width, height, bpp);
}

bool setScreenMode(int width, int height, int bpp, bool fullScreen)
{
   VideoState& s = state();
   if (!s.current)
      return false;
   ModeChange change;
   return s.current->setScreenMode(width, height, bpp, fullScreen, false, true);
}

bool toggleFullScreen()
{
   VideoState& s = state();
   if (!s.current)
      return false;
   ModeChange change;
   return s.current->toggleFullScreen();
}

bool isFullScreen()
{
   return state().fullScreen;
}

void setCurrentMode(int width, int height, int bpp, bool fullScreen)
{
   VideoState& s = state();
   s.width = width;
   s.height = height;
   s.bpp = bpp;
   s.fullScreen = fullScreen;
}

void setGammaCorrection(float value)
{
   VideoState& s = state();
   value = std::clamp(value, 0.0f, 1.0f);
   float offset = 0.5f - value;
   if (offset == s.gammaOffset)
      return;
   s.gammaOffset = offset;
   if (!s.current)
      return;
   if (s.initialGamma == -1.0f)
   {
      float gamma = 0.0f;
      if (!s.current->getGammaCorrection(gamma))
         return;
      s.initialGamma = gamma;
   }
   s.current->setGammaCorrection(s.initialGamma + s.gammaOffset);
}

void killTextures()
{
   if (GameInterface* game = GameInterface::get())
      game->onTexturesLost();
}

void resurrectTextures()
{
   if (GameInterface* game = GameInterface::get())
      game->onTexturesRestored();
}

void resetCanvas()
{
   // The canvas defines it; before a canvas exists there is nothing to reset.
   if (Con::isActive() && Con::functionExists("resetCanvas"))
      Con::evalText("resetCanvas();");
}

void deactivate()
{
   VideoState& s = state();
   if (s.modeChanging)
      return;
   if (gDeactivateHook)
      gDeactivateHook(s.fullScreen);
   if (s.current && s.fullScreen)
   {
      ModeChange change;
      killTextures();
      s.current->shutdownDevice();
      minimizeWindow();
      s.lostDisplay = true;
   }
}

bool reactivate()
{
   VideoState& s = state();
   if (s.modeChanging)
      return true;
   if (s.current && s.fullScreen && s.lostDisplay)
   {
      {
         ModeChange change;
         s.lostDisplay = false;
         s.current->activateDevice(s.width, s.height, s.bpp, s.fullScreen);
         resurrectTextures();
      }
      if (s.initialGamma != -1.0f)
         s.current->setGammaCorrection(s.initialGamma + s.gammaOffset);
   }
   return gReactivateHook ? gReactivateHook() : true;
}

void setActivationHooks(void (*deactivateHook)(bool), bool (*reactivateHook)())
{
   gDeactivateHook = deactivateHook;
   gReactivateHook = reactivateHook;
}
} // namespace Video

// ---- console functions ------------------------------------------------------------

ConsoleFunction(setDisplayDevice, bool, 2, 6, "setDisplayDevice(deviceName [, width, height, bpp, fullScreen])")
{
   const VideoState& s = Video::state();
   int width = argc > 2 ? StrConvert::toInt(argv[2]) : s.width;
   int height = argc > 3 ? StrConvert::toInt(argv[3]) : s.height;
   int bpp = argc > 4 ? StrConvert::toInt(argv[4]) : s.bpp;
   bool fullScreen = argc > 5 ? StrConvert::toBool(argv[5]) : s.fullScreen;
   Video::ModeChange change;
   return Video::setDevice(argv[1], width, height, bpp, fullScreen);
}

ConsoleFunction(setScreenMode, bool, 5, 5, "setScreenMode(width, height, bpp, fullScreen)")
{
   return Video::setScreenMode(StrConvert::toInt(argv[1]), StrConvert::toInt(argv[2]), StrConvert::toInt(argv[3]),
                               StrConvert::toBool(argv[4]));
}

ConsoleFunction(toggleFullScreen, bool, 1, 1, "toggleFullScreen()")
{
   return Video::toggleFullScreen();
}

ConsoleFunction(isFullScreen, bool, 1, 1, "isFullScreen()")
{
   return Video::isFullScreen();
}

ConsoleFunction(switchBitDepth, bool, 1, 1, "switchBitDepth()")
{
   const VideoState& s = Video::state();
   if (!s.fullScreen)
   {
      Con::warn("Can only switch bit depth in full-screen mode!");
      return false;
   }
   return Video::setResolution(s.width, s.height, s.bpp == 16 ? 32 : 16);
}

ConsoleFunction(prevResolution, bool, 1, 1, "prevResolution()")
{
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

ConsoleFunction(nextResolution, bool, 1, 1, "nextResolution()")
{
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

ConsoleFunction(getRes, const char*, 1, 1, "getRes() - \"width height bpp\"")
{
   const VideoState& s = Video::state();
   return modeText(s.width, s.height, s.bpp);
}

ConsoleFunction(setRes, bool, 3, 4, "setRes(width, height [, bpp])")
{
   int bpp = argc > 3 ? StrConvert::toInt(argv[3]) : 0;
   if (bpp != 16 && bpp != 32)
      bpp = 0;
   return Video::setResolution(StrConvert::toInt(argv[1]), StrConvert::toInt(argv[2]), bpp);
}

ConsoleFunction(getDisplayDeviceList, const char*, 1, 1, "getDisplayDeviceList()")
{
   std::string list;
   for (const auto& device : Video::state().devices)
   {
      if (!list.empty())
         list += '\t';
      list += device->getName();
   }
   char* out = Con::returnBuffer(list.size() + 1);
   std::memcpy(out, list.c_str(), list.size() + 1);
   return out;
}

ConsoleFunction(getResolutionList, const char*, 2, 2, "getResolutionList(deviceName)")
{
   DisplayDevice* device = Video::findDevice(argv[1]);
   if (!device)
   {
      Con::warn("\"%s\" display device not found!", argv[1]);
      return "";
   }
   device->filterResolutions(Con::getBoolVar("$pref::Video::clipHigh"), Con::getBoolVar("$pref::Video::only16"));
   std::string list;
   for (const DisplayDevice::Resolution& r : device->getResolutionList())
   {
      if (!list.empty())
         list += '\t';
      list += StrConvert::formatString("%d %d %d", r.width, r.height, r.bpp);
   }
   char* out = Con::returnBuffer(list.size() + 1);
   std::memcpy(out, list.c_str(), list.size() + 1);
   return out;
}

ConsoleFunction(getVideoDriverInfo, const char*, 1, 1, "getVideoDriverInfo()")
{
   DisplayDevice* device = Video::state().current;
   if (!device)
      return "";
   std::string info = device->getDriverInfo();
   char* out = Con::returnBuffer(info.size() + 1);
   std::memcpy(out, info.c_str(), info.size() + 1);
   return out;
}

ConsoleFunction(isDeviceFullScreenOnly, bool, 2, 2, "isDeviceFullScreenOnly(deviceName)")
{
   DisplayDevice* device = Video::findDevice(argv[1]);
   if (!device)
   {
      Con::warn("\"%s\" display device not found!", argv[1]);
      return false;
   }
   return device->isFullScreenOnly();
}

ConsoleFunction(videoSetGammaCorrection, void, 2, 2, "videoSetGammaCorrection(value 0-1)")
{
   Video::setGammaCorrection(static_cast<float>(StrConvert::toFloat(argv[1])));
}

ConsoleFunction(setVerticalSync, bool, 2, 2, "setVerticalSync(on)")
{
   DisplayDevice* device = Video::state().current;
   return device && device->setVerticalSync(StrConvert::toBool(argv[1]));
}
