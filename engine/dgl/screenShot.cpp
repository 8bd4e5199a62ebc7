#include "dgl/screenShot.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "dgl/gBitmap.h"
#include "platform/platform.h"

namespace ScreenShot
{
std::unique_ptr<GBitmap> captureWindow()
{
   Platform::DisplayMode size = Platform::getDrawableSize();
   return captureWindow(size.width, size.height);
}

std::unique_ptr<GBitmap> captureWindow(int32_t pictureWidth, int32_t pictureHeight)
{
   if (!Platform::hasGameWindow() || pictureWidth <= 0 || pictureHeight <= 0)
      return nullptr;
   uint32_t width = uint32_t(pictureWidth), height = uint32_t(pictureHeight);

   std::vector<uint8_t> rows(size_t(width) * height * 3);
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   glReadBuffer(GL_FRONT);
   glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGB, GL_UNSIGNED_BYTE, rows.data());
   // Some drivers cannot read a window's front buffer back and give black
   // (Mesa's software rasterizer on X11). Their swap copies the back buffer
   // to the window, so the back buffer still holds the picture on screen.
   if (std::all_of(rows.begin(), rows.end(), [](uint8_t byte) { return byte == 0; }))
   {
      glReadBuffer(GL_BACK);
      glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGB, GL_UNSIGNED_BYTE, rows.data());
   }

   // GL rows run bottom-up.
   auto bitmap = std::make_unique<GBitmap>(width, height, false, GBitmap::FormatRGB);
   for (uint32_t y = 0; y < height; ++y)
      std::memcpy(bitmap->pixelAddress(0, y), &rows[size_t(height - 1 - y) * width * 3], size_t(width) * 3);
   return bitmap;
}
} // namespace ScreenShot
