/*
 * Holds the single block and both marks as statics; alloc bumps the mark and setWaterMark rewinds
 * it.
 */
#include "core/frameAllocator.h"

std::unique_ptr<uint8_t[]> FrameAllocator::sBlock;
size_t FrameAllocator::sWaterMark = 0;
size_t FrameAllocator::sHighWaterMark = 0;

void FrameAllocator::init(size_t size)
{
   sBlock.reset(new uint8_t[size]);
   sWaterMark = 0;
   sHighWaterMark = size;
}

void FrameAllocator::destroy()
{
   sBlock.reset();
   sWaterMark = 0;
   sHighWaterMark = 0;
}

void* FrameAllocator::alloc(size_t bytes)
{
   // Rounds up to 8: mark 13 starts at 16.
   size_t start = (sWaterMark + 7) & ~size_t(7);
   if (!sBlock || start > sHighWaterMark || bytes > sHighWaterMark - start)
      return nullptr;
   sWaterMark = start + bytes;
   return sBlock.get() + start;
}
