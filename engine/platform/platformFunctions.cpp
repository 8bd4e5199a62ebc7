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

ConsoleFunction(getDesktopResolution, const char*, 1, 1, "() Returns \"width height bitsPerPixel\".")
{
   Platform::DisplayMode mode = Platform::getDesktopMode();
   char* result = Con::returnBuffer(64);
   StrConvert::format(result, 64, "%d %d %d", mode.width, mode.height, mode.bitsPerPixel);
   return result;
}

ConsoleFunction(isKoreanBuild, bool, 1, 1, "()")
{
   // The Korean edition flag lives in the Windows registry only.
   return false;
}

ConsoleFunction(lockMouse, void, 2, 2, "(bool isLocked)")
{
   setMouseLock(StrConvert::toBool(argv[1]));
}

ConsoleFunction(lockWinCursor, void, 2, 2, "(bool lock)")
{
   Platform::setCursorLockEnabled(StrConvert::toBool(argv[1]));
}

ConsoleFunction(setWinCursorLockRect, void, 5, 5, "(x1, y1, x2, y2) client coordinates, -1 for unset")
{
   Platform::setCursorLockRect(StrConvert::toInt(argv[1]), StrConvert::toInt(argv[2]), StrConvert::toInt(argv[3]),
                               StrConvert::toInt(argv[4]));
}

ConsoleFunction(setWinCursorReturn, void, 4, 4, "(bool enable, x, y)")
{
   Platform::setCursorReturnPoint(StrConvert::toBool(argv[1]), StrConvert::toInt(argv[2]),
                                  StrConvert::toInt(argv[3]));
}

ConsoleFunction(setWinCursorPos, void, 3, 3, "(x, y) client coordinates")
{
   Platform::setCursorPosition(StrConvert::toInt(argv[1]), StrConvert::toInt(argv[2]));
}

ConsoleFunction(showWinCursor, void, 2, 2, "(bool show)")
{
   Platform::setCursorVisible(StrConvert::toBool(argv[1]));
}

ConsoleFunction(getWindowActive, bool, 1, 1, "()")
{
   return isWindowActive();
}

ConsoleFunction(minimizeWindow, void, 1, 1, "()")
{
   minimizeWindow();
}

ConsoleFunction(enableWinConsole, void, 2, 2, "(bool enable) Uses the starting terminal as a console.")
{
   Platform::enableTextConsole(StrConvert::toBool(argv[1]));
}
