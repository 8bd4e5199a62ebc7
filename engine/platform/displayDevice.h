#pragma once
// A display device owns the window's rendering context, the screen modes it
// offers, the switch between windowed and full-screen operation, gamma and
// vertical sync. The video layer (platform/video.h) keeps the installed
// devices and the current one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DisplayDevice
{
public:
   struct Resolution
   {
      int width = 0;
      int height = 0;
      int bpp = 0;
      /// Offered only for windows: the display itself cannot switch to it.
      bool windowedOnly = false;

      bool sameMode(const Resolution& other) const
      {
         return width == other.width && height == other.height && bpp == other.bpp;
      }
   };

   virtual ~DisplayDevice() = default;

   /// Sets the name and builds the resolution list.
   virtual void initDevice() = 0;
   /// Makes this the current device in the given mode.
   virtual bool activateDevice(int width, int height, int bpp, bool fullScreen) = 0;
   /// Releases the rendering context and the display settings.
   virtual void shutdownDevice() = 0;
   virtual bool setScreenMode(int width, int height, int bpp, bool fullScreen, bool force = false,
                              bool repaint = true) = 0;
   /// The same full-screen state, not forced, with a repaint.
   virtual bool setResolution(int width, int height, int bpp);
   /// The current resolution with the other full-screen state.
   virtual bool toggleFullScreen();
   virtual void swapBuffers() = 0;
   /// Vendor, renderer, version and extensions of the driver joined by tabs.
   virtual std::string getDriverInfo() = 0;
   virtual bool getGammaCorrection(float& gamma) = 0;
   virtual bool setGammaCorrection(float gamma) = 0;
   virtual bool setVerticalSync(bool on) = 0;

   const std::string& getName() const { return mDeviceName; }
   bool isFullScreenOnly() const { return mFullScreenOnly; }
   const std::vector<Resolution>& getResolutionList() const { return mResolutionList; }

   /// Drops modes wider than 1152 or taller than 864 (clipHigh) and 32-bit
   /// modes (only16), for good.
   void filterResolutions(bool clipHigh, bool only16);
   /// The mode a full-screen request gets: the listed one equal to it, else
   /// the one nearest in size (a differing depth counts 1), the first of
   /// equals. False when nothing is listed for full screen.
   bool findFullScreenMode(int width, int height, int bpp, Resolution& chosen) const;

protected:
   std::string mDeviceName;
   std::vector<Resolution> mResolutionList;
   bool mFullScreenOnly = false;
};

/// Detection of each device kind at video start: null when the machine has
/// no such device.
std::unique_ptr<DisplayDevice> createOpenGLDevice();
std::unique_ptr<DisplayDevice> createD3DDevice();
std::unique_ptr<DisplayDevice> createVoodoo2Device();
