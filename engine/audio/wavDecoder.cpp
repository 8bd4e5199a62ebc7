/*
 * Parses RIFF WAVE headers into a WavLayout and reads raw PCM from the data chunk. readWavLayout
 * checks the 12-byte RIFF header and walks the chunks inside the declared RIFF size. It validates
 * "fmt " and stops at the first "data" chunk, leaving the stream at its first sample. WavDecoder
 * copies whole frames straight from the stream while counting down the data bytes left, and rewind
 * seeks back to dataStart. A read failure sets mError, which stops both read and rewind for good.
 */
#include "audio/wavDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Rates from 1 up to this value are accepted.
constexpr uint32_t kMaxSampleRate = 768000;

bool readTag(Stream& stream, char tag[5])
{
   // The terminator is set before the 4 tag bytes are read.
   tag[4] = 0;
   return stream.readBytes(4, tag);
}

std::string printable(const char tag[4])
{
   std::string text;
   for (int i = 0; i < 4; ++i)
      text += (tag[i] >= 32 && tag[i] < 127) ? tag[i] : '?';
   return text;
}

class WavDecoder : public PcmDecoder
{
public:
   WavDecoder(std::unique_ptr<Stream> stream, const WavLayout& layout)
      : mStream(std::move(stream)), mLayout(layout), mRemaining(layout.dataSize)
   {
      mFormat = layout.format;
   }

   size_t read(std::span<uint8_t> out) override
   {
      uint32_t frame = mFormat.frameBytes();
      // The size is cut to whole frames and to the data left. With 4-byte frames, a 10-byte buffer
      // and 100 bytes left, 8 bytes are read.
      size_t size = std::min<size_t>(out.size() - out.size() % frame, mRemaining);
      if (size == 0 || !mError.empty())
         return 0;
      if (!mStream->readBytes(static_cast<uint32_t>(size), out.data()))
      {
         mError = "the file ends inside its sample data";
         return 0;
      }
      // The count drops only after a successful read, so mRemaining keeps what the stream has not
      // yet given.
      mRemaining -= static_cast<uint32_t>(size);
      return size;
   }

   uint64_t getSizeHint() override { return mLayout.dataSize; }

   bool rewind() override
   {
      // This refuses after an error and resets the count only once the seek back to the first
      // sample works.
      if (!mError.empty() || !mStream->setPosition(mLayout.dataStart))
         return false;
      mRemaining = mLayout.dataSize;
      return true;
   }

private:
   std::unique_ptr<Stream> mStream;
   WavLayout mLayout;
   uint32_t mRemaining;
};
} // namespace

bool readWavLayout(Stream& stream, WavLayout& layout, std::string& error)
{
   uint32_t fileSize = stream.getStreamSize();
   char tag[5];
   uint32_t riffSize = 0;
   // The header is "RIFF", a 32-bit size and "WAVE": 12 bytes, which is why the chunk walk starts
   // at 12.
   if (!stream.setPosition(0) || !readTag(stream, tag) || std::memcmp(tag, "RIFF", 4) != 0 ||
       !stream.read(&riffSize) || !readTag(stream, tag) || std::memcmp(tag, "WAVE", 4) != 0)
   {
      error = "not a RIFF WAVE file";
      return false;
   }
   // The RIFF size counts the bytes after its first 8, so it must cover "WAVE" and fit in the
   // file. A 1000-byte file allows up to 992.
   if (riffSize < 4 || riffSize > fileSize - 8)
   {
      error = "the RIFF size does not match the file";
      return false;
   }
   uint64_t riffEnd = 8ull + riffSize;

   bool haveFormat = false;
   uint64_t position = 12;
   // A chunk header needs 8 bytes inside the RIFF data; fewer trailing bytes are ignored.
   while (position + 8 <= riffEnd)
   {
      uint32_t size = 0;
      if (!stream.setPosition(static_cast<uint32_t>(position)) || !readTag(stream, tag) || !stream.read(&size))
      {
         error = "the file ends inside a chunk header";
         return false;
      }
      uint64_t body = position + 8;
      // Comparing against riffEnd - body avoids overflow from a huge size.
      if (size > riffEnd - body)
      {
         error = "chunk '" + printable(tag) + "' runs past the RIFF data";
         return false;
      }
      if (std::memcmp(tag, "fmt ", 4) == 0)
      {
         uint16_t formatTag = 0, channels = 0, blockAlign = 0, bits = 0;
         uint32_t rate = 0, byteRate = 0;
         // Reads the first 16 bytes of the chunk; any further bytes are passed over by the
         // position step at the end of the loop.
         if (size < 16 || !stream.read(&formatTag) || !stream.read(&channels) || !stream.read(&rate) ||
             !stream.read(&byteRate) || !stream.read(&blockAlign) || !stream.read(&bits))
         {
            error = "the 'fmt ' chunk is too short";
            return false;
         }
         if (formatTag == kFormatExtensible)
         {
            uint16_t extraSize = 0, validBits = 0, subFormat = 0;
            uint32_t channelMask = 0;
            // The extensible form needs 40 bytes. The first two bytes of its sub-format are taken
            // as the real format tag.
            if (size < 40 || !stream.read(&extraSize) || !stream.read(&validBits) || !stream.read(&channelMask) ||
                !stream.read(&subFormat))
            {
               error = "the extensible 'fmt ' chunk is too short";
               return false;
            }
            formatTag = subFormat;
         }
         if (formatTag != kFormatPcm)
         {
            error = "format " + std::to_string(formatTag) + " is not PCM";
            return false;
         }
         if (channels < 1 || channels > 2)
         {
            error = std::to_string(channels) + " channels (1 or 2 play)";
            return false;
         }
         if (bits != 8 && bits != 16)
         {
            error = std::to_string(bits) + " bits per sample (8 or 16 play)";
            return false;
         }
         if (rate == 0 || rate > kMaxSampleRate)
         {
            error = "sample rate " + std::to_string(rate) + " out of range";
            return false;
         }
         // The block align must equal the frame size, e.g. 4 for 16-bit stereo.
         if (blockAlign != channels * bits / 8)
         {
            error = "block align " + std::to_string(blockAlign) + " does not fit the format";
            return false;
         }
         layout.format = {channels, bits, rate};
         haveFormat = true;
      }
      else if (std::memcmp(tag, "data", 4) == 0)
      {
         if (!haveFormat)
         {
            error = "'data' comes before 'fmt '";
            return false;
         }
         // The data must hold whole frames; 1002 bytes of 16-bit stereo is rejected.
         if (size % layout.format.frameBytes() != 0)
         {
            error = "the sample data ends inside a frame";
            return false;
         }
         if (size == 0)
         {
            error = "the file holds no samples";
            return false;
         }
         layout.dataStart = static_cast<uint32_t>(body);
         layout.dataSize = size;
         // The comma expression stores the message and yields false when the seek to the samples
         // fails.
         return stream.setPosition(layout.dataStart) || (error = "cannot seek to the samples", false);
      }
      // Odd-sized chunks carry one pad byte. A chunk at 12 of size 7 has its body at 20, and the
      // next chunk starts at 28.
      position = body + size + (size & 1);
   }
   // The loop ends here only when no "data" chunk was found inside the RIFF size.
   error = haveFormat ? "no 'data' chunk" : "no 'fmt ' chunk";
   return false;
}

std::unique_ptr<PcmDecoder> openWavDecoder(std::unique_ptr<Stream> stream, std::string& error)
{
   WavLayout layout;
   if (!readWavLayout(*stream, layout, error))
      return nullptr;
   return std::make_unique<WavDecoder>(std::move(stream), layout);
}
