// The game window, its OpenGL context, and the cursor: visibility, clipping
// to the window or a script's rectangle, and the relative-mode mouse lock.
#include <algorithm>

#include "console/consoleLog.h"
#include "platform/sdl/sdlPlatformState.h"

namespace
{
// Deletes the context before the window it was made for, and clears windowActive so nothing reads
// focus from a window that is gone. Either object may already be null.
void destroyWindowObjects(SdlPlatformState& s)
{
   if (s.glContext)
   {
      // The context is released from the window so it is not current while it is deleted.
      SDL_GL_MakeCurrent(s.window, nullptr);
      SDL_GL_DeleteContext(s.glContext);
      s.glContext = nullptr;
   }
   if (s.window)
   {
      SDL_DestroyWindow(s.window);
      s.window = nullptr;
   }
   s.windowActive = false;
}

// Starts SDL video on demand when startBackend could not. Returns true at once if video already
// runs.
bool startVideo(SdlPlatformState& s)
{
   if (s.videoStarted)
      return true;
   if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
   {
      Con::error("Unable to start the window system: %s", SDL_GetError());
      return false;
   }
   s.videoStarted = true;
   return true;
}

Platform::DisplayMode toDisplayMode(const SDL_DisplayMode& mode)
{
   int bpp = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
   // A 24-bit desktop is a 32-bit one with unused alpha as far as scripts know.
   if (bpp == 24)
      bpp = 32;
   // Example: a 1920x1080 mode in a 24-bit format gives {1920, 1080, 32}.
   return {mode.w, mode.h, bpp};
}
} // namespace

