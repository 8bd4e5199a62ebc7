/*
 * Presents a byte range of an attached stream as a stream of its own, with positions counted from
 * the window's start. attachStream makes the whole stream the window, and setWindow narrows it.
 * Each read moves the attached stream to the window position, reads, then puts the attached
 * stream's position back.
 */
#include "core/resizeFilterStream.h"

#include <algorithm>

bool ResizeFilterStream::attachStream(Stream* stream)
{
   if (!FilterStream::attachStream(stream))
      return false;
   mWindowStart = 0;
   mWindowSize = stream->getStreamSize();
   mPosition = 0;
   setStatus(StatusEnd);
   return true;
}

void ResizeFilterStream::detachStream()
{
   FilterStream::detachStream();
   mWindowStart = mWindowSize = mPosition = 0;
}

bool ResizeFilterStream::setWindow(uint32_t start, uint32_t size)
{
   if (!mStream)
      return false;
   uint32_t total = mStream->getStreamSize();
   // The start may equal the total only for an empty window: with a total of 100, (100, 0) passes,
   // while (100, 1) and (101, 0) fail.
   if (start >= total && !(start == total && size == 0))
      return false;
   // Adding in 64 bits keeps the end from wrapping: start 10 with size 0xFFFFFFFF would wrap to 9
   // in 32 bits and pass.
   if (static_cast<uint64_t>(start) + size > total)
      return false;
   mWindowStart = start;
   mWindowSize = size;
   mPosition = 0;
   setStatus(size == 0 ? StatusEnd : StatusOk);
   return true;
}

bool ResizeFilterStream::readBytes(uint32_t size, void* destination)
{
   if (!mStream)
   {
      setStatus(StatusClosed);
      return false;
   }
   // mPosition never exceeds mWindowSize, because every setter caps it there, so this subtraction
   // cannot wrap.
   uint32_t count = std::min(size, mWindowSize - mPosition);
   if (count == 0)
   {
      if (size == 0)
         return true;
      setStatus(StatusEnd);
      return false;
   }
   uint32_t saved = mStream->getPosition();
   bool ok = mStream->setPosition(mWindowStart + mPosition) && mStream->readBytes(count, destination);
   Status attached = mStream->getStatus();
   // The saved position is restored whether or not the read succeeded.
   mStream->setPosition(saved);
   if (!ok)
   {
      // If the attached stream still reports Ok after a failed read, the failure is reported as
      // StatusUnknown.
      setStatus(attached == StatusOk ? StatusUnknown : attached);
      return false;
   }
   mPosition += count;
   // Asking past the window's end is a short read: the bytes that exist are
   // delivered, but the call fails.
   if (count < size)
   {
      setStatus(StatusEnd);
      return false;
   }
   setStatus(StatusOk);
   return true;
}

bool ResizeFilterStream::hasCapability(Capability cap) const
{
   return cap != CapWrite && FilterStream::hasCapability(cap);
}

bool ResizeFilterStream::setPosition(uint32_t position)
{
   if (!mStream)
      return false;
   if (position < mWindowSize)
   {
      mPosition = position;
      setStatus(StatusOk);
      return true;
   }
   mPosition = mWindowSize;
   setStatus(StatusEnd);
   return false;
}
