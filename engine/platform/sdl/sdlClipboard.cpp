// The clipboard: SDL's, which speaks UTF-8, while the engine's text is
// Windows-1252. Without a window system the text stays within the process.
#include <SDL.h>

#include <string>

#include "core/windows1252.h"
#include "platform/input.h"

namespace
{
std::string& processClipboard()
{
   static std::string text;
   return text;
}

bool haveSystemClipboard()
{
   return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}
} // namespace

namespace Platform
{
std::string readClipboard()
{
   if (!haveSystemClipboard())
      return processClipboard();
   char* text = SDL_GetClipboardText();
   if (!text)
      return "";
   std::string result = Windows1252::fromUtf8(text);
   SDL_free(text);
   return result;
}

bool writeClipboard(std::string_view text)
{
   // The text ends at a NUL, as the clipboard's text does.
   text = text.substr(0, text.find('\0'));
   if (!haveSystemClipboard())
   {
      processClipboard() = text;
      return true;
   }
   return SDL_SetClipboardText(Windows1252::toUtf8(text).c_str()) == 0;
}
} // namespace Platform
