/*
 * Streams a sound file through a fixed set of NumBuffers OpenAL buffers queued on one source.
 * create picks the WAV, Vorbis or module subclass from the file name. initStream opens a decoder
 * and queues the first buffers. Repeated updateBuffers calls unqueue played buffers and refill
 * them through fillBuffer, which rewinds looping sounds or asks the profile hook for a successor.
 * A successor in another format waits in mPending until the queue drains. The destructor frees
 * only an initialised stream.
 */
#include "audio/audioStreamSource.h"

#include <AL/al.h>

#include "audio/audioInternal.h"
#include "console/console.h"
#include "core/resManager.h"

namespace
{
// Restarts within one buffer for very short looping sounds; bounded so that
// a sound of a few samples cannot hold the update forever.
constexpr int kMaxRestartsPerBuffer = 64;

class WavStreamSource : public AudioStreamSource
{
public:
   using AudioStreamSource::AudioStreamSource;
   float getElapsedTime() override
   {
      Con::warn("GetElapsedTime not implemented in WaveStreams yet");
      return -1.0f;
   }
   float getTotalTime() override
   {
      Con::warn("GetTotalTime not implemented in WaveStreams yet");
      return -1.0f;
   }

protected:
   // WAV streams never ask for a successor; a looping WAV only rewinds.
   bool asksForSuccessor() const override { return false; }
};

class VorbisStreamSource : public AudioStreamSource
{
public:
   using AudioStreamSource::AudioStreamSource;
   // Both times come from the decoder and read 0 when no decoder is open.
   float getElapsedTime() override { return decoderTime(false); }
   float getTotalTime() override { return decoderTime(true); }
};

class ModStreamSource : public AudioStreamSource
{
public:
   using AudioStreamSource::AudioStreamSource;
   float getElapsedTime() override
   {
      Con::warn("GetElapsedTime not implemented in ModStreams yet");
      return -1.0f;
   }
   float getTotalTime() override
   {
      Con::warn("GetTotalTime not implemented in ModStreams yet");
      return -1.0f;
   }
};
} // namespace

std::unique_ptr<AudioStreamSource> AudioStreamSource::create(std::string_view fileName, std::string_view profileName)
{
   // The kind comes from the file name alone; SoundKind::None yields nullptr.
   switch (soundKindOf(fileName))
   {
   case SoundKind::Wav:
      return std::unique_ptr<AudioStreamSource>(new WavStreamSource(SoundKind::Wav, fileName, profileName));
   case SoundKind::Vorbis:
      return std::unique_ptr<AudioStreamSource>(new VorbisStreamSource(SoundKind::Vorbis, fileName, profileName));
   case SoundKind::Module:
      return std::unique_ptr<AudioStreamSource>(new ModStreamSource(SoundKind::Module, fileName, profileName));
   case SoundKind::None:
      break;
   }
   return nullptr;
}

AudioStreamSource::AudioStreamSource(SoundKind kind, std::string_view fileName, std::string_view profileName)
   : mFileName(fileName), mProfileName(profileName), mKind(kind)
{
}

AudioStreamSource::~AudioStreamSource()
{
   if (mInitialised)
      freeStream();
}

float AudioStreamSource::decoderTime(bool total)
{
   if (!mDecoder)
      return 0.0f;
   return static_cast<float>(total ? mDecoder->getTotalTime() : mDecoder->getElapsedTime());
}

bool AudioStreamSource::openDecoder(std::unique_ptr<PcmDecoder>& decoder, const std::string& fileName, int startOrder)
{
   std::string error;
   ResourceManager* manager = ResourceManager::get();
   // Without a manager the decoder stays null, and the message names that cause instead of a
   // decoder error.
   if (manager)
      decoder = openPcmDecoder(soundKindOf(fileName), openSoundStream(*manager, fileName, error), error, startOrder);
   if (!decoder)
   {
      Con::error("Unable to stream sound file '%s': %s.", fileName.c_str(),
                  manager ? error.c_str() : "no resource manager");
      return false;
   }
   return true;
}

void AudioStreamSource::cancel()
{
   // Stops the source and detaches its buffers but keeps them allocated; freeStream or the
   // destructor deletes them.
   if (mSource)
   {
      alSourceStop(mSource);
      alSourcei(mSource, AL_BUFFER, 0);
   }
   mSource = 0;
   // mCancelled makes initStream and updateBuffers refuse from now on, and mEndOfData keeps
   // fillBuffer from running.
   mCancelled = true;
   mEndOfData = true;
}

bool AudioStreamSource::initStream()
{
   if (mCancelled)
      return false;
   // Re-initialising first frees the previous buffers and decoders.
   if (mInitialised)
      freeStream();
   // The source is stopped and its queue detached before new buffers are queued on it.
   alSourceStop(mSource);
   alSourcei(mSource, AL_BUFFER, 0);

   int startOrder = 0;
   // Module streams need the profile's start order; an unknown profile fails the start.
   if (mKind == SoundKind::Module)
   {
      std::optional<int> order = AudioInternal::startOrderOf(mProfileName);
      if (!order)
      {
         Con::error("Unable load sound file");
         return false;
      }
      startOrder = *order;
   }
   if (!openDecoder(mDecoder, mFileName, startOrder))
      return false;

   alGetError();
   // All names are generated together; on failure they are zeroed so freeStream does not delete
   // them.
   alGenBuffers(NumBuffers, mBuffers.data());
   if (alGetError() != AL_NO_ERROR)
   {
      mBuffers.fill(0);
      mDecoder.reset();
      return false;
   }
   // One scratch block of BufferBytes is reused by every fill.
   mScratch = std::make_unique<uint8_t[]>(BufferBytes);
   // Set before queueAll so that freeStream, on failure, releases the buffers just made.
   mInitialised = true;
   mFinished = false;
   if (!queueAll())
   {
      freeStream();
      return false;
   }
   // Looping is done by refilling; the device must not repeat the queue.
   alSourcei(mSource, AL_LOOPING, AL_FALSE);
   return true;
}

