/*
 * Renders tracker modules read from an engine stream through DUMB, as 16-bit stereo at 44100 Hz.
 * The callbacks let DUMB read the engine Stream as its file. loadModule tries each format reader
 * from the stream's start. openModDecoder checks the file size and the song's order count before
 * wrapping the loaded DUH in a ModDecoder. The decoder owns the DUH and its renderer: start, which
 * rewind reuses, builds a fresh renderer at the stored order, and read renders until a render
 * comes back short.
 */
#include "audio/modDecoder.h"

#include <algorithm>

#include <dumb.h>

namespace
{
constexpr int kRate = 44100;

// DUMB reads through these over an engine stream; no file system of its own.
int skipCallback(void* source, long count)
{
   auto* stream = static_cast<Stream*>(source);
   // Only forward skips are served; a negative count or a target past the end fails with -1.
   int64_t target = int64_t(stream->getPosition()) + count;
   if (count < 0 || target > stream->getStreamSize())
      return -1;
   // The || binds before ?:, so a target exactly at the end succeeds even if setPosition refuses
   // it. For example, size 100, position 90 and count 10 give 0.
   return stream->setPosition(static_cast<uint32_t>(target)) || target == stream->getStreamSize() ? 0 : -1;
}

int getcCallback(void* source)
{
   uint8_t byte = 0;
   return static_cast<Stream*>(source)->readBytes(1, &byte) ? byte : -1;
}

long getncCallback(char* destination, long count, void* source)
{
   auto* stream = static_cast<Stream*>(source);
   // The clamp makes a position past the end give 0 bytes left rather than an unsigned wrap.
   uint32_t left = stream->getStreamSize() - std::min(stream->getPosition(), stream->getStreamSize());
   long size = std::min<long>(std::max<long>(count, 0), left);
   // A failed read reports 0 bytes, not a partial count.
   if (size && !stream->readBytes(static_cast<uint32_t>(size), destination))
      return 0;
   return size;
}

// Does nothing, so dumbfile_close leaves the engine stream open for the next reader in loadModule.
void closeCallback(void*) {}

DUMBFILE_SYSTEM gStreamFileSystem = {nullptr, skipCallback, getcCallback, getncCallback, closeCallback};

class ModDecoder : public PcmDecoder
{
public:
   ModDecoder(DUH* duh, int startOrder) : mDuh(duh), mStartOrder(startOrder)
   {
      mFormat = {2, 16, kRate};
   }
   ~ModDecoder() override
   {
      if (mRenderer)
         duh_end_sigrenderer(mRenderer);
      unload_duh(mDuh);
   }

   bool start()
   {
      if (mRenderer)
         duh_end_sigrenderer(mRenderer);
      mRenderer = dumb_it_start_at_order(mDuh, 2, mStartOrder);
      if (!mRenderer)
         return false;
      DUMB_IT_SIGRENDERER* itRenderer = duh_get_it_sigrenderer(mRenderer);
      // The terminate callbacks stop rendering at the song's loop point or an XM speed of zero, so
      // the song ends instead of repeating.
      dumb_it_set_loop_callback(itRenderer, dumb_it_callback_terminate, nullptr);
      dumb_it_set_xm_speed_zero_callback(itRenderer, dumb_it_callback_terminate, nullptr);
      mEnded = false;
      return true;
   }

   size_t read(std::span<uint8_t> out) override
   {
      long frames = static_cast<long>(out.size() / mFormat.frameBytes());
      if (mEnded || !mRenderer || frames == 0)
         return 0;
      // Asks for 16-bit signed output at full volume; the delta is one output sample in DUMB's
      // 1/65536 units.
      long got = duh_render(mRenderer, 16, 0, 1.0f, 65536.0f / kRate, frames, out.data());
      // A short render means the song has ended; later reads return 0 until start runs again.
      if (got < frames)
         mEnded = true;
      return static_cast<size_t>(std::max<long>(got, 0)) * mFormat.frameBytes();
   }

   bool rewind() override { return start(); }

private:
   DUH* mDuh;
   DUH_SIGRENDERER* mRenderer = nullptr;
   int mStartOrder;
   bool mEnded = false;
};

DUH* loadModule(Stream& stream)
{
   // The loosest reader last: almost anything passes for an old MOD.
   for (DUH* (*reader)(DUMBFILE*) : {dumb_read_it, dumb_read_xm, dumb_read_s3m, dumb_read_mod})
   {
      // Each reader must see the file from its first byte.
      if (!stream.setPosition(0))
         return nullptr;
      DUMBFILE* file = dumbfile_open_ex(&stream, &gStreamFileSystem);
      if (!file)
         return nullptr;
      DUH* duh = reader(file);
      dumbfile_close(file);
      if (duh)
         return duh;
   }
   return nullptr;
}
} // namespace

std::unique_ptr<PcmDecoder> openModDecoder(std::unique_ptr<Stream> stream, std::string& error, int startOrder)
{
   // The library allocates what the file's headers declare.
   if (stream->getStreamSize() > kMaxSoundBytes)
   {
      error = "the module file is too large";
      return nullptr;
   }
   DUH* duh = loadModule(*stream);
   if (!duh)
   {
      error = "not a tracker module";
      return nullptr;
   }
   DUMB_IT_SIGDATA* song = duh_get_it_sigdata(duh);
   // A DUH without IT signal data counts as having no orders.
   int orders = song ? dumb_it_sd_get_n_orders(song) : 0;
   if (orders <= 0)
   {
      unload_duh(duh);
      error = "the module has no song";
      return nullptr;
   }
   // With 10 orders, only 0 to 9 are accepted; 10 fails with "(0-9)".
   if (startOrder < 0 || startOrder >= orders)
   {
      unload_duh(duh);
      error = "startPattern " + std::to_string(startOrder) + " is outside the song (0-" + std::to_string(orders - 1) + ")";
      return nullptr;
   }
   auto decoder = std::make_unique<ModDecoder>(duh, startOrder);
   // Returning null here destroys the decoder, which unloads the DUH.
   if (!decoder->start())
   {
      error = "Unable load sound file";
      return nullptr;
   }
   return decoder;
}
