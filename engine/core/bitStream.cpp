/*
 * Writes and reads values bit by bit in a byte buffer, lowest bit of each byte first. A write past
 * mWriteLimit or a read past mReadLimit sets mError and moves nothing. Integers, quantised floats,
 * directions, the byte-stream calls and strings are all built on putBits/getBits and
 * putFlag/getFlag. Strings may be Huffman-coded with a fixed table built once from character
 * counts, and may send only what differs from the previous string held in mStringBuffer.
 * GrowableBitStream enlarges its storage in reserve, which writes call before their limit check;
 * the shared packet stream is set up by acquirePacketStream and sent by flushPacketStream.
 */
#include "core/bitStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/platformNet.h"

// Resets position, error and string buffer; reads may use the whole buffer, while a negative
// writeSize means all of it and a larger one is clamped, e.g. size 1500 with writeSize 2000 gives
// a write limit of 12000 bits.
void BitStream::setBuffer(void* buffer, uint32_t size, int32_t writeSize)
{
   mBuffer = static_cast<uint8_t*>(buffer);
   mBufferSize = size;
   mBitPosition = 0;
   mReadLimit = size * 8;
   const uint32_t writeBytes = writeSize >= 0 ? std::min(static_cast<uint32_t>(writeSize), size) : size;
   mWriteLimit = writeBytes * 8;
   mError = false;
   mStringBuffer = nullptr;
}

// ---- bits ---------------------------------------------------------------------------------------

void BitStream::putBits(uint32_t count, const void* source)
{
   if (count == 0)
      return;
   // Runs before the limit check so that a growable stream can raise mWriteLimit first.
   reserve(count);
   // The sum is taken in 64 bits so a huge count cannot wrap past the limit.
   if (static_cast<uint64_t>(mBitPosition) + count > mWriteLimit)
   {
      mError = true;
      return;
   }
   const auto* from = static_cast<const uint8_t*>(source);
   uint8_t* to = mBuffer + (mBitPosition >> 3);
   const uint32_t shift = mBitPosition & 7;
   const uint32_t bytes = (count + 7) >> 3;
   // Bits below the position in the first byte stay; every other touched bit
   // is written, and the bits above the last one written in the last byte
   // are cleared.
   // Each target byte is assigned whole once: its low bits come from the
   // previous source byte (or the kept bits of the first byte).
   uint32_t carry = to[0] & ((1u << shift) - 1);
   for (uint32_t i = 0; i < bytes; ++i)
   {
      // Bits taken from this source byte: 8 except in the last one, e.g. count 11 gives 8 then 3.
      const uint32_t here = std::min(8u, count - 8 * i);
      const uint32_t value = from[i] & ((1u << here) - 1);
      to[i] = static_cast<uint8_t>(carry | (value << shift));
      // Keeps the bits of value that did not fit above shift. Example: shift 5, count 6: to[0]
      // keeps its 5 low bits and gets value's low 3 bits on top, carry is value >> 3, and since 5
      // + 6 > 8 those 3 bits go to to[1] with its upper bits cleared.
      carry = shift ? value >> (8 - shift) : 0;
      if (shift + here > 8)
         to[i + 1] = static_cast<uint8_t>(carry);
   }
   mBitPosition += count;
}

void BitStream::getBits(uint32_t count, void* destination)
{
   if (count == 0)
      return;
   if (static_cast<uint64_t>(mBitPosition) + count > mReadLimit)
   {
      mError = true;
      return;
   }
   auto* to = static_cast<uint8_t*>(destination);
   const uint8_t* from = mBuffer + (mBitPosition >> 3);
   const uint32_t shift = mBitPosition & 7;
   const uint32_t bytes = (count + 7) >> 3;
   for (uint32_t i = 0; i < bytes; ++i)
   {
      const uint32_t here = std::min(8u, count - 8 * i);
      // A byte of the next source byte is read only when the requested bits reach into it, so no
      // byte past the last requested bit is touched.
      uint32_t value = from[i] >> shift;
      if (shift + here > 8)
         value |= static_cast<uint32_t>(from[i + 1]) << (8 - shift);
      // Masking leaves the unused high bits of the last destination byte at zero.
      to[i] = static_cast<uint8_t>(value & ((1u << here) - 1));
   }
   mBitPosition += count;
}

