#pragma once
// The video layer: the installed display devices in detection order, the
// current one and its mode, device selection with the preference rules,
// mode changes from scripts, gamma, and what happens when the application
// loses and regains the display.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/displayDevice.h"

struct VideoState
{
   std::vector<std::unique_ptr<DisplayDevice>> devices;
   DisplayDevice* current = nullptr;
   int width = 0;
   int height = 0;
   int bpp = 0;
   bool fullScreen = false;
   /// Chosen by script through videoSetGammaCorrection.
   float gammaOffset = 0.0f;
   /// The device's exponent as first read; -1 until read.
   float initialGamma = -1.0f;
   bool modeChanging = false;
   bool texturesNeedRestore = false;
   /// The device was shut down because the full-screen application lost the
   /// display; only then does regaining it bring the device back.
   bool lostDisplay = false;
};

namespace Video
{
VideoState& state();

/// Prints "Video Init:", detects every device kind and installs those found.
void init();
/// Shuts the current device down and removes every device.
void destroy();
/// Detection's way in (and the tests'): appends a device to the installed list.
void installDevice(std::unique_ptr<DisplayDevice> device);
DisplayDevice* findDevice(std::string_view name);

/// The video start of createCanvas: detection, then the preferred device and
/// mode from $pref::Video::*, falling back to "OpenGL", "D3D" and "Voodoo2".
/// False when no device accepts a mode.
bool startFromCanvas(const char* title);

/// Makes the named device current in the mode, after the preference rules.
bool setDevice(const char* name, int width, int height, int bpp, bool fullScreen);
/// The current device's setResolution; a bpp of 0 keeps the current depth.
bool setResolution(int width, int height, int bpp);
bool setScreenMode(int width, int height, int bpp, bool fullScreen);
bool toggleFullScreen();
bool isFullScreen();
/// Recorded by the device after each successful mode change.
void setCurrentMode(int width, int height, int bpp, bool fullScreen);

void setGammaCorrection(float value);

/// Reads "width height bpp" (blanks or 'x' between the numbers) into the
/// values, leaving those the text does not give.
void parseResolution(const char* text, int& width, int& height, int& bpp);

/// The texture manager, through the application object.
void killTextures();
void resurrectTextures();
/// "resetCanvas();" once the canvas exists.
void resetCanvas();

/// Called by the window layer when the application loses or regains the
/// display.
void deactivate();
bool reactivate();
/// The application's own reactions (input and rendering): deactivate is told
/// whether to suppress rendering; reactivate's result is the result of
/// reactivate().
void setActivationHooks(void (*deactivateHook)(bool suppressRendering), bool (*reactivateHook)());

/// Sets the mode-change flag while alive.
class ModeChange
{
public:
   ModeChange();
   ~ModeChange();
   ModeChange(const ModeChange&) = delete;
   ModeChange& operator=(const ModeChange&) = delete;

private:
   bool mPrevious;
};
} // namespace Video
