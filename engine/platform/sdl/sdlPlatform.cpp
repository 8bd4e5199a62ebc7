// Platform start and shutdown, and the per-pass message pump: SDL events
// become engine events, window focus drives activation, and the loop sleeps
// while the game is in the background.
#include <algorithm>
#include <vector>

#include "console/consoleLog.h"
#include "platform/event.h"
#include "platform/eventSink.h"
#include "platform/input.h"
#include "platform/inputEvents.h"
#include "platform/posix/posixProcess.h"
#include "platform/posix/terminalConsole.h"
#include "platform/systemMixer.h"
#include "platform/sdl/sdlInputManager.h"
#include "platform/sdl/sdlPlatformState.h"
#include "platform/zaEventList.h"

namespace
{
// Background throttle: waits while another program is in front, shorter
// ones once nobody has touched the game for ten minutes.
constexpr uint32_t IdleInputAge = 600000;
constexpr int BackgroundWait = 700;
constexpr int IdleWait = 100;
// Distance from the clip edge at which the cursor jumps to its return point.
constexpr int ReturnMargin = 10;

std::vector<SdlEventHandler>& eventHandlers()
{
   static std::vector<SdlEventHandler> handlers;
   return handlers;
}

void submit(const Event& event)
{
   Platform::submitEvent(event);
}

uint16_t buttonCode(uint8_t sdlButton)
{
   switch (sdlButton)
   {
   case SDL_BUTTON_LEFT: return MouseButton::Left;
   case SDL_BUTTON_RIGHT: return MouseButton::Right;
   case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
   default: return 0;
   }
}

void releaseButton(SdlPlatformState& s, size_t index)
{
   if (!s.mouseLocked)
      SDL_CaptureMouse(SDL_FALSE);
   s.buttonPressed[index] = false;
   submit(Event(InputEvents::mouseButton(static_cast<uint16_t>(MouseButton::Left + index), false,
      s.keyboard.modifiers())));
}

void onMouseButton(SdlPlatformState& s, const SDL_MouseButtonEvent& e)
{
   uint16_t code = buttonCode(e.button);
   if (!code)
      return;
   size_t index = code - MouseButton::Left;
   bool pressed = e.state == SDL_PRESSED;
   if (pressed)
   {
      SdlWindow::applyCursorClip(true);
      if (!s.mouseLocked)
         SDL_CaptureMouse(SDL_TRUE);
      s.buttonPressed[index] = true;
      submit(Event(InputEvents::mouseButton(code, true, s.keyboard.modifiers())));
   }
   else
   {
      SdlWindow::applyCursorClip(true);
      releaseButton(s, index);
   }
}

// The cursor's return point: near the edge of the clip area the script is
// told, and the cursor jumps back to the point.
bool applyReturnPoint(SdlPlatformState& s, int& x, int& y)
{
   if (s.returnX == -1 || s.returnY == -1 || !s.window)
      return false;
   SDL_Rect clip;
   if (const SDL_Rect* rect = SDL_GetWindowMouseRect(s.window))
      clip = *rect;
   else
   {
      int wx = 0, wy = 0;
      SDL_GetWindowPosition(s.window, &wx, &wy);
      if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(s.window), 0), &clip) != 0)
         return false;
      clip.x -= wx; // into client coordinates
      clip.y -= wy;
   }
   bool nearEdge = x < clip.x + ReturnMargin || y < clip.y + ReturnMargin || x >= clip.x + clip.w - ReturnMargin ||
                   y >= clip.y + clip.h - ReturnMargin;
   if (!nearEdge)
      return false;
   Platform::onMouseOverflow();
   SDL_WarpMouseInWindow(s.window, s.returnX, s.returnY);
   x = s.returnX;
   y = s.returnY;
   return true;
}

void onMouseMotion(SdlPlatformState& s, const SDL_MouseMotionEvent& e)
{
   if (s.mouseLocked)
   {
      // Relative mode: the movement itself is the input.
      if (s.windowActive)
         SdlMouseDevice::submitMovement(e, s.keyboard.modifiers());
      return;
   }
   int x = e.x;
   int y = e.y;
   applyReturnPoint(s, x, y);
   submit(Event(MouseMoveRecord{x, y, s.keyboard.modifiers()}));
}

