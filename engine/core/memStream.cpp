/*
 * Reads and writes a byte block the caller owns through the Stream interface. Reads, writes and
 * seeks share one position, and none of them moves it past the block's size.
 */
#include "core/memStream.h"

#include <algorithm>
#include <cstring>

MemStream::MemStream(uint32_t size, void* buffer, bool allowRead, bool allowWrite)
   : mSize(buffer ? size : 0),
     mBuffer(static_cast<uint8_t*>(buffer)),
     mCapabilities((allowRead ? CapRead : 0) | (allowWrite ? CapWrite : 0) | CapSeek)
{
   setStatus(StatusOk);
}

bool MemStream::readBytes(uint32_t size, void* destination)
{
   if (!hasCapability(CapRead))
   {
      setStatus(StatusBadCall);
      return false;
   }
   // Example: with size 10 and position 8, a read of 5 copies 2 bytes, leaves the position at 10
   // and returns false.
   uint32_t left = mSize - mPosition;
   if (size > left)
   {
      if (left)
         std::memcpy(destination, mBuffer + mPosition, left);
      mPosition = mSize;
      setStatus(StatusEnd);
      return false;
   }
   if (size)
      std::memcpy(destination, mBuffer + mPosition, size);
   mPosition += size;
   setStatus(StatusOk);
   return true;
}

bool MemStream::writeBytes(uint32_t size, const void* source)
{
   if (!hasCapability(CapWrite))
   {
      setStatus(StatusBadCall);
      return false;
   }
   // Writes are clipped in the same way: size 10, position 8, writing 5 copies 2 bytes, sets
   // StatusEnd and returns false.
   uint32_t count = std::min(size, mSize - mPosition);
   if (count)
      std::memcpy(mBuffer + mPosition, source, count);
   mPosition += count;
   setStatus(mPosition == mSize ? StatusEnd : StatusOk);
   return count == size;
}

bool MemStream::setPosition(uint32_t position)
{
   if (position > mSize)
   {
      setStatus(StatusUnknown);
      return false;
   }
   mPosition = position;
   setStatus(position == mSize ? StatusEnd : StatusOk);
   return true;
}
