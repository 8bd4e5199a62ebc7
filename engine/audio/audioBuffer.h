#pragma once
// A sound decoded whole into one device buffer: a resource of the resource
// manager, registered by the audio system and decoded on first use.
#include <cstdint>
#include <string>

#include "core/resourceHandle.h"
#include "core/resourceInstance.h"
#include "core/stringTable.h"

class AudioBuffer : public ResourceInstance
{
public:
   explicit AudioBuffer(InternedString fileName) : mFileName(fileName) {}
   ~AudioBuffer() override;

   /// The device buffer, decoding the file the first time; 0 when the file
   /// cannot be decoded (reported once) or no device is open.
   uint32_t getALBuffer();
   /// Frees the device buffer; the next use decodes again.
   void unload();

   InternedString getFileName() const { return mFileName; }
   bool isLoaded() const { return mLoaded; }

   /// The buffer for a game file, registered with the resource manager when
   /// first asked for. A missing ".wav" falls back to the same name ending
   /// in ".ogg". Empty when the file is unknown.
   static ResourceHandle<AudioBuffer> find(std::string_view fileName);
   /// Frees the device buffers of every cached sound; the driver calls it
   /// before it closes.
   static void unloadAll();

private:
   InternedString mFileName;
   bool mLoaded = false;
   uint32_t mBuffer = 0;
};
