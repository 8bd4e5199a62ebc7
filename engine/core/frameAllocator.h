#pragma once
// Scratch memory for the duration of one piece of work: allocation moves a
// water mark up, and the caller puts it back when done. One 3 MiB block is
// made at library start and freed at shutdown.
#include <cstddef>
#include <cstdint>
#include <memory>

class FrameAllocator
{
public:
   static constexpr size_t kDefaultSize = 3u << 20;

   static void init(size_t size = kDefaultSize);
   static void destroy();
   static bool isInitialized() { return sBlock != nullptr; }

   /// Aligned to 8 bytes; nullptr (and nothing moved) when the block is full.
   static void* alloc(size_t bytes);
   static size_t getWaterMark() { return sWaterMark; }
   static void setWaterMark(size_t mark) { sWaterMark = mark <= sHighWaterMark ? mark : sHighWaterMark; }
   static size_t getHighWaterMark() { return sHighWaterMark; }

private:
   static std::unique_ptr<uint8_t[]> sBlock;
   static size_t sWaterMark;
   static size_t sHighWaterMark;
};

/// Restores the water mark when it goes out of scope.
class FrameAllocatorMarker
{
public:
   FrameAllocatorMarker() : mMark(FrameAllocator::getWaterMark()) {}
   ~FrameAllocatorMarker() { FrameAllocator::setWaterMark(mMark); }
   FrameAllocatorMarker(const FrameAllocatorMarker&) = delete;
   FrameAllocatorMarker& operator=(const FrameAllocatorMarker&) = delete;

private:
   size_t mMark;
};