bool BitStream::putFlag(bool value)
{
   reserve(1);
   if (mBitPosition + 1 > mWriteLimit)
   {
      mError = true;
      // The value is returned even on failure so callers can test it in the same expression, as
      // writeString does.
      return value;
   }
   const uint8_t mask = static_cast<uint8_t>(1u << (mBitPosition & 7));
   uint8_t& byte = mBuffer[mBitPosition >> 3];
   // Sets or clears just this bit; the rest of the byte stays.
   byte = static_cast<uint8_t>(value ? byte | mask : byte & ~mask);
   ++mBitPosition;
   return value;
}

bool BitStream::getFlag()
{
   if (mBitPosition >= mReadLimit)
   {
      mError = true;
      return false;
   }
   const bool value = (mBuffer[mBitPosition >> 3] >> (mBitPosition & 7)) & 1;
   ++mBitPosition;
   return value;
}

// Bytes are laid out lowest first whatever the host order, matching getInt; only the low bits are
// written, so putInt(-1, 4) reads back as 15, with no sign extension.
void BitStream::putInt(int32_t value, uint32_t bits)
{
   const auto v = static_cast<uint32_t>(value);
   const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                             static_cast<uint8_t>(v >> 24)};
   putBits(std::min(bits, 32u), bytes);
}

int32_t BitStream::getInt(uint32_t bits)
{
   bits = std::min(bits, 32u);
   // Zeroed so a failed read returns 0.
   uint8_t bytes[4] = {};
   getBits(bits, bytes);
   uint32_t v = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
   if (bits < 32)
      v &= (1u << bits) - 1;
   return static_cast<int32_t>(v);
}

// ---- floats -------------------------------------------------------------------------------------

namespace
{
// Largest value that fits in bits: 0 for 0 bits, 255 for 8, and 2^32 - 1 at most, which needs 64
// bits.
uint64_t steps(uint32_t bits)
{
   return (uint64_t(1) << std::min(bits, 32u)) - 1;
}

/// The extended-precision product truncated toward zero, kept in range (a NaN
/// gives 0).
int32_t quantise(long double scaled, uint64_t top)
{
   // Negative values, zero and NaN all give 0.
   if (!(scaled > 0.0L))
      return 0;
   if (scaled >= static_cast<long double>(top))
      return static_cast<int32_t>(static_cast<uint32_t>(top));
   // Values up to 2^32 - 1 wrap into negative int32, but putInt writes the same low bits.
   return static_cast<int32_t>(static_cast<uint32_t>(scaled));
}
} // namespace

void BitStream::putUnitFloat(float f, uint32_t bits)
{
   const uint64_t top = steps(bits);
   // Truncation moves values down: 0.5 with 8 bits becomes 127, which reads back as 127/255, about
   // 0.498.
   putInt(quantise(static_cast<long double>(f) * top, top), bits);
}

float BitStream::getUnitFloat(uint32_t bits)
{
   // Zero bits wrote nothing, so nothing is read.
   if (bits == 0)
      return 0.0f;
   const auto value = static_cast<uint32_t>(getInt(bits));
   return static_cast<float>(static_cast<double>(value) / static_cast<double>(steps(bits)));
}

void BitStream::putSignedUnitFloat(float f, uint32_t bits)
{
   const uint64_t top = steps(bits);
   // Maps -1..1 onto 0..1 first; 0.0 with 8 bits becomes 127 and reads back as about -0.0039.
   putInt(quantise((static_cast<long double>(f) + 1.0L) * 0.5L * top, top), bits);
}

float BitStream::getSignedUnitFloat(uint32_t bits)
{
   // Zero bits wrote nothing, and 0 maps back to -1.
   if (bits == 0)
      return -1.0f;
   const auto value = static_cast<uint32_t>(getInt(bits));
   return static_cast<float>(static_cast<double>(value) * 2.0 / static_cast<double>(steps(bits)) - 1.0);
}

void BitStream::putDirection(const Point3F& v, uint32_t bits)
{
   // The angle around the z axis, measured from +y toward +x, spans a full turn, so it gets one
   // bit more than the elevation, which spans half a turn; the vector's length is not sent and the
   // read gives a unit vector.
   const double phi = std::atan2(v.x, v.y) / std::numbers::pi;
   const double theta = std::atan2(v.z, std::sqrt(v.x * v.x + v.y * v.y)) / (std::numbers::pi / 2);
   putSignedUnitFloat(static_cast<float>(phi), bits + 1);
   putSignedUnitFloat(static_cast<float>(theta), bits);
}

