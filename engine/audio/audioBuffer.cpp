/*
 * Decodes a WAV or Ogg Vorbis file whole into one OpenAL buffer and keeps it as a resource-manager
 * instance. find registers the instance under the entry's full path, trying ".ogg" when a ".wav"
 * is missing, and returns a handle without decoding anything. getALBuffer decodes on first call
 * and caches the buffer name. unload and unloadAll release device buffers, so the next getALBuffer
 * decodes again. mLoaded is set before decoding, so a failing file is reported once and then
 * yields 0 until unload clears it.
 */
#include "audio/audioBuffer.h"

#include <AL/al.h>

#include <vector>

#include "audio/audioInternal.h"
#include "console/console.h"
#include "core/resManager.h"

AudioBuffer::~AudioBuffer()
{
   // Destruction releases the device buffer through the same path as an explicit unload.
   unload();
}

void AudioBuffer::unload()
{
   // Deletion is skipped when the name is no longer a live buffer on the device.
   if (mBuffer && alIsBuffer(mBuffer))
      alDeleteBuffers(1, &mBuffer);
   // Clearing both fields makes the next getALBuffer decode the file again.
   mBuffer = 0;
   mLoaded = false;
}

uint32_t AudioBuffer::getALBuffer()
{
   // Once an attempt has been made this returns the cached name, which is 0 if that attempt
   // failed.
   if (mLoaded)
      return mBuffer;
   ResourceManager* manager = ResourceManager::get();
   // Nothing is attempted and mLoaded stays false, so a later call retries once the manager and
   // device exist.
   if (!manager || !Audio::isInitialised())
      return 0;
   mLoaded = true;

   std::string error;
   SoundKind kind = soundKindOf(mFileName);
   std::unique_ptr<PcmDecoder> decoder;
   std::vector<uint8_t> samples;
   // Every other kind gets an error here and never reaches a decoder.
   if (kind != SoundKind::Wav && kind != SoundKind::Vorbis)
      error = "only WAV and Ogg Vorbis sounds load whole";
   else
      decoder = openPcmDecoder(kind, openSoundStream(*manager, mFileName, error), error);
   // A null decoder covers both the rejected kind and a failed open; error holds the reason in
   // either case.
   if (!decoder || !decodeWhole(*decoder, samples, error))
   {
      Con::error("Unable to load sound file '%s': %s.", mFileName, error.c_str());
      return 0;
   }

   // Clears any stale error so the check after alGenBuffers sees only its own result.
   alGetError();
   ALuint buffer = 0;
   alGenBuffers(1, &buffer);
   if (alGetError() != AL_NO_ERROR)
      return 0;
   const PcmFormat& format = decoder->getFormat();
   alBufferData(buffer, AudioInternal::alFormatOf(format), samples.data(), static_cast<ALsizei>(samples.size()),
                static_cast<ALsizei>(format.sampleRate));
   if (alGetError() != AL_NO_ERROR)
   {
      // The generated name is deleted so nothing leaks; mBuffer stays 0, so later calls return 0.
      alDeleteBuffers(1, &buffer);
      Con::error("Unable to load sound file '%s': the device refused its samples.", mFileName);
      return 0;
   }
   // mBuffer is set only after the device has accepted the samples.
   mBuffer = buffer;
   return mBuffer;
}

ResourceHandle<AudioBuffer> AudioBuffer::find(std::string_view fileName)
{
   ResourceManager* manager = ResourceManager::get();
   // An empty name returns an empty handle without touching the manager.
   if (!manager || fileName.empty())
      return {};
   ResourceEntry* entry = manager->findEntry(fileName);
   std::string fallback;
   if (!entry && soundKindOf(fileName) == SoundKind::Wav)
   {
      // Drops the last four characters, so "sfx/shot.wav" is retried as "sfx/shot.ogg".
      fallback = std::string(fileName.substr(0, fileName.size() - 4)) + ".ogg";
      entry = manager->findEntry(fallback);
   }
   if (!entry)
      return {};
   // The full path is the resource key, so a ".wav" request served by the ".ogg" file shares that
   // file's instance.
   std::string path = entry->getFullPath();
   if (!entry->instance)
      manager->addResource(path, std::make_unique<AudioBuffer>(intern(path)), false);
   ResourceHandle<AudioBuffer> handle(manager, path);
   if (!handle)
      return {};
   return handle;
}

void AudioBuffer::unloadAll()
{
   ResourceManager* manager = ResourceManager::get();
   if (!manager)
      return;
   // Walks every entry matching "*" and unloads those holding an AudioBuffer; the entries stay
   // registered.
   for (ResourceEntry* entry = manager->findMatch("*"); entry; entry = manager->findMatch("*", entry))
      if (auto* buffer = dynamic_cast<AudioBuffer*>(entry->instance.get()))
         buffer->unload();
}
