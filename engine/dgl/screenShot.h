#pragma once
// Pictures of what the window shows.
#include <cstdint>
#include <memory>

class GBitmap;

namespace ScreenShot
{
/// The window's front buffer as an RGB bitmap, top row first; null
/// without a window.
std::unique_ptr<GBitmap> captureWindow();
/// The lower-left width x height pixels of the front buffer, top row first
/// (the canvas's size, which may differ from the window's for a frame).
std::unique_ptr<GBitmap> captureWindow(int32_t width, int32_t height);
} // namespace ScreenShot