void onMouseWheel(SdlPlatformState& s, const SDL_MouseWheelEvent& e)
{
   float notches = e.preciseY;
   if (e.direction == SDL_MOUSEWHEEL_FLIPPED)
      notches = -notches;
   int delta = static_cast<int>(notches * InputEvents::WheelNotch);
   if (auto event = InputEvents::mouseWheel(delta, s.keyboard.modifiers()))
      submit(Event(*event));
}

void onKey(SdlPlatformState& s, const SDL_KeyboardEvent& e)
{
   SdlKeyboard::KeyInput key;
   key.scancode = e.keysym.scancode;
   key.keycode = e.keysym.sym;
   key.pressed = e.state == SDL_PRESSED;
   key.repeat = e.repeat != 0;
   key.capsLock = (e.keysym.mod & KMOD_CAPS) != 0;
   key.numLock = (e.keysym.mod & KMOD_NUM) != 0;
   submit(Event(s.keyboard.translate(key)));
}

void refreshWindow()
{
   if (Platform::EventSink* sink = Platform::eventSink())
      sink->onWindowRefresh();
}

void (*gDisplayDeactivate)() = nullptr;
void (*gDisplayReactivate)() = nullptr;

void onActivate(SdlPlatformState& s, bool active, bool minimized)
{
   ZAEventList::instance().notifyActive(active && !minimized);
   s.windowActive = active;
   if (minimized)
      return;
   if (active)
   {
      if (gDisplayReactivate)
         gDisplayReactivate();
      refreshWindow();
      Platform::activateInput();
      SdlWindow::applyMouseLock();
      return;
   }
   // Buttons still held when focus goes will never see their release (an
   // acquired mouse reports its buttons itself).
   if (!s.mouseAcquired)
      for (size_t i = 0; i < s.buttonPressed.size(); i++)
         if (s.buttonPressed[i])
            releaseButton(s, i);
   if (gDisplayDeactivate)
      gDisplayDeactivate();
   Platform::deactivateInput();
   SdlWindow::applyMouseLock();
}

void onWindowEvent(SdlPlatformState& s, const SDL_WindowEvent& e)
{
   if (!s.window || e.windowID != SDL_GetWindowID(s.window))
      return;
   switch (e.event)
   {
   case SDL_WINDOWEVENT_FOCUS_GAINED:
      onActivate(s, true, false);
      break;
   case SDL_WINDOWEVENT_FOCUS_LOST:
      onActivate(s, false, false);
      break;
   case SDL_WINDOWEVENT_MINIMIZED:
      onActivate(s, false, true);
      break;
   case SDL_WINDOWEVENT_SIZE_CHANGED:
      SdlWindow::applyCursorClip(true);
      refreshWindow();
      break;
   case SDL_WINDOWEVENT_EXPOSED:
   case SDL_WINDOWEVENT_MOVED:
      refreshWindow();
      break;
   default:
      break;
   }
}

bool isInputEvent(Uint32 type)
{
   switch (type)
   {
   case SDL_KEYDOWN:
   case SDL_KEYUP:
   case SDL_MOUSEMOTION:
   case SDL_MOUSEBUTTONDOWN:
   case SDL_MOUSEBUTTONUP:
   case SDL_MOUSEWHEEL:
      return true;
   default:
      return false;
   }
}

/// Handles one SDL event; false when it was the quit request.
bool dispatch(SdlPlatformState& s, const SDL_Event& e)
{
   if (isInputEvent(e.type))
      s.lastInputTime = realMilliseconds();
   // Acquired devices take their events before the window path.
   if (SdlInputManager* input = SdlInputManager::current(); input && input->handleEvent(s, e))
      return true;
   switch (e.type)
   {
   case SDL_QUIT:
      submit(Event(QuitRecord{}));
      return false;
   case SDL_WINDOWEVENT:
      onWindowEvent(s, e.window);
      break;
   case SDL_KEYDOWN:
   case SDL_KEYUP:
      onKey(s, e.key);
      break;
   case SDL_MOUSEMOTION:
      onMouseMotion(s, e.motion);
      break;
   case SDL_MOUSEBUTTONDOWN:
   case SDL_MOUSEBUTTONUP:
      onMouseButton(s, e.button);
      break;
   case SDL_MOUSEWHEEL:
      onMouseWheel(s, e.wheel);
      break;
   default:
      for (SdlEventHandler handler : eventHandlers())
         handler(e);
      break;
   }
   return true;
}

