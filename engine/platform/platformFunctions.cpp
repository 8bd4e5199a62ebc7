// The platform's script side: the script functions of the window, cursor and
// text console, the callbacks scripts receive from the platform, and what the
// backends ask of scripts' settings. Backends see only platform.h.
#include "console/console.h"
#include "console/consoleBinding.h"
#include "core/strConvert.h"
#include "platform/input.h"
#include "platform/platform.h"

void platformStart()
{
   Con::setVar("$platform", "windows");
   Platform::startBackend();
   Platform::startInput();
}

void platformShutdown()
{
   Platform::shutdownInput();
   Platform::stopBackend();
}

namespace Platform
{
void onMouseOverflow()
{
   if (Con::isActive() && Con::functionExists("OnMouseOverflow"))
      Con::call({"OnMouseOverflow"});
}

std::string textConsolePrompt()
{
   return Con::getVar("$Con::Prompt");
}

std::string textConsoleTitle()
{
   return Con::getVar("$Con::WindowTitle");
}

size_t completeTextConsoleInput(char* buffer, size_t cursor, size_t maxLength, bool forward)
{
   return Con::completeInput(buffer, cursor, maxLength, forward);
}
} // namespace Platform

// ---- console functions ------------------------------------------------------

// getDesktopResolution(): Returns "width height bitsPerPixel".
EngineFunction(getDesktopResolution, const char*, 0, 0)
{
   Platform::DisplayMode mode = Platform::getDesktopMode();
   char* result = Con::returnBuffer(64);
   StrConvert::format(result, 64, "%d %d %d", mode.width, mode.height, mode.bitsPerPixel);
   return result;
}

EngineFunction(isKoreanBuild, bool, 0, 0)
{
   // The Korean edition flag lives in the Windows registry only.
   return false;
}

// lockMouse(bool isLocked)
EngineFunction(lockMouse, void, 1, 1)
{
   setMouseLock(args.getBool(0));
}

// lockWinCursor(bool lock)
EngineFunction(lockWinCursor, void, 1, 1)
{
   Platform::setCursorLockEnabled(args.getBool(0));
}

// setWinCursorLockRect(x1, y1, x2, y2): client coordinates, -1 for unset
EngineFunction(setWinCursorLockRect, void, 4, 4)
{
   Platform::setCursorLockRect(args.getInt(0), args.getInt(1), args.getInt(2),
                               args.getInt(3));
}

// setWinCursorReturn(bool enable, x, y)
EngineFunction(setWinCursorReturn, void, 3, 3)
{
   Platform::setCursorReturnPoint(args.getBool(0), args.getInt(1),
                                  args.getInt(2));
}

// setWinCursorPos(x, y): client coordinates
EngineFunction(setWinCursorPos, void, 2, 2)
{
   Platform::setCursorPosition(args.getInt(0), args.getInt(1));
}

// showWinCursor(bool show)
EngineFunction(showWinCursor, void, 1, 1)
{
   Platform::setCursorVisible(args.getBool(0));
}

EngineFunction(getWindowActive, bool, 0, 0)
{
   return isWindowActive();
}

EngineFunction(minimizeWindow, void, 0, 0)
{
   minimizeWindow();
}

// enableWinConsole(bool enable): Uses the starting terminal as a console.
EngineFunction(enableWinConsole, void, 1, 1)
{
   Platform::enableTextConsole(args.getBool(0));
}
