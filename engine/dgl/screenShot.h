#pragma once
// Pictures of what the window shows.
#include <memory>

class GBitmap;

namespace ScreenShot
{
/// The window's front buffer as an RGB bitmap, top row first; null
/// without a window.
std::unique_ptr<GBitmap> captureWindow();
} // namespace ScreenShot
