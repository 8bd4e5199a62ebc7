/*
 * Wraps a platform File as a Stream with one write-back buffer holding mBufferLength bytes from
 * mBufferHead, never past the 8 KB-aligned block containing the head; mDirty marks bytes not yet
 * written. Reads and writes that fit in that block go through the buffer, requests that cross a
 * boundary go to the file in one call, and leaving the buffered range flushes it first.
 */
#include "core/fileStream.h"

#include <algorithm>
#include <cstring>

namespace
{
/// Whether a request of count bytes from position runs past the end of the
/// 8 KB block that holds position; such requests bypass the buffer.
bool crossesBlock(uint32_t position, uint32_t count)
{
   // OR-ing in the low 13 bits gives the block's last offset: position 8190 with count 3 gives
   // 8191 < 8193, so it crosses. The 64-bit sum keeps a large count from wrapping.
   uint64_t lastOfBlock = position | (FileStream::kBufferSize - 1);
   return lastOfBlock < static_cast<uint64_t>(position) + count;
}
} // namespace

FileStream::~FileStream() { close(); }

bool FileStream::open(std::string_view path, Mode mode)
{
   close();
   File::AccessMode access;
   uint32_t caps;
   switch (mode)
   {
   case ModeRead:
      access = File::Read;
      caps = CapRead | CapSeek;
      break;
   case ModeWrite:
      access = File::Write;
      caps = CapWrite | CapSeek;
      break;
   case ModeReadWrite:
      access = File::ReadWrite;
      caps = CapRead | CapWrite | CapSeek;
      break;
   case ModeAppend:
      access = File::WriteAppend;
      caps = CapWrite | CapSeek;
      break;
   default:
      setStatus(StatusBadCall);
      return false;
   }
   if (mFile.open(path, access) != File::Ok)
   {
      setPlatformError();
      return false;
   }
   mCapabilities = caps;
   mPosition = 0;
   setStatus(StatusOk);
   return true;
}

void FileStream::close()
{
   if (mFile.isOpen())
   {
      flushBuffer();
      mFile.close();
   }
   // The buffer is dropped even if the flush failed, and the status ends as StatusClosed
   // regardless.
   invalidateBuffer();
   mCapabilities = 0;
   mPosition = 0;
   setStatus(StatusClosed);
}

bool FileStream::flush()
{
   if (!mFile.isOpen())
      return false;
   return flushBuffer();
}

void FileStream::invalidateBuffer()
{
   mBufferHead = kNoBuffer;
   mBufferLength = 0;
   mDirty = false;
}

void FileStream::setPlatformError()
{
   File::Status s = mFile.getStatus();
   setStatus(s == File::IOError ? StatusIoError : s == File::Closed ? StatusClosed : StatusUnknown);
}

bool FileStream::fileSeek(uint32_t position)
{
   File::Status s = mFile.setPosition(position);
   // Seeking at or past the end reports EOS, which counts as success here.
   if (s != File::Ok && s != File::EOS)
   {
      setPlatformError();
      return false;
   }
   return true;
}

bool FileStream::flushBuffer()
{
   if (!mDirty)
      return true;
   // Cleared before writing, so a failed write is not retried; its buffered bytes are dropped.
   mDirty = false;
   if (!fileSeek(mBufferHead))
      return false;
   uint32_t written = 0;
   if (mFile.write(mBufferLength, mBuffer, &written) != File::Ok)
   {
      setPlatformError();
      invalidateBuffer();
      return false;
   }
   return true;
}

