#pragma once
// A streamed sound: decoded piece by piece into a ring of 16 device buffers
// of up to 32 KB queued on its source, each refilled once played. Looping
// streams start over at their end; Ogg and module streams first ask their
// profile for a successor, which lets a playlist chain itself.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "audio/audio.h"
#include "audio/pcmDecoder.h"

class AudioStreamSource
{
public:
   static constexpr int NumBuffers = 16;
   static constexpr uint32_t BufferBytes = 32768;

   /// The kind by the file's extension; null for files no stream plays.
   static std::unique_ptr<AudioStreamSource> create(std::string_view fileName, std::string_view profileName);
   virtual ~AudioStreamSource();

   /// Opens the file, fills and queues the buffers on mSource; false (and
   /// one error naming the file) when it cannot be played.
   bool initStream();
   /// Refills played buffers and restarts a source that ran dry; false once
   /// the stream has ended and its last buffer has played.
   bool updateBuffers();
   /// Stops the source, unqueues and deletes the buffers, closes the file.
   void freeStream();
   /// Cuts the stream off from its source at once, for a stream stopped by
   /// a script its own refill called; it never touches the source again.
   void cancel();
   virtual float getElapsedTime() = 0;
   virtual float getTotalTime() = 0;

   bool isInitialised() const { return mInitialised; }
   bool isFinished() const { return mFinished; }
   /// Whether decoded sound is still queued or to come.
   bool hasData() const { return mInitialised && !(mEndOfData && mQueued == 0); }

   // Kept by the audio system, as for looping sounds.
   Audio::Handle mHandle = 0;
   uint32_t mSource = 0;
   Audio::Description mDescription;
   float mPitch = 1.0f;
   uint32_t mUserValue = 0;
   Audio::Transform mTransform;
   bool mHasTransform = false;
   float mScore = 0.0f;
   uint32_t mCullTime = 0;
   std::string mFileName;
   std::string mProfileName;

protected:
   AudioStreamSource(SoundKind kind, std::string_view fileName, std::string_view profileName);
   /// Whether the profile is asked for a successor at the end of a loop.
   virtual bool asksForSuccessor() const { return true; }
   /// The decoder's elapsed and total time.
   float decoderTime(bool total);

private:
   bool openDecoder(std::unique_ptr<PcmDecoder>& decoder, const std::string& fileName, int startOrder);
   /// Decodes the next piece into the buffer; false at the end of the data.
   bool fillBuffer(uint32_t buffer);
   /// At the end of a loop: the successor or the start again; false when the
   /// stream should end instead.
   bool startOver();
   bool queueAll();

   SoundKind mKind;
   std::unique_ptr<PcmDecoder> mDecoder;
   /// A successor in another format, waiting for the queue to drain.
   std::unique_ptr<PcmDecoder> mPending;
   std::array<uint32_t, NumBuffers> mBuffers{};
   std::unique_ptr<uint8_t[]> mScratch;
   int mQueued = 0;
   bool mEndOfData = false;
   bool mFinished = false;
   bool mInitialised = false;
   bool mCancelled = false;
};
