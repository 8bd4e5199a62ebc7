// The bit stream's readers on a hostile packet: the packet itself picks the
// next read (3 bits) until the stream runs out, once without and once with a
// string buffer. Every read stays inside the packet and the buffers, strings
// stay terminated, and a text read back written again reads the same.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/bitStream.h"
#include "fuzzSupport.h"

namespace
{
void checkString(const char* text)
{
   if (std::memchr(text, 0, 256) == nullptr)
      FuzzSupport::fail("a string read from a packet is not terminated");
   uint8_t again[512] = {};
   BitStream w(again, sizeof(again));
   w.writeString(text);
   BitStream r(again, sizeof(again));
   char back[256];
   r.readString(back);
   if (w.hasError() || r.hasError() || std::strcmp(back, text) != 0)
      FuzzSupport::fail("a string read from a packet does not survive a round trip");
}

void readAll(std::vector<uint8_t>& packet, char* stringBuffer)
{
   BitStream s(packet.data(), static_cast<uint32_t>(packet.size()));
   s.setStringBuffer(stringBuffer);
   while (!s.hasError() && s.getBitPosition() < packet.size() * 8)
   {
      const uint32_t width = static_cast<uint32_t>(s.getInt(5)) + 1;
      switch (s.getInt(3))
      {
      case 0: s.getFlag(); break;
      case 1: s.getInt(width); break;
      case 2: s.getUnitFloat(width); break;
      case 3: s.getSignedUnitFloat(width); break;
      case 4: s.getDirection(width); break;
      case 5:
      {
         uint8_t bytes[4] = {};
         s.getBits(width, bytes);
         s.readBytes(width % 5, bytes);
         break;
      }
      default:
      {
         char text[256] = "";
         s.readString(text);
         checkString(text);
         if (stringBuffer && std::memchr(stringBuffer, 0, 256) == nullptr)
            FuzzSupport::fail("the string buffer lost its terminator");
      }
      }
   }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > BitStream::kPacketSize)
      return 0;
   // An exact-size copy so that the sanitizer sees any read past the packet.
   std::vector<uint8_t> packet(data, data + size);
   readAll(packet, nullptr);
   std::vector<char> previous(256, 'q');
   previous[255] = '\0';
   readAll(packet, previous.data());
   return 0;
}
