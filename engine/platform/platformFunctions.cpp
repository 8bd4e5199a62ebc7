// The platform's script side: the script functions of the window, cursor and
// text console, the callbacks scripts receive from the platform, and what the
// backends ask of scripts' settings. Backends see only platform.h.
#include "console/console.h"
#include "core/strConvert.h"
#include "platform/platform.h"

void platformStart()
{
   Con::setVar("$platform", "windows");
   Platform::startBackend();
}

void platformShutdown()
{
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
ConsoleFunction(getDesktopResolution, const char*, 1, 1, "")
{
   Platform::DisplayMode mode = Platform::getDesktopMode();
   char* result = Con::returnBuffer(64);
   StrConvert::format(result, 64, "%d %d %d", mode.width, mode.height, mode.bitsPerPixel);
   return result;
}

ConsoleFunction(isKoreanBuild, bool, 1, 1, "")
{
   // The Korean edition flag lives in the Windows registry only.
   return false;
}

// lockMouse(bool isLocked)
ConsoleFunction(lockMouse, void, 2, 2, "")
{
   setMouseLock(StrConvert::toBool(argv[1]));
}

// lockWinCursor(bool lock)
ConsoleFunction(lockWinCursor, void, 2, 2, "")
{
   Platform::setCursorLockEnabled(StrConvert::toBool(argv[1]));
}

// setWinCursorLockRect(x1, y1, x2, y2): client coordinates, -1 for unset
ConsoleFunction(setWinCursorLockRect, void, 5, 5, "")
{
   Platform::setCursorLockRect(StrConvert::toInt(argv[1]), StrConvert::toInt(argv[2]), StrConvert::toInt(argv[3]),
                               StrConvert::toInt(argv[4]));
}

// setWinCursorReturn(bool enable, x, y)
ConsoleFunction(setWinCursorReturn, void, 4, 4, "")
{
   Platform::setCursorReturnPoint(StrConvert::toBool(argv[1]), StrConvert::toInt(argv[2]),
                                  StrConvert::toInt(argv[3]));
}

// setWinCursorPos(x, y): client coordinates
ConsoleFunction(setWinCursorPos, void, 3, 3, "")
{
   Platform::setCursorPosition(StrConvert::toInt(argv[1]), StrConvert::toInt(argv[2]));
}

// showWinCursor(bool show)
ConsoleFunction(showWinCursor, void, 2, 2, "")
{
   Platform::setCursorVisible(StrConvert::toBool(argv[1]));
}

ConsoleFunction(getWindowActive, bool, 1, 1, "")
{
   return isWindowActive();
}

ConsoleFunction(minimizeWindow, void, 1, 1, "")
{
   minimizeWindow();
}

// enableWinConsole(bool enable): Uses the starting terminal as a console.
ConsoleFunction(enableWinConsole, void, 2, 2, "")
{
   Platform::enableTextConsole(StrConvert::toBool(argv[1]));
}