Point3F BitStream::getDirection(uint32_t bits)
{
   // Must read in the order putDirection wrote: the angle around z first, then the elevation.
   const double phi = getSignedUnitFloat(bits + 1) * std::numbers::pi;
   const double theta = getSignedUnitFloat(bits) * (std::numbers::pi / 2);
   return {static_cast<float>(std::sin(phi) * std::cos(theta)), static_cast<float>(std::cos(phi) * std::cos(theta)),
           static_cast<float>(std::sin(theta))};
}

// ---- Stream -------------------------------------------------------------------------------------

bool BitStream::readBytes(uint32_t size, void* destination)
{
   // A size above this would overflow size * 8; the result is always true and failure shows only
   // through the error flag.
   if (size > (UINT32_MAX >> 3))
      mError = true;
   else
      getBits(size * 8, destination);
   return true;
}

bool BitStream::writeBytes(uint32_t size, const void* source)
{
   if (size > (UINT32_MAX >> 3))
      mError = true;
   else
      putBits(size * 8, source);
   return true;
}

bool BitStream::setPosition(uint32_t position)
{
   // Takes a byte offset and does not check it against the limits; a later access past them sets
   // the error.
   mBitPosition = position * 8;
   return true;
}

// ---- the character code -------------------------------------------------------------------------

namespace HuffmanTable
{
namespace
{
struct Frequency
{
   uint8_t symbol;
   uint32_t count;
};

// How often each character occurs in typical game text; characters not listed
// occur 0 times.
constexpr Frequency kFrequencies[] = {
   {'\t', 329}, {'\n', 21},  {' ', 2809}, {'!', 68},   {'#', 27},   {'%', 58},   {'&', 3},    {'\'', 62},
   {'(', 4},    {')', 7},    {',', 15},   {'-', 65},   {'.', 554},  {'/', 3},    {'0', 394},  {'1', 404},
   {'2', 189},  {'3', 117},  {'4', 30},   {'5', 51},   {'6', 27},   {'7', 15},   {'8', 34},   {'9', 32},
   {':', 80},   {';', 1},    {'<', 142},  {'=', 3},    {'>', 142},  {'?', 39},   {'A', 144},  {'B', 125},
   {'C', 44},   {'D', 122},  {'E', 275},  {'F', 70},   {'G', 135},  {'H', 61},   {'I', 127},  {'J', 8},
   {'K', 12},   {'L', 113},  {'M', 246},  {'N', 122},  {'O', 36},   {'P', 185},  {'Q', 1},    {'R', 149},
   {'S', 309},  {'T', 335},  {'U', 12},   {'V', 11},   {'W', 14},   {'X', 54},   {'Y', 151},  {'\\', 2},
   {'_', 211},  {'a', 2090}, {'b', 344},  {'c', 736},  {'d', 993},  {'e', 2872}, {'f', 701},  {'g', 605},
   {'h', 646},  {'i', 1552}, {'j', 328},  {'k', 305},  {'l', 1240}, {'m', 735},  {'n', 1533}, {'o', 1713},
   {'p', 562},  {'q', 3},    {'r', 1775}, {'s', 1149}, {'t', 1469}, {'u', 979},  {'v', 407},  {'w', 553},
   {'x', 59},   {'y', 279},  {'z', 31},   {'~', 68},
};

struct Node
{
   uint32_t population;
   // Leaves are stored as -(symbol + 1), so 'a' (97) is -98 and index 0 is never a leaf.
   int16_t child[2]; ///< >= 0 a node index, v < 0 the leaf -v - 1
};

struct Table
{
   Code codes[256];
   std::vector<Node> nodes;