// Replaces any existing window and context with a new centered one. On any failure the objects
// made so far are destroyed and false is returned, so no half-made window remains. The context
// attributes are set before SDL_CreateWindow because SDL reads them when the OpenGL window and
// context are made.
bool createGameWindow(int width, int height, bool fullScreen)
{
   SdlPlatformState& s = sdlState();
   if (!startVideo(s))
      return false;
   destroyWindowObjects(s);

   SdlWindow::setContextAttributes();
   Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
   if (fullScreen)
      flags |= SDL_WINDOW_FULLSCREEN;
   s.window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
   if (!s.window)
   {
      Con::error("Unable to create the game window: %s", SDL_GetError());
      return false;
   }
   s.glContext = SDL_GL_CreateContext(s.window);
   if (!s.glContext)
   {
      Con::error("Unable to create an OpenGL context: %s", SDL_GetError());
      destroyWindowObjects(s);
      return false;
   }
   if (SDL_GL_MakeCurrent(s.window, s.glContext) != 0)
   {
      Con::error("Unable to make the OpenGL context current: %s", SDL_GetError());
      destroyWindowObjects(s);
      return false;
   }
   s.fullScreen = fullScreen;
   // Focus is read from the new window's flags here. Later changes arrive through the pump's focus
   // events.
   s.windowActive = (SDL_GetWindowFlags(s.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
   SdlWindow::applyCursor();
   return true;
}

bool isWindowActive()
{
   return sdlState().windowActive;
}

void minimizeWindow()
{
   if (SDL_Window* window = sdlState().window)
      SDL_MinimizeWindow(window);
}

// Only the flag is stored here. applyMouseLock then turns relative mode on only while the window
// is active.
void setMouseLock(bool locked)
{
   sdlState().mouseLocked = locked;
   SdlWindow::applyMouseLock();
}

namespace Platform
{
// The clip rectangle and relative mode are lifted before the window is destroyed, so the cursor is
// not left confined or hidden.
void destroyGameWindow()
{
   SdlPlatformState& s = sdlState();
   if (s.window)
   {
      SDL_SetWindowMouseRect(s.window, nullptr);
      SDL_SetRelativeMouseMode(SDL_FALSE);
   }
   destroyWindowObjects(s);
}

bool hasGameWindow()
{
   return sdlState().window != nullptr;
}

void swapBuffers()
{
   if (SDL_Window* window = sdlState().window)
      SDL_GL_SwapWindow(window);
}

// The drawable size is in pixels and can differ from the window size on high-DPI displays. Without
// a window, a default-constructed DisplayMode is returned.
DisplayMode getDrawableSize()
{
   DisplayMode size;
   if (SDL_Window* window = sdlState().window)
      SDL_GL_GetDrawableSize(window, &size.width, &size.height);
   return size;
}

// Sizes of zero or less are rejected. In full screen, the display mode closest to the request is
// set first. If there is none, or it cannot be set, false is returned and the size is left alone.
// A windowed window is recentered, and the clip is reapplied because its default rectangle is the
// window size.
bool setWindowSize(int width, int height)
{
   SdlPlatformState& s = sdlState();
   if (!s.window || width <= 0 || height <= 0)
      return false;
   if (s.fullScreen)
   {
      SDL_DisplayMode wanted{};
      wanted.w = width;
      wanted.h = height;
      SDL_DisplayMode closest;
      if (!SDL_GetClosestDisplayMode(SDL_GetWindowDisplayIndex(s.window), &wanted, &closest) ||
          SDL_SetWindowDisplayMode(s.window, &closest) != 0)
         return false;
   }
   SDL_SetWindowSize(s.window, width, height);
   if (!s.fullScreen)
      SDL_SetWindowPosition(s.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
   SdlWindow::applyCursorClip(true);
   return true;
}

// Switches to real full screen at the window's display mode, not desktop full screen. fullScreen
// changes only when SDL succeeds.
bool setFullScreen(bool fullScreen)
{
   SdlPlatformState& s = sdlState();
   if (!s.window)
      return false;
   if (SDL_SetWindowFullscreen(s.window, fullScreen ? SDL_WINDOW_FULLSCREEN : 0) != 0)
   {
      Con::error("Unable to change the full-screen state: %s", SDL_GetError());
      return false;
   }
   s.fullScreen = fullScreen;
   return true;
}

bool isFullScreen()
{
   return sdlState().fullScreen;
}

// Needs a context, since SDL applies the interval to the current one: 0 turns vertical sync off
// and 1 turns it on.
bool setSwapInterval(int interval)
{
   return sdlState().glContext && SDL_GL_SetSwapInterval(interval) == 0;
}

// Returns null before video has started.
void* getGLProcAddress(const char* name)
{
   return sdlState().videoStarted ? SDL_GL_GetProcAddress(name) : nullptr;
}

// The title is stored even without a window, so the next createGameWindow uses it.
void setWindowTitle(std::string_view title)
{
   SdlPlatformState& s = sdlState();
   s.title.assign(title);
   if (s.window)
      SDL_SetWindowTitle(s.window, s.title.c_str());
}

const std::string& getWindowTitle()
{
   return sdlState().title;
}

// Refreshes the cached mode of display 0 while video runs. Otherwise, or when SDL fails, the last
// cached value is returned.
DisplayMode getDesktopMode()
{
   SdlPlatformState& s = sdlState();
   SDL_DisplayMode mode;
   if (s.videoStarted && SDL_GetDesktopDisplayMode(0, &mode) == 0)
      s.desktop = toDisplayMode(mode);
   return s.desktop;
}

// Lists the modes of display 0 in SDL's order. Duplicates are dropped after the 24-to-32-bit
// folding and the loss of refresh rate. For example, 1024x768 at 24 and at 32 bits become one
// entry.
std::vector<DisplayMode> getDisplayModes()
{
   std::vector<DisplayMode> modes;
   if (!sdlState().videoStarted)
      return modes;
   int count = SDL_GetNumDisplayModes(0);
   for (int i = 0; i < count; i++)
   {
      SDL_DisplayMode mode;
      if (SDL_GetDisplayMode(0, i, &mode) != 0)
         continue;
      DisplayMode m = toDisplayMode(mode);
      if (std::find(modes.begin(), modes.end(), m) == modes.end())
         modes.push_back(m);
   }
   return modes;
}

// Any nonzero index selects the hand cursor.
void setAppCursor(int index)
{
   sdlState().appCursor = index ? 1 : 0;
   SdlWindow::applyCursor();
}

void setCursorVisible(bool visible)
{
   sdlState().cursorVisible = visible;
   SdlWindow::applyCursor();
}

void setCursorLockEnabled(bool enabled)
{
   SdlPlatformState& s = sdlState();
   // Nothing is reapplied when the state does not change.
   if (enabled == s.cursorLockEnabled)
      return;
   // Clipping acts only while enabled: switch on first, off last.
   if (enabled)
   {
      s.cursorLockEnabled = true;
      SdlWindow::applyCursorClip(true);
   }
   else
   {
      SdlWindow::applyCursorClip(false);
      s.cursorLockEnabled = false;
   }
}

// Corners are in client coordinates. If any corner is -1, applyCursorClip uses the whole window
// instead.
void setCursorLockRect(int x1, int y1, int x2, int y2)
{
   sdlState().lockRect = {x1, y1, x2, y2};
   SdlWindow::applyCursorClip(true);
}

// Disabling stores -1 in both fields, which applyReturnPoint in the pump reads as no return point.
void setCursorReturnPoint(bool enabled, int x, int y)
{
   SdlPlatformState& s = sdlState();
   s.returnX = enabled ? x : -1;
   s.returnY = enabled ? y : -1;
}

void setCursorPosition(int x, int y)
{
   if (SDL_Window* window = sdlState().window)
      SDL_WarpMouseInWindow(window, x, y);
}
} // namespace Platform

namespace SdlWindow
{
// Resets every GL attribute to SDL's defaults first, so nothing set for another context carries
// over. Must run before the window and its context are created.
void setContextAttributes()
{
   SDL_GL_ResetAttributes();
   SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
   SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
   SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
   SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
   SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
   SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
   // The renderer uses the fixed-function pipeline: ask for a 2.1 context
   // without a core profile.
   SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
   SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
   SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
}

// With lock false the clip is removed. Otherwise the cursor is confined to lockRect, or to the
// whole window when any corner is -1. Example: lockRect {100, 50, 400, 300} gives a 300 by 250
// rectangle at 100,50. Nothing happens while locking is disabled or there is no window.
void applyCursorClip(bool lock)
{
   SdlPlatformState& s = sdlState();
   if (!s.cursorLockEnabled || !s.window)
      return;
   if (!lock)
   {
      SDL_SetWindowMouseRect(s.window, nullptr);
      return;
   }
   SDL_Rect rect;
   const auto& r = s.lockRect;
   if (r[0] != -1 && r[1] != -1 && r[2] != -1 && r[3] != -1)
      rect = {r[0], r[1], r[2] - r[0], r[3] - r[1]};
   else
   {
      rect = {0, 0, 0, 0};
      SDL_GetWindowSize(s.window, &rect.w, &rect.h);
   }
   SDL_SetWindowMouseRect(s.window, &rect);
}

// Clears any clip first. While active, relative mode is on when the mouse is locked or acquired.
// While inactive, relative mode is turned off and cursorVisible is overwritten with true, so a
// cursor a script hid comes back after focus is lost. Without the mouse lock, the clip is
// reapplied while active and lifted otherwise.
void applyMouseLock()
{
   SdlPlatformState& s = sdlState();
   if (!s.window)
      return;
   SDL_SetWindowMouseRect(s.window, nullptr);
   if (s.windowActive)
      SDL_SetRelativeMouseMode(s.mouseLocked || s.mouseAcquired ? SDL_TRUE : SDL_FALSE);
   else
   {
      SDL_SetRelativeMouseMode(SDL_FALSE);
      s.cursorVisible = true;
      applyCursor();
   }
   if (!s.mouseLocked)
      applyCursorClip(s.windowActive);
}

// Creates both system cursors on first use once video runs; stopBackend frees them. If creation
// failed, the current cursor stays, but the visibility setting still applies.
void applyCursor()
{
   SdlPlatformState& s = sdlState();
   if (!s.videoStarted)
      return;
   if (!s.arrowCursor)
      s.arrowCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
   if (!s.handCursor)
      s.handCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
   SDL_Cursor* cursor = s.appCursor ? s.handCursor : s.arrowCursor;
   if (cursor)
      SDL_SetCursor(cursor);
   SDL_ShowCursor(s.cursorVisible ? SDL_ENABLE : SDL_DISABLE);
}
} // namespace SdlWindow
