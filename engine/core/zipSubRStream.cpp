/*
 * Inflates one zip member lazily from the attached archive stream. attachStream marks the current
 * position as the data start, and setSizes bounds input and output. Each readBytes pulls
 * compressed bytes, up to 4096 at a time, through fillInput and runs zlib until the request is met
 * or the member ends. restart rebuilds the inflater at the member's start, which backward seeks
 * rely on.
 */
#include "core/zipSubRStream.h"

#include <zlib.h>

#include <algorithm>

// z_stream_s is only declared in the header, so it is held by pointer.
ZipSubRStream::ZipSubRStream() : mZip(std::make_unique<z_stream_s>()) {}

ZipSubRStream::~ZipSubRStream() { release(); }

void ZipSubRStream::release()
{
   // inflateEnd runs only on an inflater that inflateInit2 has set up, which mInflating records.
   if (mInflating)
      inflateEnd(mZip.get());
   mInflating = false;
}

bool ZipSubRStream::attachStream(Stream* stream)
{
   release();
   if (!FilterStream::attachStream(stream))
      return false;
   mDataStart = stream->getPosition();
   mCompressedSize = stream->getStreamSize() - std::min(mDataStart, stream->getStreamSize());
   // The uncompressed size stays 0 until setSizes, so any nonzero read before then gives nothing
   // and ends with StatusEnd.
   mUncompressedSize = 0;
   return restart();
}

void ZipSubRStream::detachStream()
{
   release();
   FilterStream::detachStream();
}

void ZipSubRStream::setSizes(uint32_t compressedSize, uint32_t uncompressedSize)
{
   uint32_t available = mStream ? mStream->getStreamSize() - std::min(mDataStart, mStream->getStreamSize()) : 0;
   // The compressed size is clamped to what the attached stream holds after the data start, so
   // fillInput never reads past it.
   mCompressedSize = std::min(compressedSize, available);
   mUncompressedSize = uncompressedSize;
   restart();
}

bool ZipSubRStream::restart()
{
   release();
   *mZip = z_stream_s{};
   // Zeroing the struct leaves zlib's allocator fields null, which zlib takes as its defaults; a
   // negative window size selects raw deflate with no zlib header.
   if (inflateInit2(mZip.get(), -MAX_WBITS) != Z_OK)
   {
      setStatus(StatusUnknown);
      return false;
   }
   mInflating = true;
   mEnded = false;
   mConsumed = 0;
   mProduced = 0;
   setStatus(StatusOk);
   return true;
}

bool ZipSubRStream::fillInput()
{
   uint32_t n = std::min(kInputSize, mCompressedSize - mConsumed);
   // The archive position is set on every fill from the data start plus the bytes consumed, so it
   // does not matter where the underlying stream was left between calls.
   if (n == 0 || !mStream || !mStream->setPosition(mDataStart + mConsumed) || !mStream->readBytes(n, mInput))
      return false;
   mConsumed += n;
   mZip->next_in = mInput;
   mZip->avail_in = n;
   return true;
}

bool ZipSubRStream::readBytes(uint32_t size, void* destination)
{
   if (!mStream || !mInflating)
   {
      setStatus(StatusClosed);
      return false;
   }
   // Output is capped at what remains: with 10 declared, 8 produced and 4 asked, wanted is 2, both
   // bytes are written, and the call still fails with StatusEnd.
   uint32_t wanted = std::min(size, mUncompressedSize - mProduced);
   mZip->next_out = static_cast<Bytef*>(destination);
   mZip->avail_out = wanted;
   while (mZip->avail_out > 0 && !mEnded)
   {
      if (mZip->avail_in == 0 && !fillInput())
         break;
      int result = inflate(mZip.get(), Z_NO_FLUSH);
      if (result == Z_STREAM_END)
         mEnded = true;
      else if (result != Z_OK && result != Z_BUF_ERROR)
      {
         mProduced += wanted - mZip->avail_out;
         setStatus(StatusIoError);
         return false;
      }
   }
   uint32_t got = wanted - mZip->avail_out;
   mProduced += got;
   if (got < size)
   {
      setStatus(StatusEnd);
      return false;
   }
   setStatus(StatusOk);
   return true;
}

bool ZipSubRStream::hasCapability(Capability cap) const
{
   // Seek is offered because setPosition emulates it; writing never is.
   return mStream && (cap == CapRead || cap == CapSeek);
}

bool ZipSubRStream::setPosition(uint32_t position)
{
   if (!mStream || position > mUncompressedSize)
      return false;
   if (position < mProduced && !restart())
      return false;
   uint8_t scratch[4096];
   while (mProduced < position)
   {
      uint32_t n = std::min<uint32_t>(sizeof(scratch), position - mProduced);
      if (!readBytes(n, scratch))
         return false;
   }
   // Landing exactly on the end reports StatusEnd, and any earlier position reports StatusOk.
   setStatus(position == mUncompressedSize ? StatusEnd : StatusOk);
   return true;
}
