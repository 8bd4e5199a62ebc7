#pragma once
// Network packets are written and read bit by bit: flags, integers of any
// width, quantised floats, directions and compressed strings, with nothing
// aligned to byte boundaries. Bit n of the stream is bit (n mod 8) of byte
// n / 8, least significant first; a k-bit value keeps its bit 0 at the
// current position. Both peers must produce identical bits, so the bit order,
// the quantisation and the string code below are part of the wire format.
//
// Overruns never stop anything: they set the error flag and the read or write
// in question does nothing. Packet readers test the flag after parsing.
#include <cstdint>
#include <vector>

#include "core/stream.h"
#include "math/mPoint3F.h"

class BitStream : public Stream
{
public:
   /// The largest packet the network layer sends or accepts.
   static constexpr uint32_t kPacketSize = 1500;

   BitStream() = default;
   /// See setBuffer.
   BitStream(void* buffer, uint32_t size, int32_t writeSize = -1) { setBuffer(buffer, size, writeSize); }

   /// A stream over caller-owned storage: position 0, no error, no string
   /// buffer; reads may use the whole buffer, writes writeSize bytes when it
   /// is given (at most the buffer), else the whole buffer.
   void setBuffer(void* buffer, uint32_t size, int32_t writeSize = -1);
   uint8_t* getBuffer() const { return mBuffer; }
   uint32_t getBufferSize() const { return mBufferSize; }

   uint32_t getBitPosition() const { return mBitPosition; }
   void setBitPosition(uint32_t bit) { mBitPosition = bit; }
   /// True once a read or write would have passed its limit.
   bool hasError() const { return mError; }
   /// The previous string for prefix compression (at least 256 bytes, owned
   /// by the caller and terminated), or nullptr.
   void setStringBuffer(char* buffer) { mStringBuffer = buffer; }

   // ---- bits ---------------------------------------------------------------
   void putBits(uint32_t count, const void* source);
   void getBits(uint32_t count, void* destination);
   bool putFlag(bool value);
   bool getFlag();
   /// The low bits of the value.
   void putInt(int32_t value, uint32_t bits);
   /// Masked to the width; 0 after an overrun.
   int32_t getInt(uint32_t bits);

   /// f in [0, 1] as trunc(f * (2^bits - 1)); values outside are clamped.
   void putUnitFloat(float f, uint32_t bits);
   float getUnitFloat(uint32_t bits);
   /// f in [-1, 1] as trunc((f + 1) / 2 * (2^bits - 1)); values outside are
   /// clamped.
   void putSignedUnitFloat(float f, uint32_t bits);
   float getSignedUnitFloat(uint32_t bits);
   /// A unit vector as two angles: bits + 1 for the heading, bits for the
   /// elevation.
   void putDirection(const Point3F& v, uint32_t bits);
   Point3F getDirection(uint32_t bits);

   // ---- strings ------------------------------------------------------------
   /// With a string buffer, the characters shared with the previous string
   /// are sent as a count; the rest goes through the fixed character code, or
   /// raw when that would not be shorter. A null text counts as empty.
   void writeString(const char* text, int32_t maxLength = 255) override;
   /// Reads what writeString wrote; always terminated.
   void readString(char buffer[256]) override;

   // ---- Stream -------------------------------------------------------------
   /// 8 * size bits; always true (the error flag tells overruns).
   bool readBytes(uint32_t size, void* destination) override;
   bool writeBytes(uint32_t size, const void* source) override;
   bool hasCapability(Capability) const override { return true; }
   /// Whole bytes touched so far.
   uint32_t getPosition() const override { return (mBitPosition + 7) >> 3; }
   bool setPosition(uint32_t position) override;
   uint32_t getStreamSize() override { return 0; }

protected:
   /// Called before every write with the bits about to be written; the
   /// growable stream makes room here.
   virtual void reserve(uint32_t bits) { (void)bits; }
   void setLimits(uint32_t readBits, uint32_t writeBits)
   {
      mReadLimit = readBits;
      mWriteLimit = writeBits;
   }
   void setStorage(uint8_t* buffer, uint32_t size)
   {
      mBuffer = buffer;
      mBufferSize = size;
   }

private:
   void writeHuffman(const char* text, uint32_t maxLength);
   /// Reads at most maxLength characters; a longer count sets the error flag
   /// and reads nothing more.
   void readHuffman(char* destination, uint32_t maxLength);

   uint8_t* mBuffer = nullptr;
   uint32_t mBufferSize = 0;
   uint32_t mBitPosition = 0;
   uint32_t mReadLimit = 0;
   uint32_t mWriteLimit = 0;
   bool mError = false;
   char* mStringBuffer = nullptr;
};

/// A bit stream that owns its storage and grows so that at least minFree
/// bytes lie ahead of the position before every write; event and object data
/// are assembled here before they are copied into a packet.
class GrowableBitStream : public BitStream
{
public:
   explicit GrowableBitStream(uint32_t minFree = 256);

protected:
   void reserve(uint32_t bits) override;

private:
   std::vector<uint8_t> mStorage;
   uint32_t mMinFree;
};

/// The fixed character code of strings: leaf populations are a built-in
/// frequency table plus one, built once on first use.
namespace HuffmanTable
{
struct Code
{
   uint32_t bits;   ///< in stream order: bit 0 is sent first
   uint32_t length; ///< bits in the code
};
const Code& code(uint8_t symbol);
/// The symbol the next bits name; reads past the end count as 0 bits.
uint8_t decode(BitStream& stream);
} // namespace HuffmanTable

struct NetAddress;

/// The process's one packet stream over a static 1500-byte buffer.
BitStream& sharedPacketStream();
/// Resets the packet stream for a packet of writeSize bytes (0 or more than
/// 1500 mean 1500).
BitStream& acquirePacketStream(uint32_t writeSize = 0);
/// Sends the bytes written to the packet stream as one datagram.
void flushPacketStream(const NetAddress& address);
