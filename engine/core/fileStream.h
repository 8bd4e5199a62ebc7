#pragma once
// A disk file as a stream, with one 8 KB block buffer: small reads and writes
// are served from the buffered block, requests that cross a block boundary go
// straight to the platform in one call.
#include <cstdint>
#include <string_view>

#include "core/stream.h"
#include "platform/platformFile.h"

class FileStream : public Stream
{
public:
   enum Mode
   {
      ModeRead = 0,      ///< the file must exist
      ModeWrite = 1,     ///< created or truncated
      ModeReadWrite = 2, ///< created when missing
      ModeAppend = 3,    ///< created when missing, not truncated; the caller seeks to the end
   };

   static constexpr uint32_t kBufferSize = 8192;

   FileStream() = default;
   ~FileStream() override;

   /// Closes any open file first. Paths use "/"; names match whatever their
   /// case on disk.
   bool open(std::string_view path, Mode mode);
   /// Writes pending bytes and closes; status StatusClosed.
   void close();
   bool isOpen() const { return mFile.isOpen(); }
   /// Writes pending bytes without closing.
   bool flush();

   bool readBytes(uint32_t size, void* destination) override;
   bool writeBytes(uint32_t size, const void* source) override;
   bool hasCapability(Capability cap) const override { return (mCapabilities & cap) != 0; }
   uint32_t getPosition() const override { return mPosition; }
   bool setPosition(uint32_t position) override;
   /// The file's size, or the end of the pending bytes when they extend it.
   uint32_t getStreamSize() override;

private:
   bool bufferValid() const { return mBufferHead != kNoBuffer; }
   void invalidateBuffer();
   bool flushBuffer();
   bool fileSeek(uint32_t position);
   void setPlatformError();

   static constexpr uint32_t kNoBuffer = 0xFFFFFFFFu;

   File mFile;
   uint32_t mCapabilities = 0;
   uint8_t mBuffer[kBufferSize];
   uint32_t mBufferHead = kNoBuffer; ///< file offset of the first buffered byte
   uint32_t mBufferLength = 0;       ///< valid bytes from the head, inside one 8 KB block
   uint32_t mPosition = 0;
   bool mDirty = false;
};
