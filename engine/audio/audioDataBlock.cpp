#include "audio/audioDataBlock.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simManager.h"

IMPLEMENT_CO_DATABLOCK_V1(AudioDescription);
IMPLEMENT_CO_DATABLOCK_V1(AudioProfile);
IMPLEMENT_CO_DATABLOCK_V1(AudioEnvironment);
IMPLEMENT_CO_DATABLOCK_V1(AudioSampleEnvironment);

namespace
{
float clampUnit(float value)
{
   return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

bool isDataBlockId(const SimObject* object)
{
   return object->getId() >= SimDataBlock::kFirstDataBlockId && object->getId() <= SimDataBlock::kLastDataBlockId;
}

// The four pointer types: a data block by name, of the field's class.
template <class T>
const char* getBlockPointer(void* data, const EnumTable*, uint32_t)
{
   T* block = static_cast<SimObjectPtr<T>*>(data)->get();
   return block && block->getName() ? block->getName() : "";
}

template <class T>
void setBlockPointer(void* data, int argc, const char** argv, const EnumTable*, uint32_t)
{
   auto* field = static_cast<SimObjectPtr<T>*>(data);
   if (argc != 1)
   {
      Con::print("Cannot set multiple args to a single pointer.");
      return;
   }
   T* block = Sim::lookupObject<T>(argv[0]);
   if (!block && argv[0][0])
      Con::print("Object '%s' is not a member of the '%s' data block class", argv[0],
                 T::getStaticClassRep()->className);
   *field = block;
}
} // namespace

// ---- AudioDescription ------------------------------------------------------------------

bool AudioDescription::onAdd()
{
   if (!Parent::onAdd())
      return false;
   clampFields();
   return true;
}

void AudioDescription::clampFields()
{
   Audio::Description& d = mDescription;
   d.volume = clampUnit(d.volume);
   if (d.loopCount < 0)
      d.loopCount = -1;
   int32_t longest = std::max(d.minLoopGap, d.maxLoopGap);
   int32_t shortest = std::min(d.minLoopGap, d.maxLoopGap);
   d.maxLoopGap = longest;
   d.minLoopGap = shortest < 1 ? 0 : shortest;
   if (d.is3D)
   {
      if (!(d.referenceDistance >= 0.0f))
         d.referenceDistance = 0.0f;
      if (!(d.maxDistance > d.referenceDistance))
         d.maxDistance = d.referenceDistance + 0.01f;
      d.coneInsideAngle = std::clamp(d.coneInsideAngle, 0, 360);
      if (d.coneInsideAngle < 1)
         d.coneInsideAngle = 0;
      d.coneOutsideAngle = std::clamp(d.coneOutsideAngle, d.coneInsideAngle, 360);
      d.coneOutsideVolume = clampUnit(d.coneOutsideVolume);
      d.coneVector.normalize();
      d.environmentLevel = clampUnit(d.environmentLevel);
   }
   // Channels index the 32 channel volumes: anything outside is channel 0.
   if (d.type < 0 || d.type >= Audio::NumChannels)
      d.type = 0;
}

// ---- AudioProfile ------------------------------------------------------------------------

bool AudioProfile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Scripts answer a profile's callbacks in a namespace of its name.
   linkScriptNamespaces(nullptr, nullptr);
   AudioDescription* description = mDescriptionObject.get();
   if (isDataBlockId(this) && description && !isDataBlockId(description))
   {
      Con::error("AudioProfile: data dataBlock not networkable (use datablock to create).");
      return false;
   }
   return true;
}

bool AudioProfile::preload(bool server, std::string& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   if (mPreload && mFilename && mFilename[0] && Audio::isInitialised())
      Audio::preloadBuffer(mFilename);
   return true;
}

void AudioProfile::classConsoleInit()
{
   Con::registerConsoleType("AudioDescriptionPtr", TypeAudioDescriptionPtr, sizeof(SimObjectPtr<AudioDescription>),
                            getBlockPointer<AudioDescription>, setBlockPointer<AudioDescription>);
   Con::registerConsoleType("AudioProfilePtr", TypeAudioProfilePtr, sizeof(SimObjectPtr<AudioProfile>),
                            getBlockPointer<AudioProfile>, setBlockPointer<AudioProfile>);
   Con::registerConsoleType("AudioEnvironmentPtr", TypeAudioEnvironmentPtr, sizeof(SimObjectPtr<AudioEnvironment>),
                            getBlockPointer<AudioEnvironment>, setBlockPointer<AudioEnvironment>);
   Con::registerConsoleType("AudioSampleEnvironmentPtr", TypeAudioSampleEnvironmentPtr,
                            sizeof(SimObjectPtr<AudioSampleEnvironment>), getBlockPointer<AudioSampleEnvironment>,
                            setBlockPointer<AudioSampleEnvironment>);
}

// ---- fields ------------------------------------------------------------------------------

