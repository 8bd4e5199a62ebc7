/*
 * Decodes Ogg Vorbis through vorbisfile, with callbacks that map the library's file I/O onto an
 * engine Stream. open attaches the library to the stream and checks the channel count, the rate
 * and that samples exist, fixing one PcmFormat. read loops over ov_read and ends at the end of the
 * file, on damage, or at a link whose format differs. rewind seeks back to sample 0 and clears the
 * ended flag and any error.
 */
#include "audio/vorbisDecoder.h"

#include <algorithm>
#include <cstdio>

#include <vorbis/vorbisfile.h>

namespace
{
size_t readCallback(void* destination, size_t size, size_t count, void* source)
{
   auto* stream = static_cast<Stream*>(source);
   // The clamp makes a position past the end give 0 bytes left rather than an unsigned wrap.
   uint32_t left = stream->getStreamSize() - std::min(stream->getPosition(), stream->getStreamSize());
   if (size == 0)
      return 0;
   // Only whole items are read. With size 4, count 10 and 7 bytes left, one item (4 bytes) is
   // returned.
   size_t items = std::min<size_t>(count, left / size);
   if (items && !stream->readBytes(static_cast<uint32_t>(items * size), destination))
      return 0;
   return items;
}

int seekCallback(void* source, ogg_int64_t offset, int whence)
{
   auto* stream = static_cast<Stream*>(source);
   // SEEK_END takes its offset from the stream's size.
   int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? stream->getPosition() : stream->getStreamSize();
   int64_t target = base + offset;
   if (target < 0 || target > stream->getStreamSize())
      return -1;
   // As in the module reader, a target exactly at the end succeeds even when setPosition refuses
   // it.
   return stream->setPosition(static_cast<uint32_t>(target)) || target == stream->getStreamSize() ? 0 : -1;
}

long tellCallback(void* source)
{
   return static_cast<Stream*>(source)->getPosition();
}

class VorbisDecoder : public PcmDecoder
{
public:
   explicit VorbisDecoder(std::unique_ptr<Stream> stream) : mStream(std::move(stream)) {}
   ~VorbisDecoder() override
   {
      if (mOpen)
         ov_clear(&mFile);
   }

   bool open(std::string& error)
   {
      // There is no close callback, so ov_clear leaves the stream to mStream, which owns it.
      ov_callbacks callbacks = {readCallback, seekCallback, nullptr, tellCallback};
      if (ov_open_callbacks(mStream.get(), &mFile, nullptr, 0, callbacks) != 0)
      {
         error = "not an Ogg Vorbis file";
         return false;
      }
      // This is set before the checks below, so a decoder that fails them still has ov_clear
      // called when openVorbisDecoder drops it.
      mOpen = true;
      vorbis_info* info = ov_info(&mFile, -1);
      if (!info || info->channels < 1 || info->channels > 2)
      {
         error = "only mono and stereo Ogg Vorbis play";
         return false;
      }
      if (info->rate <= 0)
      {
         error = "bad sample rate";
         return false;
      }
      // Output is always 16-bit, whatever the file holds.
      mFormat = {static_cast<uint32_t>(info->channels), 16, static_cast<uint32_t>(info->rate)};
      if (ov_pcm_total(&mFile, -1) <= 0)
      {
         error = "the file holds no samples";
         return false;
      }
      return true;
   }

   size_t read(std::span<uint8_t> out) override
   {
      uint32_t frame = mFormat.frameBytes();
      size_t want = out.size() - out.size() % frame;
      size_t done = 0;
      int failures = 0;
      while (!mEnded && done < want)
      {
         int link = 0;
         // Each ov_read call is limited to 4096 bytes.
         int piece = static_cast<int>(std::min<size_t>(want - done, 4096));
         // Requests little-endian (0), 2-byte (2), signed (1) samples, matching the 16-bit format
         // set in open.
         long got = ov_read(&mFile, reinterpret_cast<char*>(out.data() + done), piece, 0, 2, 1, &link);
         // Up to 63 holes in one read are skipped; the 64th is treated as damage, which ends the
         // stream with an error.
         if (got == OV_HOLE && ++failures < 64)
            continue; // a gap in the data; decoding carries on after it
         if (got <= 0)
         {
            // A result of 0 is a clean end of file and leaves mError empty.
            if (got < 0)
               mError = "damaged Ogg Vorbis data";
            mEnded = true;
            break;
         }
         // The info of the link just decoded is compared with the format fixed in open.
         vorbis_info* info = ov_info(&mFile, link);
         if (!info || static_cast<uint32_t>(info->channels) != mFormat.channels ||
             static_cast<uint32_t>(info->rate) != mFormat.sampleRate)
         {
            // The device plays one format per sound; a link in another ends it.
            mEnded = true;
            break;
         }
         done += static_cast<size_t>(got);
      }
      // ov_read hands back whole samples of all channels, so done stays a
      // multiple of the frame size.
      return done;
   }

   bool rewind() override
   {
      // A damaged stream whose seek still works plays again from the start with its error cleared.
      if (ov_pcm_seek(&mFile, 0) != 0)
         return false;
      mEnded = false;
      mError.clear();
      return true;
   }

   uint64_t getSizeHint() override
   {
      ogg_int64_t samples = ov_pcm_total(&mFile, -1);
      // Total samples times the frame size: 44100 stereo samples give 176,400 bytes.
      return samples > 0 ? uint64_t(samples) * mFormat.frameBytes() : 0;
   }
   // Both times come straight from vorbisfile, in seconds.
   double getElapsedTime() override { return ov_time_tell(&mFile); }
   double getTotalTime() override { return ov_time_total(&mFile, -1); }

private:
   std::unique_ptr<Stream> mStream;
   OggVorbis_File mFile{};
   bool mOpen = false;
   bool mEnded = false;
};
} // namespace

std::unique_ptr<PcmDecoder> openVorbisDecoder(std::unique_ptr<Stream> stream, std::string& error)
{
   auto decoder = std::make_unique<VorbisDecoder>(std::move(stream));
   if (!decoder->open(error))
      return nullptr;
   return decoder;
}
