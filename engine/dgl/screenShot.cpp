#include "dgl/screenShot.h"

#include <GL/gl.h>

#include <cstring>
#include <vector>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "platform/platform.h"

namespace ScreenShot
{
std::unique_ptr<GBitmap> captureWindow()
{
   if (!Platform::hasGameWindow())
      return nullptr;
   // The size of the window until the canvas exists to give its own.
   Platform::DisplayMode size = Platform::getDrawableSize();
   if (size.width <= 0 || size.height <= 0)
      return nullptr;
   uint32_t width = uint32_t(size.width), height = uint32_t(size.height);

   std::vector<uint8_t> rows(size_t(width) * height * 3);
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   glReadBuffer(GL_FRONT);
   glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGB, GL_UNSIGNED_BYTE, rows.data());

   // GL rows run bottom-up.
   auto bitmap = std::make_unique<GBitmap>(width, height, false, GBitmap::FormatRGB);
   for (uint32_t y = 0; y < height; ++y)
      std::memcpy(bitmap->pixelAddress(0, y), &rows[size_t(height - 1 - y) * width * 3], size_t(width) * 3);
   return bitmap;
}
} // namespace ScreenShot

// screenShot(file, format): format "JPEG" writes JPEG, anything else PNG
EngineFunction(screenShot, void, 2, 2)
{
   std::unique_ptr<GBitmap> picture = ScreenShot::captureWindow();
   if (!picture)
   {
      Con::error("screenShot - there is no window to take a picture of.");
      return;
   }
   FileStream stream;
   if (!ResourceManager::get()->openFileForWrite(stream, args.text(0)))
   {
      Con::print("Failed to open file '%s'.", args.text(0));
      return;
   }
   if (std::strcmp(args.text(1), "JPEG") == 0)
      picture->writeJPEG(stream);
   else
      picture->writePNG(stream);
}
