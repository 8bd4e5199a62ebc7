#pragma once
// The engine's one interface to the operating system: the game window and
// its OpenGL context, the message pump that turns window-system input into
// events, clocks and the time tick, message boxes, the single-instance lock
// and the web-browser launcher. Engine code includes this header (and the
// other headers beside it), never the window system's.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- life cycle (library initialisation and shutdown) ----------------------
/// Sets $platform, then starts the backend. Needs the console running.
void platformStart();
/// Stops the backend.
void platformShutdown();

namespace Platform
{
/// Starts the window system, reads the desktop mode and creates the
/// (disabled) text console.
void startBackend();
/// Releases the single-instance lock, the mouse lock and clip, the window
/// and the text console; restores the terminal.
void stopBackend();
} // namespace Platform

// ---- the main loop -----------------------------------------------------------
namespace Platform
{
/// Once per main-loop pass: text console input, the window-system pump
/// (input becomes events handed to the event sink; closing the
/// window becomes a quit event), and the background throttle.
void process();
/// Once per main-loop pass, last: submits a time tick when more than
/// 1000 / maxFps ms have passed, else waits up to 2 ms.
void timeProcess(int maxFps);
/// Asks the pump to submit a quit event on its next pass.
void postQuit();
/// The display layer's hooks for losing and regaining the window's focus.
void setDisplayActivationHandlers(void (*deactivate)(), void (*reactivate)());
} // namespace Platform

// ---- clocks -----------------------------------------------------------------
/// Real milliseconds since the program started.
uint32_t realMilliseconds();
/// The virtual clock: advanced only by the time-tick handler.
uint32_t virtualMilliseconds();
void advanceVirtualTime(uint32_t ms);

// ---- the game window ----------------------------------------------------------
/// Opens the game window with an OpenGL context (24-bit depth, 8-bit
/// stencil, double buffered) current on this thread. Replaces any earlier
/// window. False (with the reason in the log) when it cannot.
bool createGameWindow(int width, int height, bool fullScreen);
bool isWindowActive();
void minimizeWindow();
/// Relative mouse mode: the cursor is hidden and held, movement arrives as
/// X and Y axis events.
void setMouseLock(bool locked);

namespace Platform
{
struct DisplayMode
{
   int width = 0;
   int height = 0;
   int bitsPerPixel = 0;
   bool operator==(const DisplayMode&) const = default;
};

void destroyGameWindow();
bool hasGameWindow();
void swapBuffers();
/// Size of the GL drawable in pixels (0, 0 without a window).
DisplayMode getDrawableSize();
/// Changes the client size of the window (windowed) or the mode (full screen).
bool setWindowSize(int width, int height);
bool setFullScreen(bool fullScreen);
bool isFullScreen();
/// 1 waits for vertical blank, 0 does not; false when the driver refuses.
bool setSwapInterval(int interval);
/// Address of a GL entry point, nullptr when missing.
void* getGLProcAddress(const char* name);

void setWindowTitle(std::string_view title);
const std::string& getWindowTitle();

/// The desktop's mode; 24-bit desktops are reported as 32.
DisplayMode getDesktopMode();
/// Full-screen modes of the main display, largest first.
std::vector<DisplayMode> getDisplayModes();

/// Application cursor shown over the window: 0 arrow, 1 hand.
void setAppCursor(int index);
/// Shows or hides the system cursor over the window (the canvas draws its own).
void setCursorVisible(bool visible);

/// Clipping of the cursor (off at start): to the lock rectangle when all
/// four of its values are set, else to the whole client area.
void setCursorLockEnabled(bool enabled);
/// The lock rectangle in client coordinates; -1 leaves a value unset.
void setCursorLockRect(int x1, int y1, int x2, int y2);
/// The point the cursor jumps back to when it nears the edge of its clip
/// area (the script hears of it as OnMouseOverflow); off when not enabled.
void setCursorReturnPoint(bool enabled, int x, int y);
/// Puts the cursor at a point of the window's client area.
void setCursorPosition(int x, int y);

/// The keyboard modifier bits (left/right shift, control, alt).
uint8_t getModifierKeys();
void setModifierKeys(uint8_t bits);

/// True when a display a person can see exists (not the offscreen or dummy
/// drivers, not a session without a display): message boxes need one.
bool hasVisibleDisplay();
} // namespace Platform

// ---- message boxes ----------------------------------------------------------
// Without a visible display both print "caption: text" to standard error
// and return at once (alertRetry then answers false).
void alertOK(const char* caption, const char* text);
bool alertRetry(const char* caption, const char* text);

// ---- process-level services ---------------------------------------------------
/// Starts the desktop's browser on an http:// or https:// URL, or its mail
/// program on a mailto: address (other schemes are refused with a console
/// error); true when it was started.
bool openWebBrowser(const char* url);

/// True when this process now owns the instance lock named after the title;
/// the lock is held until platformShutdown.
bool singleInstanceCheck(const char* title);

namespace Platform
{
/// The text console on the terminal the game was started from (off at
/// start; inert without a terminal). While on it prints the log itself.
void enableTextConsole(bool enabled);
bool isTextConsoleEnabled();

/// The lock file singleInstanceCheck uses for a title.
std::string singleInstanceLockPath(std::string_view title);

/// Termination signals (TERM, INT, HUP) become quit requests that the main
/// loop takes with takeQuitSignal. A game that has not quit 2 seconds after
/// the first, or that gets a second, ends at once with 128 + the signal's
/// number. Installed by platformStart, removed by platformShutdown.
void installQuitSignals();
void removeQuitSignals();
/// True once after each quit request that arrived by signal.
bool takeQuitSignal();
} // namespace Platform

// ---- what the platform's script side supplies (platformFunctions.cpp) -------
// Backends call no script and read no script variable: they ask these.
namespace Platform
{
/// The cursor neared the edge of its clip area and jumps to the return point.
void onMouseOverflow();
/// The text console's prompt and window title as scripts set them.
std::string textConsolePrompt();
std::string textConsoleTitle();
/// Tab completion of the line typed at the text console (buffer of maxLength
/// bytes, terminated); returns the new cursor position.
size_t completeTextConsoleInput(char* buffer, size_t cursor, size_t maxLength, bool forward);
} // namespace Platform
