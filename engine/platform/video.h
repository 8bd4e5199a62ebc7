#pragma once
// The video layer: the installed display devices in detection order, the
// current one and its mode, device selection with the preference rules,
// mode changes from scripts, gamma, and what happens when the application
// loses and regains the display.
#include <cstdint>
#include <memory>
#include <string>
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
/// Lets the canvas, once it exists, lay itself out for the new mode (the
/// script's resetCanvas).
void resetCanvas();

/// After a device's activation on a card other than the profiled one: runs
/// the card profiles, filters the device's modes and sets the preferred mode.
void profileCardIfNeeded(DisplayDevice& device, const std::string& vendor, const std::string& renderer);

/// A picture for the loading screen: rows top first, three bytes (red,
/// green, blue) or one (grey) per pixel, no padding.
struct Picture
{
   uint32_t width = 0;
   uint32_t height = 0;
   bool rgb = true;
   std::vector<uint8_t> pixels;
};
/// The graphics layer's JPEG reader, lent to the display devices (which sit
/// below it) for the loading picture; dgl installs it before main runs.
using PictureReader = bool (*)(const char* path, Picture& picture);
void setPictureReader(PictureReader reader);
/// False without a reader or when the file cannot be read as a JPEG.
bool readPicture(const char* path, Picture& picture);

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

/// The game's display preferences as plain values, read when a device needs
/// them and written back after a change; devices use these, never the
/// variables (videoFunctions.cpp holds the names).
namespace VideoPrefs
{
/// The preferred "width height bpp", read over the values given.
void resolution(int& width, int& height, int& bpp);
/// The preferred full-screen state; fallback when unset.
bool fullScreen(bool fallback);
/// The preferred device's name.
std::string displayDevice();

/// Which of OpenGL and Direct3D the player may and would rather use.
struct DeviceChoice
{
   bool allowOpenGL = false;
   bool allowD3D = false;
   bool preferOpenGL = false;
   bool appliedPref = false;
};
DeviceChoice deviceChoice();
/// The device choice has been made once.
void setAppliedPref();

bool clipHigh();
bool only16();
bool disableVerticalSync();
/// Whether a device's shutdown deletes its rendering context (true when unset).
bool deleteContext();
bool safeMode();
/// True unless profiling is disabled or the card is the one last profiled.
bool cardNeedsProfile(const std::string& vendor, const std::string& renderer);

/// Written after each successful mode change and device activation.
void rememberMode(int width, int height, int bpp, bool fullScreen);
void rememberFullScreen(bool fullScreen);
void rememberDevice(const std::string& name);
/// The OpenGL device can generate texture coordinates.
void setAllowTexGen();
} // namespace VideoPrefs