bool FileStream::readBytes(uint32_t size, void* destination)
{
   if (!hasCapability(CapRead))
   {
      setStatus(StatusBadCall);
      return false;
   }
   if (getStatus() != StatusOk)
      return false;

   uint8_t* out = static_cast<uint8_t*>(destination);
   uint32_t done = 0;
   while (done < size)
   {
      // Copy whatever part of the request the buffered bytes hold; the loop comes back here after
      // each refill.
      if (bufferValid() && mPosition >= mBufferHead && mPosition - mBufferHead < mBufferLength)
      {
         uint32_t n = std::min(size - done, mBufferHead + mBufferLength - mPosition);
         std::memcpy(out + done, mBuffer + (mPosition - mBufferHead), n);
         mPosition += n;
         done += n;
         continue;
      }

      // Pending writes reach the file before the buffer is refilled for reading.
      if (!flushBuffer())
         return false;
      invalidateBuffer();
      if (!fileSeek(mPosition))
         return false;

      uint32_t rest = size - done;
      uint32_t got = 0;
      // A crossing request is read directly and ends the loop; a short count is caught below.
      if (crossesBlock(mPosition, rest))
      {
         File::Status s = mFile.read(rest, out + done, &got);
         if (s != File::Ok && s != File::EOS)
         {
            setPlatformError();
            return false;
         }
         mPosition += got;
         done += got;
         break;
      }

      // Fills from the position to its block's end: at 8000 that is 192 bytes. Reading 0 bytes
      // means end of file.
      uint32_t toBlockEnd = (mPosition | (kBufferSize - 1)) - mPosition + 1;
      File::Status s = mFile.read(toBlockEnd, mBuffer, &got);
      if (s != File::Ok && s != File::EOS)
      {
         setPlatformError();
         return false;
      }
      if (got == 0)
         break;
      mBufferHead = mPosition;
      mBufferLength = got;
   }

   // A short read is a failure: the caller must not take a partly filled
   // destination for data.
   if (done < size)
   {
      setStatus(StatusEnd);
      return false;
   }
   return true;
}

bool FileStream::writeBytes(uint32_t size, const void* source)
{
   if (!hasCapability(CapWrite))
   {
      setStatus(StatusBadCall);
      return false;
   }
   if (getStatus() != StatusOk && getStatus() != StatusEnd)
      return false;

   const uint8_t* in = static_cast<const uint8_t*>(source);
   uint32_t done = 0;
   while (done < size)
   {
      // A position equal to the end of the buffered bytes counts as inside, so consecutive writes
      // extend the buffer.
      if (bufferValid() && mPosition >= mBufferHead && mPosition - mBufferHead <= mBufferLength)
      {
         // Copying stops at the head's block end so the buffer never spans two blocks.
         uint32_t blockEnd = (mBufferHead | (kBufferSize - 1)) + 1;
         if (mPosition < blockEnd)
         {
            uint32_t n = std::min(size - done, blockEnd - mPosition);
            std::memcpy(mBuffer + (mPosition - mBufferHead), in + done, n);
            mBufferLength = std::max(mBufferLength, mPosition - mBufferHead + n);
            mDirty = true;
            mPosition += n;
            done += n;
            continue;
         }
      }

      if (!flushBuffer())
         return false;
      invalidateBuffer();

      uint32_t rest = size - done;
      if (crossesBlock(mPosition, rest))
      {
         if (!fileSeek(mPosition))
            return false;
         uint32_t written = 0;
         File::Status s = mFile.write(rest, in + done, &written);
         // A partial write still advances the position before the error is reported.
         mPosition += written;
         done += written;
         if (s != File::Ok)
         {
            setPlatformError();
            return false;
         }
         continue;
      }
      mBufferHead = mPosition;
      mBufferLength = 0;
   }
   // Success clears StatusEnd, which writes, unlike reads, may start from.
   setStatus(StatusOk);
   return true;
}

bool FileStream::setPosition(uint32_t position)
{
   if (!mFile.isOpen())
   {
      setStatus(StatusClosed);
      return false;
   }
   bool insideBuffer = bufferValid() && position >= mBufferHead && position - mBufferHead <= mBufferLength;
   if (!insideBuffer)
   {
      if (!flushBuffer())
         return false;
      invalidateBuffer();
   }
   mPosition = position;
   // At or past the end the status is StatusEnd, and readBytes refuses until a seek back.
   setStatus(position >= getStreamSize() ? StatusEnd : StatusOk);
   return true;
}

uint32_t FileStream::getStreamSize()
{
   if (!mFile.isOpen())
      return 0;
   uint32_t size = mFile.getSize();
   // Unflushed bytes may reach past the file's current end, so they count toward the size.
   if (mDirty && bufferValid())
      size = std::max(size, mBufferHead + mBufferLength);
   return size;
}
