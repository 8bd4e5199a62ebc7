/*
 * Checks FrameAllocator's single fixed block: a marker restores the used amount when it leaves
 * scope, and allocation fails once the block is full or destroyed.
 */
#include <gtest/gtest.h>

#include "core/frameAllocator.h"

TEST(FrameAllocator, MarkersRestoreTheWaterMarkAndFullBlocksRefuse)
{
   FrameAllocator::init(64);
   EXPECT_EQ(FrameAllocator::getHighWaterMark(), 64u);
   {
      FrameAllocatorMarker marker;
      void* a = FrameAllocator::alloc(3);
      void* b = FrameAllocator::alloc(8);
      ASSERT_NE(a, nullptr);
      // The 3-byte request occupies 8 bytes, so 3 then 8 leave the watermark at 16.
      EXPECT_EQ(static_cast<uint8_t*>(b) - static_cast<uint8_t*>(a), 8);
      EXPECT_EQ(FrameAllocator::alloc(64), nullptr);
      EXPECT_EQ(FrameAllocator::getWaterMark(), 16u);
   }
   EXPECT_EQ(FrameAllocator::getWaterMark(), 0u);
   EXPECT_NE(FrameAllocator::alloc(64), nullptr);
   FrameAllocator::destroy();
   EXPECT_EQ(FrameAllocator::alloc(1), nullptr);
}
