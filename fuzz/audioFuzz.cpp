// Sound files through the three readers (RIFF WAVE, Ogg Vorbis, tracker
// modules), one reader per input chosen by its first byte. Decoding is
// bounded; every piece must be whole frames of the announced format.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/pcmDecoder.h"
#include "core/memStream.h"
#include "fuzzSupport.h"

namespace
{
constexpr SoundKind kKinds[] = {SoundKind::Wav, SoundKind::Vorbis, SoundKind::Module};
// Enough to reach past headers and into the sample data of any seed.
constexpr size_t kMaxRenderedBytes = 4u * 1024u * 1024u;

class OwnedStream : public MemStream
{
public:
   explicit OwnedStream(std::vector<uint8_t>* bytes)
      : MemStream(static_cast<uint32_t>(bytes->size()), bytes->data(), true, false), mBytes(bytes)
   {
   }

private:
   std::unique_ptr<std::vector<uint8_t>> mBytes;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startEngine();
   if (size < 2)
      return 0;
   const SoundKind kind = kKinds[data[0] % std::size(kKinds)];
   const int startOrder = data[1] % 4;
   auto* file = new std::vector<uint8_t>(data + 2, data + size);
   std::string error;
   std::unique_ptr<PcmDecoder> decoder =
      openPcmDecoder(kind, std::make_unique<OwnedStream>(file), error, startOrder);
   if (!decoder)
   {
      if (error.empty())
         FuzzSupport::fail("a refused sound gave no reason");
      return 0;
   }
   const PcmFormat& format = decoder->getFormat();
   if (format.channels < 1 || format.channels > 2 || (format.bitsPerSample != 8 && format.bitsPerSample != 16) ||
       format.sampleRate == 0)
      FuzzSupport::fail("a decoder announced a format the device cannot play");
   std::vector<uint8_t> piece(32768);
   for (int pass = 0; pass < 2; ++pass)
   {
      size_t total = 0;
      while (total < kMaxRenderedBytes)
      {
         size_t got = decoder->read(piece);
         if (got == 0)
            break;
         if (got > piece.size() || got % format.frameBytes() != 0)
            FuzzSupport::fail("a decoded piece is not whole frames inside the buffer");
         total += got;
      }
      if (!decoder->rewind())
         break;
   }
   decoder->getElapsedTime();
   decoder->getTotalTime();
   return 0;
}