void backgroundThrottle(SdlPlatformState& s)
{
   // Without a display anyone sees (offscreen runs, tests) nothing is ever
   // "in front", so nothing is throttled.
   if (!s.window || !Platform::hasVisibleDisplay())
      return;
   uint32_t age = realMilliseconds() - s.lastInputTime;
   bool focused = (SDL_GetWindowFlags(s.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
   if (focused && age <= IdleInputAge)
      return;
   SDL_WaitEventTimeout(nullptr, age > IdleInputAge ? IdleWait : BackgroundWait);
}
} // namespace

SdlPlatformState& sdlState()
{
   static SdlPlatformState state;
   return state;
}

void addSdlEventHandler(SdlEventHandler handler)
{
   auto& handlers = eventHandlers();
   if (std::find(handlers.begin(), handlers.end(), handler) == handlers.end())
      handlers.push_back(handler);
}

namespace Platform
{
void setDisplayActivationHandlers(void (*deactivate)(), void (*reactivate)())
{
   gDisplayDeactivate = deactivate;
   gDisplayReactivate = reactivate;
}
} // namespace Platform

namespace Platform
{
void startBackend()
{
   SdlPlatformState& s = sdlState();
   TerminalConsole::create();

   // SDL's own handlers would only queue a quit event, which nothing reads
   // while a script runs; ours can also end a game that is stuck.
   SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
   Platform::installQuitSignals();
   if (SDL_Init(SDL_INIT_EVENTS) == 0)
      s.eventsStarted = true;
   else
      Con::error("Unable to start the event queue: %s", SDL_GetError());
   // A machine without a display still runs scripts; the window fails later.
   if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
   {
      s.videoStarted = true;
      SDL_StopTextInput(); // key events carry their characters
   }
   else
      Con::warn("Window system not available: %s", SDL_GetError());

   s.buttonPressed = {};
   s.keyboard.setModifiers(0);
   s.keyboard.clearKeyStates();
   s.lastInputTime = realMilliseconds();
   Platform::getDesktopMode();
   s.platformStarted = true;
}

void stopBackend()
{
   SdlPlatformState& s = sdlState();
   s.platformStarted = false;
   Platform::releaseInstanceLocks();
   s.mouseLocked = false;
   SdlWindow::applyMouseLock();
   Platform::destroyGameWindow();
   if (s.arrowCursor)
      SDL_FreeCursor(s.arrowCursor);
   if (s.handCursor)
      SDL_FreeCursor(s.handCursor);
   s.arrowCursor = s.handCursor = nullptr;
   TerminalConsole::destroy();
   ZAEventList::instance().clear();
   if (s.glLibraryHeld)
      SDL_GL_UnloadLibrary();
   s.glLibraryHeld = false;
   if (s.videoStarted)
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
   if (s.eventsStarted)
      SDL_QuitSubSystem(SDL_INIT_EVENTS);
   s.videoStarted = s.eventsStarted = false;
   Platform::removeQuitSignals();
}
} // namespace Platform

namespace Platform
{
void process()
{
   SdlPlatformState& s = sdlState();
   if (TerminalConsole* console = TerminalConsole::get())
      console->process();
   reapChildProcesses();
   pollSystemMixer();
   if (!s.eventsStarted)
      return;

   SDL_Event e;
   while (SDL_PollEvent(&e))
      if (!dispatch(s, e))
         break;
   backgroundThrottle(s);
   if (SdlInputManager* input = SdlInputManager::current())
      input->process();
}

void postQuit()
{
   if (!sdlState().eventsStarted)
   {
      submit(Event(QuitRecord{}));
      return;
   }
   SDL_Event e{};
   e.type = SDL_QUIT;
   SDL_PushEvent(&e);
}

uint8_t getModifierKeys()
{
   return sdlState().keyboard.modifiers();
}

void setModifierKeys(uint8_t bits)
{
   sdlState().keyboard.setModifiers(bits);
}
} // namespace Platform