void AudioDescription::declareFields()
{
   Parent::declareFields();
   declareField("volume", TypeF32, Offset(mDescription.volume, AudioDescription));
   declareField("isLooping", TypeBool, Offset(mDescription.isLooping, AudioDescription));
   declareField("isStreaming", TypeBool, Offset(mDescription.isStreaming, AudioDescription));
   declareField("is3D", TypeBool, Offset(mDescription.is3D, AudioDescription));
   declareField("referenceDistance", TypeF32, Offset(mDescription.referenceDistance, AudioDescription));
   declareField("maxDistance", TypeF32, Offset(mDescription.maxDistance, AudioDescription));
   declareField("coneInsideAngle", TypeS32, Offset(mDescription.coneInsideAngle, AudioDescription));
   declareField("coneOutsideAngle", TypeS32, Offset(mDescription.coneOutsideAngle, AudioDescription));
   declareField("coneOutsideVolume", TypeF32, Offset(mDescription.coneOutsideVolume, AudioDescription));
   declareField("coneVector", TypePoint3F, Offset(mDescription.coneVector, AudioDescription));
   declareField("environmentLevel", TypeF32, Offset(mDescription.environmentLevel, AudioDescription));
   declareField("loopCount", TypeS32, Offset(mDescription.loopCount, AudioDescription));
   declareField("minLoopGap", TypeS32, Offset(mDescription.minLoopGap, AudioDescription));
   declareField("maxLoopGap", TypeS32, Offset(mDescription.maxLoopGap, AudioDescription));
   declareField("type", TypeS32, Offset(mDescription.type, AudioDescription));
}

void AudioProfile::declareFields()
{
   Parent::declareFields();
   declareField("filename", TypeFilename, Offset(mFilename, AudioProfile));
   declareField("description", TypeAudioDescriptionPtr, Offset(mDescriptionObject, AudioProfile));
   declareField("environment", TypeAudioSampleEnvironmentPtr, Offset(mSampleEnvironment, AudioProfile));
   declareField("preload", TypeBool, Offset(mPreload, AudioProfile));
   declareField("startPattern", TypeS32, Offset(mStartPattern, AudioProfile));
}

void AudioEnvironment::declareFields()
{
   Parent::declareFields();
   declareField("useRoom", TypeBool, Offset(mUseRoom, AudioEnvironment));
   declareField("room", TypeS32, Offset(mRoom, AudioEnvironment));
   declareField("roomHF", TypeS32, Offset(mRoomHF, AudioEnvironment));
   declareField("reflections", TypeS32, Offset(mReflections, AudioEnvironment));
   declareField("reverb", TypeS32, Offset(mReverb, AudioEnvironment));
   declareField("roomRolloffFactor", TypeF32, Offset(mRoomRolloffFactor, AudioEnvironment));
   declareField("decayTime", TypeF32, Offset(mDecayTime, AudioEnvironment));
   declareField("decayHFRatio", TypeF32, Offset(mDecayHFRatio, AudioEnvironment));
   declareField("reflectionsDelay", TypeF32, Offset(mReflectionsDelay, AudioEnvironment));
   declareField("reverbDelay", TypeF32, Offset(mReverbDelay, AudioEnvironment));
   declareField("roomVolume", TypeS32, Offset(mRoomVolume, AudioEnvironment));
   declareField("effectVolume", TypeF32, Offset(mEffectVolume, AudioEnvironment));
   declareField("damping", TypeF32, Offset(mDamping, AudioEnvironment));
   declareField("environmentSize", TypeF32, Offset(mEnvironmentSize, AudioEnvironment));
   declareField("environmentDiffusion", TypeF32, Offset(mEnvironmentDiffusion, AudioEnvironment));
   declareField("airAbsorption", TypeF32, Offset(mAirAbsorption, AudioEnvironment));
   declareField("flags", TypeS32, Offset(mFlags, AudioEnvironment));
}

void AudioSampleEnvironment::declareFields()
{
   Parent::declareFields();
   declareField("direct", TypeS32, Offset(mDirect, AudioSampleEnvironment));
   declareField("directHF", TypeS32, Offset(mDirectHF, AudioSampleEnvironment));
   declareField("room", TypeS32, Offset(mRoom, AudioSampleEnvironment));
   declareField("obstruction", TypeF32, Offset(mObstruction, AudioSampleEnvironment));
   declareField("obstructionLFRatio", TypeF32, Offset(mObstructionLFRatio, AudioSampleEnvironment));
   declareField("occlusion", TypeF32, Offset(mOcclusion, AudioSampleEnvironment));
   declareField("occlusionLFRatio", TypeF32, Offset(mOcclusionLFRatio, AudioSampleEnvironment));
   declareField("occlusionRoomRatio", TypeF32, Offset(mOcclusionRoomRatio, AudioSampleEnvironment));
   declareField("roomRolloff", TypeF32, Offset(mRoomRolloff, AudioSampleEnvironment));
   declareField("airAbsorption", TypeF32, Offset(mAirAbsorption, AudioSampleEnvironment));
   declareField("outsideVolumeHF", TypeS32, Offset(mOutsideVolumeHF, AudioSampleEnvironment));
   declareField("flags", TypeS32, Offset(mFlags, AudioSampleEnvironment));
}
