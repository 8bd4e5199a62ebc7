// Clipboard text from other programs: any bytes as UTF-8 become the
// engine's Windows-1252 text, which must then survive the way back.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/windows1252.h"
#include "fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   std::string_view text(reinterpret_cast<const char*>(data), size);
   std::string bytes = Windows1252::fromUtf8(text);
   if (bytes.size() > text.size())
      FuzzSupport::fail("clipboard text grew on its way in");
   if (bytes.find('\0') != std::string::npos)
      FuzzSupport::fail("clipboard text kept a NUL");
   if (Windows1252::fromUtf8(Windows1252::toUtf8(bytes)) != bytes)
      FuzzSupport::fail("clipboard text did not survive the way back");
   return 0;
}
