/*
 * Holds the one video state, installs the detected display devices, picks and activates one under
 * the preference rules, passes mode and gamma changes to the current device, and shuts it down and
 * restarts it when a full-screen application loses and regains the display. ModeChange raises a
 * flag for the length of a mode change, and deactivate and reactivate do nothing while it is
 * raised. Textures are dropped and restored through the event sink. Gamma is the device's exponent
 * as first read plus an offset set by script.
 */
#include "platform/video.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console/consoleLog.h"
#include "core/strConvert.h"
#include "platform/cardProfiles.h"
#include "platform/eventSink.h"
#include "platform/platform.h"

namespace
{
// Null until set; readPicture and the activation functions then do without them.
Video::PictureReader gPictureReader = nullptr;
void (*gDeactivateHook)(bool) = nullptr;
bool (*gReactivateHook)() = nullptr;

/// The mode the preferences ask for, used when a request is moved to
/// another device.
void preferredMode(int& width, int& height, int& bpp, bool& fullScreen)
{
   // Used when the preferences give no resolution; the full-screen fallback here is true, where
   // startFromCanvas uses false.
   width = 800;
   height = 600;
   bpp = 16;
   VideoPrefs::resolution(width, height, bpp);
   fullScreen = VideoPrefs::fullScreen(true);
}

void removeDevice(std::string_view name)
{
   auto& devices = Video::state().devices;
   // Erasing frees the device; setDevice clears s.current before calling this, so no current
   // pointer is left dangling.
   std::erase_if(devices, [&](const std::unique_ptr<DisplayDevice>& d) { return d->getName() == name; });
}

void onDisplayReactivated()
{
   Video::reactivate();
}
} // namespace

namespace Video
{
VideoState& state()
{
   static VideoState videoState;
   return videoState;
}

// Saves the earlier flag so that a nested ModeChange restores the outer value instead of clearing
// it.
ModeChange::ModeChange() : mPrevious(state().modeChanging)
{
   state().modeChanging = true;
}

ModeChange::~ModeChange()
{
   state().modeChanging = mPrevious;
}

// "1024x768x32" gives 1024, 768 and 32; "640 480" sets only width and height. Blanks and 'x' are
// skipped before each number.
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
   // A kind that detection did not find arrives as null and is skipped.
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
   // Clears earlier devices so that a repeated init does not list them twice.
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
   VideoPrefs::resolution(width, height, bpp);
   bool fullScreen = VideoPrefs::fullScreen(false);
   std::string preferred = VideoPrefs::displayDevice();

   // Short-circuits: the first device that starts wins. An unknown preferred name only warns
   // before the fallbacks are tried.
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
   // An unknown name returns here, before the current device is touched.
   if (!findDevice(name))
   {
      Con::warn("\"%s\" display device not found!", requested);
      return false;
   }

   if (s.current)
   {
      Con::print("Deactivating the previous display device...");
      killTextures();
      // Stays set if the new device then fails, so the next successful activation restores the
      // textures.
      s.texturesNeedRestore = true;
      s.current->shutdownDevice();
      s.current = nullptr;
   }

   bool openGLInstalled = findDevice("OpenGL") != nullptr;
   bool d3dInstalled = findDevice("D3D") != nullptr;
   const VideoPrefs::DeviceChoice choice = VideoPrefs::deviceChoice();
   const bool allowOpenGL = choice.allowOpenGL;
   const bool allowD3D = choice.allowD3D;
   const bool preferOpenGL = choice.preferOpenGL;
   const bool appliedPref = choice.appliedPref;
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
      VideoPrefs::setAppliedPref();
   else if (allowD3D)
   {
      if (name != "OpenGL" || preferOpenGL || appliedPref)
         VideoPrefs::setAppliedPref();
      else
      {
         VideoPrefs::setAppliedPref();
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
   // On failure no device is current, and texturesNeedRestore keeps its value.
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
   // The exponent is read from the first device that reports one and kept across later devices.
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
   // Holds the mode-change flag only while the device call runs.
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
   // A value of 0.7 gives an offset of -0.2; 0.5 gives 0, leaving the device's own exponent. An
   // unchanged offset returns early.
   value = std::clamp(value, 0.0f, 1.0f);
   float offset = 0.5f - value;
   if (offset == s.gammaOffset)
      return;
   s.gammaOffset = offset;
   // Without a device the offset is only stored; the next setDevice applies it.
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
   if (Platform::EventSink* sink = Platform::eventSink())
      sink->onTexturesLost();
}

void resurrectTextures()
{
   if (Platform::EventSink* sink = Platform::eventSink())
      sink->onTexturesRestored();
}

void profileCardIfNeeded(DisplayDevice& device, const std::string& vendor, const std::string& renderer)
{
   if (!VideoPrefs::cardNeedsProfile(vendor, renderer))
      return;
   CardProfiles::profileCard(vendor.c_str(), renderer.c_str());
   device.filterResolutions(VideoPrefs::clipHigh(), VideoPrefs::only16());
   int width = 800, height = 600, bpp = 16;
   VideoPrefs::resolution(width, height, bpp);
   device.setScreenMode(width, height, bpp, VideoPrefs::fullScreen(false), false, false);
}

void deactivate()
{
   VideoState& s = state();
   // Deactivation that comes while a mode change is under way is ignored.
   if (s.modeChanging)
      return;
   if (gDeactivateHook)
      gDeactivateHook(s.fullScreen);
   // A windowed application keeps its device; only the hook runs.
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
   // Only a device shut down by deactivate is brought back, in the mode recorded last through
   // setCurrentMode.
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
   // With no hook installed, regaining the display counts as success.
   return gReactivateHook ? gReactivateHook() : true;
}

void setPictureReader(PictureReader reader)
{
   gPictureReader = reader;
}

bool readPicture(const char* path, Picture& picture)
{
   // False when no reader is installed, without calling anything.
   return gPictureReader && gPictureReader(path, picture);
}

void setActivationHooks(void (*deactivateHook)(bool), bool (*reactivateHook)())
{
   gDeactivateHook = deactivateHook;
   gReactivateHook = reactivateHook;
}
} // namespace Video
