// Message boxes. Without a display a person can see, a box could never be
// answered, so the text goes to standard error and the call returns at once.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sdl/sdlPlatformState.h"

namespace
{
bool isHeadlessDriver(const char* driver)
{
   return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                       std::strcmp(driver, "evdev") == 0);
}

bool envSet(const char* name)
{
   const char* value = std::getenv(name);
   return value && *value;
}

void printAlert(const char* caption, const char* text)
{
   std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
   std::fflush(stderr);
}
} // namespace

namespace Platform
{
bool hasVisibleDisplay()
{
   const char* driver = sdlState().videoStarted ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
   if (isHeadlessDriver(driver))
      return false;
   return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY");
}
} // namespace Platform

void alertOK(const char* caption, const char* text)
{
   if (!Platform::hasVisibleDisplay())
   {
      printAlert(caption, text);
      return;
   }
   SDL_ShowCursor(SDL_ENABLE);
   if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, sdlState().window) != 0)
      printAlert(caption, text);
}

bool alertRetry(const char* caption, const char* text)
{
   if (!Platform::hasVisibleDisplay())
   {
      printAlert(caption, text);
      return false;
   }
   SDL_ShowCursor(SDL_ENABLE);
   enum
   {
      Retry = 1,
      Cancel = 2,
   };
   const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, Retry, "Retry"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, Cancel, "Cancel"},
   };
   SDL_MessageBoxData box{};
   box.flags = SDL_MESSAGEBOX_ERROR;
   box.window = sdlState().window;
   box.title = caption;
   box.message = text;
   box.numbuttons = 2;
   box.buttons = buttons;
   int pressed = Cancel;
   if (SDL_ShowMessageBox(&box, &pressed) != 0)
   {
      printAlert(caption, text);
      return false;
   }
   return pressed == Retry;
}
