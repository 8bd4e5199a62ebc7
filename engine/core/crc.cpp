/*
 * Builds the reflected CRC-32 table at compile time and folds bytes through it, either from a span
 * or from a whole stream.
 */
#include "core/crc.h"

#include <array>

#include "core/stream.h"

namespace
{
constexpr std::array<uint32_t, 256> makeTable()
{
   std::array<uint32_t, 256> table{};
   for (uint32_t i = 0; i < 256; ++i)
   {
      uint32_t value = i;
      for (int bit = 0; bit < 8; ++bit)
         value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
      table[i] = value;
   }
   return table;
}
constexpr std::array<uint32_t, 256> kTable = makeTable();
} // namespace

uint32_t calculateCRC(std::span<const uint8_t> bytes, uint32_t crc)
{
   for (uint8_t b : bytes)
      crc = kTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
   return crc;
}

bool calculateCRCStream(Stream& stream, uint32_t* result, uint32_t crc)
{
   // A failed rewind only stops the run when the stream reports a size; an empty stream yields the
   // start value.
   if (!stream.setPosition(0) && stream.getStreamSize() != 0)
      return false;
   uint32_t size = stream.getStreamSize();
   uint8_t piece[4096];
   bool ok = true;
   for (uint32_t done = 0; done < size;)
   {
      uint32_t n = size - done < sizeof(piece) ? size - done : static_cast<uint32_t>(sizeof(piece));
      if (!stream.readBytes(n, piece))
      {
         ok = false;
         break;
      }
      crc = calculateCRC(std::span<const uint8_t>(piece, n), crc);
      done += n;
   }
   // Rewinds even after a failed read; the result is left untouched then.
   stream.setPosition(0);
   if (ok && result)
      *result = crc;
   return ok;
}