   Table()
   {
      // Every character starts at 1 and listed ones get their count plus 1, so characters missing
      // from the list still get a code.
      uint32_t leafPopulation[256];
      std::fill(std::begin(leafPopulation), std::end(leafPopulation), 1u);
      for (const Frequency& f : kFrequencies)
         leafPopulation[f.symbol] = f.count + 1;

      nodes.reserve(256);
      // Index 0 is kept for the root so decode can start there; the last merged node is copied
      // into it once the loop ends.
      nodes.push_back({}); // the root, filled in last
      std::vector<int16_t> work(256);
      for (int i = 0; i < 256; ++i)
         work[i] = static_cast<int16_t>(-(i + 1));
      auto population = [&](int16_t item) {
         return item < 0 ? leafPopulation[-item - 1] : nodes[item].population;
      };
      // Merges the two least frequent items until one remains: 255 merges for 256 leaves, which
      // keeps every index within int16_t.
      while (work.size() > 1)
      {
         // Strict comparisons: on equal populations the earlier entry wins.
         size_t first = 0, second = 0;
         uint32_t lowest = UINT32_MAX, next = UINT32_MAX;
         for (size_t i = 0; i < work.size(); ++i)
         {
            const uint32_t p = population(work[i]);
            if (p < lowest)
            {
               next = lowest;
               second = first;
               lowest = p;
               first = i;
            }
            else if (p < next)
            {
               next = p;
               second = i;
            }
         }
         nodes.push_back({lowest + next, {work[first], work[second]}});
         // The merged node takes the lower slot and the last item fills the higher one; with the
         // tie rule, the table depends only on kFrequencies, so every build gives the same codes.
         const size_t low = std::min(first, second), high = std::max(first, second);
         work[low] = static_cast<int16_t>(nodes.size() - 1);
         if (high != work.size() - 1)
            work[high] = work.back();
         work.pop_back();
      }
      nodes[0] = nodes[work[0]];
      assign(0, 0, 0);
   }

   // The side taken at depth d becomes bit d, so putInt, which writes low bits first, emits the
   // path from the root down. A leaf reached through child[1] and then child[0] gets bits 0b01
   // with length 2, and decode follows 1 and then 0.
   void assign(int16_t node, uint32_t depth, uint32_t bits)
   {
      for (uint32_t side = 0; side < 2; ++side)
      {
         const int16_t child = nodes[node].child[side];
         const uint32_t childBits = bits | (side << depth);
         if (child < 0)
            codes[-child - 1] = {childBits, depth + 1};
         else
            assign(child, depth + 1, childBits);
      }
   }
};

const Table& table()
{
   // Built once, on first use.
   static const Table sTable;
   return sTable;
}
} // namespace

const Code& code(uint8_t symbol)
{
   return table().codes[symbol];
}

uint8_t decode(BitStream& stream)
{
   const Table& t = table();
   int16_t node = 0;
   for (;;)
   {
      // A read past the limit gives false, but every step still goes down one level, so the loop
      // ends at a leaf.
      const int16_t child = t.nodes[node].child[stream.getFlag() ? 1 : 0];
      if (child < 0)
         return static_cast<uint8_t>(-child - 1);
      node = child;
   }
}
} // namespace HuffmanTable

// ---- strings ------------------------------------------------------------------------------------

void BitStream::writeHuffman(const char* text, uint32_t maxLength)
{
   if (!text)
   {
      // A null text goes out as an uncoded empty string.
      putFlag(false);
      putInt(0, 8);
      return;
   }
   // The 8-bit length field limits a string to 255 characters.
   const auto length = static_cast<uint32_t>(std::min<size_t>(std::strlen(text), std::min(maxLength, 255u)));
   uint32_t codeBits = 0;
   for (uint32_t i = 0; i < length; ++i)
      codeBits += HuffmanTable::code(static_cast<uint8_t>(text[i])).length;
   // Coded only when strictly shorter than 8 bits per character, so an empty text goes raw with
   // length 0.
   if (codeBits < 8 * length)
   {
      putFlag(true);
      putInt(static_cast<int32_t>(length), 8);
      for (uint32_t i = 0; i < length; ++i)
      {
         const HuffmanTable::Code& c = HuffmanTable::code(static_cast<uint8_t>(text[i]));
         putInt(static_cast<int32_t>(c.bits), c.length);
      }
   }
   else
   {
      putFlag(false);
      putInt(static_cast<int32_t>(length), 8);
      putBits(length * 8, text);
   }
}

void BitStream::readHuffman(char* destination, uint32_t maxLength)
{
   const bool coded = getFlag();
   const auto length = static_cast<uint32_t>(getInt(8));
   // The peer's length is checked against the room given; destination must hold maxLength + 1
   // bytes for the terminator.
   if (length > maxLength)
   {
      mError = true;
      return;
   }
   if (coded)
   {
      for (uint32_t i = 0; i < length; ++i)
         destination[i] = static_cast<char>(HuffmanTable::decode(*this));
   }
   else
      getBits(length * 8, destination);
   destination[length] = '\0';
}

