#pragma once
// Stream helpers the image readers share: they check what a file says it
// holds against what the stream really has before allocating for it.
#include <cstdint>

#include "core/stream.h"

namespace BitmapStreamUtil
{
/// Bytes between the position and the end of the stream.
inline uint32_t remainingBytes(Stream& stream)
{
   uint32_t size = stream.getStreamSize(), position = stream.getPosition();
   return size > position ? size - position : 0;
}

/// Moves forward by count bytes; false when the stream is shorter.
inline bool skipBytes(Stream& stream, uint32_t count)
{
   return count <= remainingBytes(stream) && stream.setPosition(stream.getPosition() + count);
}
} // namespace BitmapStreamUtil
