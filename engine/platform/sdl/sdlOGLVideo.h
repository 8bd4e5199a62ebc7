#pragma once
// The "OpenGL" display device over SDL's windows and GL contexts.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/displayDevice.h"
#include "platform/video.h"


class OpenGLDevice : public DisplayDevice
{
public:
   OpenGLDevice();
   ~OpenGLDevice() override;

   /// Detection: a GL context of the engine's kind can be made.
   static std::unique_ptr<DisplayDevice> create();

   void initDevice() override;
   bool activateDevice(int width, int height, int bpp, bool fullScreen) override;
   void shutdownDevice() override;
   bool setScreenMode(int width, int height, int bpp, bool fullScreen, bool force = false,
                      bool repaint = true) override;
   void swapBuffers() override;
   std::string getDriverInfo() override;
   bool getGammaCorrection(float& gamma) override;
   bool setGammaCorrection(float gamma) override;
   bool setVerticalSync(bool on) override;

   /// The list a display offering these modes gets (exposed for tests): modes
   /// of at least 640 x 480 at the desktop's depth, smallest first; a display
   /// that offers only its desktop mode also gets the standard smaller sizes
   /// for windows.
   static std::vector<Resolution> buildResolutionList(const std::vector<std::array<int, 3>>& displayModes,
                                                      const std::array<int, 3>& desktop);

private:
   void paintLoadingPicture();

   bool mExtensionsProbed = false;
   bool mGammaSaved = false;
   std::array<std::array<uint16_t, 256>, 3> mSavedGamma{};
   std::unique_ptr<Video::Picture> mLoadingPicture;
   bool mLoadingPictureTried = false;
};