bool AudioStreamSource::queueAll()
{
   // Fills buffers in order until one fails, data ends or the stream is cancelled. Success needs
   // at least one buffer queued and no pending device error.
   mEndOfData = false;
   mQueued = 0;
   for (uint32_t buffer : mBuffers)
   {
      if (mEndOfData || !fillBuffer(buffer) || mCancelled)
         break;
      alSourceQueueBuffers(mSource, 1, &buffer);
      ++mQueued;
   }
   return !mCancelled && mQueued > 0 && alGetError() == AL_NO_ERROR;
}

bool AudioStreamSource::fillBuffer(uint32_t buffer)
{
   const PcmFormat format = mDecoder->getFormat(); // a successor may replace the decoder
   // Rounds down to whole frames; with 32768 bytes and 6-byte frames, the capacity would be 32766.
   uint32_t capacity = BufferBytes - BufferBytes % format.frameBytes();
   size_t filled = 0;
   // Starts true so the first empty read may restart. It is reset after each restart, so a restart
   // that reads nothing ends the data.
   bool producedSinceStart = true;
   int restarts = 0;
   while (filled < capacity)
   {
      size_t got = mDecoder->read(std::span<uint8_t>(mScratch.get() + filled, capacity - filled));
      filled += got;
      producedSinceStart = producedSinceStart || got > 0;
      if (got > 0)
         continue;
      // A decoder error ends the stream; whatever was read is still queued.
      if (!mDecoder->getError().empty())
      {
         Con::error("Unable to stream sound file '%s': %s.", mFileName.c_str(), mDecoder->getError().c_str());
         mEndOfData = true;
         break;
      }
      // A loop whose start gives nothing would otherwise restart forever.
      if (!mDescription.isLooping || !producedSinceStart || ++restarts > kMaxRestartsPerBuffer || !startOver())
      {
         mEndOfData = true;
         break;
      }
      producedSinceStart = false;
      if (mCancelled)
         return false;
      // A successor in a new format stops this fill. The partial buffer is still queued, and
      // updateBuffers switches decoders once the queue drains.
      if (mPending)
      {
         // The device queues one format per source: play out what is queued.
         mEndOfData = true;
         break;
      }
   }
   // An empty fill reports false so the caller does not queue an empty buffer.
   if (filled == 0)
      return false;
   alBufferData(buffer, AudioInternal::alFormatOf(format), mScratch.get(), static_cast<ALsizei>(filled),
                static_cast<ALsizei>(format.sampleRate));
   return alGetError() == AL_NO_ERROR;
}

bool AudioStreamSource::startOver()
{
   Audio::NextStream next;
   // Only subclasses that ask consult the hook. If the hook declines or the successor fails to
   // open, the current decoder rewinds instead.
   if (asksForSuccessor() && AudioInternal::nextStreamOf(mProfileName, next))
   {
      std::unique_ptr<PcmDecoder> decoder;
      if (openDecoder(decoder, next.fileName, next.startOrder))
      {
         mProfileName = next.profileName;
         mFileName = next.fileName;
         // A same-format successor replaces the decoder at once, so the current buffer keeps
         // filling without a gap.
         if (decoder->getFormat() == mDecoder->getFormat())
            mDecoder = std::move(decoder);
         else
            mPending = std::move(decoder);
         return true;
      }
   }
   return mDecoder->rewind();
}

bool AudioStreamSource::updateBuffers()
{
   if (!mInitialised || mFinished || mCancelled)
      return false;
   alGetError();
   ALint processed = 0;
   alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
   // Each played buffer is unqueued and refilled. A buffer that cannot be refilled is dropped, so
   // mQueued shrinks as the data ends.
   for (ALint i = 0; i < processed; ++i)
   {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(mSource, 1, &buffer);
      if (alGetError() != AL_NO_ERROR)
         break;
      --mQueued;
      if (!mEndOfData && fillBuffer(buffer) && !mCancelled)
      {
         alSourceQueueBuffers(mSource, 1, &buffer);
         ++mQueued;
      }
   }
   if (mCancelled)
      return false;
   // Once the queue is empty, a pending successor becomes the decoder and the buffers are queued
   // and played again.
   if (mQueued <= 0 && mPending)
   {
      mDecoder = std::move(mPending);
      if (queueAll())
      {
         alSourcePlay(mSource);
         return true;
      }
   }
   // Nothing queued and nothing pending ends the stream, and every later call returns false.
   if (mQueued <= 0)
   {
      mFinished = true;
      return false;
   }
   ALint state = 0;
   alGetSourcei(mSource, AL_SOURCE_STATE, &state);
   if (state == AL_STOPPED)
      alSourcePlay(mSource); // ran dry while the game was busy
   return true;
}

void AudioStreamSource::freeStream()
{
   if (mSource)
   {
      alSourceStop(mSource);
      alSourcei(mSource, AL_BUFFER, 0);
   }
   // The names were generated together, so a non-zero first name means all of them are live.
   if (mBuffers[0])
      alDeleteBuffers(NumBuffers, mBuffers.data());
   mBuffers.fill(0);
   mDecoder.reset();
   mPending.reset();
   mScratch.reset();
   mQueued = 0;
   // mCancelled is not reset, so a cancelled stream stays cancelled.
   mEndOfData = false;
   mInitialised = false;
}
