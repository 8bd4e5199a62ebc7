#pragma once
// A deflated zip member read as a stream: raw deflate data (no zlib header)
// inflated on demand from the archive stream it is attached to.
#include <cstdint>
#include <memory>

#include "core/filterStream.h"

struct z_stream_s;

class ZipSubRStream : public FilterStream
{
public:
   ZipSubRStream();
   ~ZipSubRStream() override;

   /// The member's data starts at the attached stream's current position.
   bool attachStream(Stream* stream) override;
   void detachStream() override;

   /// Sizes from the archive's directory; call before reading. Input is never
   /// taken beyond the compressed size, output never beyond the uncompressed.
   void setSizes(uint32_t compressedSize, uint32_t uncompressedSize);

   /// Inflates size bytes; false with StatusEnd when the member ends first,
   /// StatusIoError when its data is damaged.
   bool readBytes(uint32_t size, void* destination) override;
   bool hasCapability(Capability cap) const override;
   uint32_t getPosition() const override { return mProduced; }
   /// Forward seeks inflate and discard; backward seeks restart from the
   /// member's start.
   bool setPosition(uint32_t position) override;
   uint32_t getStreamSize() override { return mUncompressedSize; }

private:
   bool restart();
   bool fillInput();
   void release();

   static constexpr uint32_t kInputSize = 4096;

   std::unique_ptr<z_stream_s> mZip;
   bool mInflating = false;
   bool mEnded = false;
   uint8_t mInput[kInputSize];
   uint32_t mDataStart = 0;
   uint32_t mConsumed = 0; ///< compressed bytes taken from the archive
   uint32_t mCompressedSize = 0;
   uint32_t mUncompressedSize = 0;
   uint32_t mProduced = 0;
};