void BitStream::writeString(const char* text, int32_t maxLength)
{
   if (!text)
      text = "";
   // The limit is clamped to 0..255 to fit the 8-bit length.
   auto limit = static_cast<uint32_t>(std::clamp(maxLength, 0, 255));
   if (mStringBuffer)
   {
      uint32_t shared = 0;
      // Counts the characters shared with the previous string, stopping at the limit, the end of
      // text or the first difference.
      while (shared < limit && text[shared] && text[shared] == mStringBuffer[shared])
         ++shared;
      const size_t keep = std::min<size_t>(std::strlen(text), limit);
      // memmove, so text may lie inside mStringBuffer; the new text becomes the previous string
      // before anything is written.
      std::memmove(mStringBuffer, text, keep);
      mStringBuffer[keep] = '\0';
      // The prefix is sent only from 3 shared characters up: after "playerName", "playerScore"
      // sends 6 and then "Score". The reader must hold the same previous string, so both sides
      // must send strings in the same order.
      if (putFlag(shared > 2))
      {
         putInt(static_cast<int32_t>(shared), 8);
         text += shared;
         limit -= shared;
      }
   }
   writeHuffman(text, limit);
}

void BitStream::readString(char buffer[256])
{
   if (!mStringBuffer)
   {
      readHuffman(buffer, 255);
      return;
   }
   if (getFlag())
   {
      const auto shared = static_cast<uint32_t>(getInt(8));
      // The peer chooses both the offset and the length: together they must
      // stay inside the 256-byte buffer.
      readHuffman(mStringBuffer + shared, 255 - shared);
      if (hasError())
         return;
      std::memcpy(buffer, mStringBuffer, 256);
      buffer[255] = '\0';
   }
   else
   {
      readHuffman(buffer, 255);
      if (hasError())
         return;
      // The string read becomes the previous string for the next call.
      std::memcpy(mStringBuffer, buffer, std::strlen(buffer) + 1);
   }
}

// ---- the growable stream ------------------------------------------------------------------------

GrowableBitStream::GrowableBitStream(uint32_t minFree) : mStorage(2 * std::max(minFree, 1u)), mMinFree(std::max(minFree, 1u))
{
   // A minFree of 0 counts as 1; the storage starts at twice that.
   setBuffer(mStorage.data(), static_cast<uint32_t>(mStorage.size()));
}

void GrowableBitStream::reserve(uint32_t bits)
{
   const uint32_t position = getPosition();
   // The spare byte covers putBits writing one byte past the last one it fills. Example: position
   // 10, 33 bits, mMinFree 4: needed is 6, and 16 > 14 bytes, so the storage grows to 22.
   const uint32_t needed = std::max(mMinFree, (bits + 7) / 8 + 1);
   if (position + needed <= mStorage.size())
      return;
   mStorage.resize(position + 2 * needed);
   // Resizing may move the vector's data, so the stream is pointed at it again and both limits set
   // to its new size.
   setStorage(mStorage.data(), static_cast<uint32_t>(mStorage.size()));
   setLimits(getBufferSize() * 8, getBufferSize() * 8);
}

// ---- the packet stream --------------------------------------------------------------------------

namespace
{
// One buffer and stream for the whole program: acquiring it resets whatever an earlier user had
// written.
uint8_t sPacketBuffer[BitStream::kPacketSize];
BitStream sPacketStream;
} // namespace

BitStream& sharedPacketStream()
{
   return sPacketStream;
}

BitStream& acquirePacketStream(uint32_t writeSize)
{
   // 0 or a size past the packet means the whole packet.
   if (writeSize == 0 || writeSize > BitStream::kPacketSize)
      writeSize = BitStream::kPacketSize;
   // Reads may look at the whole buffer; writes stop at the packet size.
   sPacketStream.setBuffer(sPacketBuffer, BitStream::kPacketSize, static_cast<int32_t>(writeSize));
   return sPacketStream;
}

void flushPacketStream(const NetAddress& address)
{
   // Sends the buffer from its start up to the current position.
   Net::sendto(address, std::span<const uint8_t>(sPacketBuffer, sPacketStream.getPosition()));
}
