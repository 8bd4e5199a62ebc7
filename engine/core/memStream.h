#pragma once
// A stream over a memory block the caller owns.
#include <cstdint>

#include "core/stream.h"

class MemStream : public Stream
{
public:
   /// The block must outlive the stream. Seeking is always allowed.
   MemStream(uint32_t size, void* buffer, bool allowRead = true, bool allowWrite = true);

   /// Copies what is left when fewer than size bytes remain; then false with
   /// StatusEnd.
   bool readBytes(uint32_t size, void* destination) override;
   /// Copies what fits; StatusEnd once the position reaches the end (a write
   /// that fills the block exactly still succeeds).
   bool writeBytes(uint32_t size, const void* source) override;
   bool hasCapability(Capability cap) const override { return (mCapabilities & cap) != 0; }
   uint32_t getPosition() const override { return mPosition; }
   /// Beyond the size fails with StatusUnknown and leaves the position where
   /// it was; at the size gives StatusEnd.
   bool setPosition(uint32_t position) override;
   uint32_t getStreamSize() override { return mSize; }

private:
   uint32_t mSize;
   uint8_t* mBuffer;
   uint32_t mCapabilities;
   uint32_t mPosition = 0;
};
