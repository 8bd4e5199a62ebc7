#pragma once
// State of the SDL backend shared by its source files. Not for engine code:
// the engine sees only platform/platform.h.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/sdlKeyboard.h"

struct SdlPlatformState
{
   bool platformStarted = false;
   bool eventsStarted = false; // SDL event queue usable
   bool videoStarted = false; // SDL video usable
   bool glLibraryHeld = false; // the OpenGL driver stays loaded between windows

   SDL_Window* window = nullptr;
   SDL_GLContext glContext = nullptr;
   bool fullScreen = false;
   std::string title = "Zanthera ZA2D Window";
   Platform::DisplayMode desktop;

   bool windowActive = false;
   bool mouseLocked = false;
   bool mouseAcquired = false; // mouse0 acquired: relative mode, device events
   bool cursorLockEnabled = false;
   std::array<int, 4> lockRect{-1, -1, -1, -1}; // x1, y1, x2, y2, client coordinates
   int returnX = -1; // cursor return point, -1 when unset
   int returnY = -1;
   bool cursorVisible = true;
   int appCursor = 0; // 0 arrow, 1 hand
   SDL_Cursor* arrowCursor = nullptr;
   SDL_Cursor* handCursor = nullptr;

   uint32_t lastInputTime = 0; // realMilliseconds of the last key or mouse event
   std::array<bool, 3> buttonPressed{}; // left, right, middle
   SdlKeyboard keyboard;
};

SdlPlatformState& sdlState();

// ---- window helpers shared between the window and the pump -----------------
namespace SdlWindow
{
/// The attributes of every GL context the engine makes (the game window's
/// and the display detection's test context).
void setContextAttributes();
/// Re-applies the cursor clip with the lock flag (nothing unless the script
/// enabled cursor locking).
void applyCursorClip(bool lock);
/// Re-applies relative mouse mode from mouseLocked and windowActive.
void applyMouseLock();
/// Shows or hides the system cursor and selects arrow or hand.
void applyCursor();
} // namespace SdlWindow

/// Further SDL event consumers (joysticks, ...): each is offered the events
/// the pump does not handle itself.
using SdlEventHandler = void (*)(const SDL_Event& event);
void addSdlEventHandler(SdlEventHandler handler);
