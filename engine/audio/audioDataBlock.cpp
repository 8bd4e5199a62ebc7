/*
 * Implements the audio data blocks' registration checks, their script fields, and four console
 * types that store a data block reference by name. AudioDescription::onAdd clamps its playback
 * settings into range. AudioProfile::onAdd links the profile's script namespace and rejects a
 * networked profile whose description is not a data block. preload can decode the profile's file
 * ahead of play. createSource and play hand the description and file name to the Audio layer.
 */
#include "audio/audioDataBlock.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simManager.h"
#include "console/consoleBinding.h"

// Registers each of the four classes as a console data block class.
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

// True when the id lies in the reserved data block id range, inclusive at both ends.
bool isDataBlockId(const SimObject* object)
{
   return object->getId() >= SimDataBlock::kFirstDataBlockId && object->getId() <= SimDataBlock::kLastDataBlockId;
}

// The four pointer types: a data block by name, of the field's class.
template <class T>
const char* getBlockPointer(void* data, const EnumTable*, uint32_t)
{
   T* block = static_cast<SimObjectPtr<T>*>(data)->get();
   // Gives an empty string for a null pointer or an unnamed block, so scripts never read null
   // text.
   return block && block->getName() ? block->getName() : "";
}

template <class T>
void setBlockPointer(void* data, int argc, const char** argv, const EnumTable*, uint32_t)
{
   auto* field = static_cast<SimObjectPtr<T>*>(data);
   // More than one argument leaves the field unchanged.
   if (argc != 1)
   {
      Con::print("Cannot set multiple args to a single pointer.");
      return;
   }
   T* block = Sim::lookupObject<T>(argv[0]);
   // An empty argument clears the field silently; a non-empty name that fails the lookup is
   // reported and the field is still set to null.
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
   // Clamping runs only after the parent accepted the block.
   clampFields();
   return true;
}

void AudioDescription::clampFields()
{
   Audio::Description& d = mDescription;
   d.volume = clampUnit(d.volume);
   // Any negative loop count is collapsed to -1; for example, -5 becomes -1.
   if (d.loopCount < 0)
      d.loopCount = -1;
   // Swapped gaps are reordered, so min 500 and max 100 become min 100 and max 500. A resulting
   // minimum below 1 is then set to 0.
   int32_t longest = std::max(d.minLoopGap, d.maxLoopGap);
   int32_t shortest = std::min(d.minLoopGap, d.maxLoopGap);
   d.maxLoopGap = longest;
   d.minLoopGap = shortest < 1 ? 0 : shortest;
   // The distance and cone fields are checked only for 3D sounds; 2D descriptions keep them as
   // scripts set them.
   if (d.is3D)
   {
      // The negated comparison also catches NaN, not only negative values.
      if (!(d.referenceDistance >= 0.0f))
         d.referenceDistance = 0.0f;
      // maxDistance must exceed referenceDistance; a reference of 5 with a maximum of 2 or NaN
      // gives a maximum of 5.01.
      if (!(d.maxDistance > d.referenceDistance))
         d.maxDistance = d.referenceDistance + 0.01f;
      d.coneInsideAngle = std::clamp(d.coneInsideAngle, 0, 360);
      if (d.coneInsideAngle < 1)
         d.coneInsideAngle = 0;
      // The outside angle is at least the inside angle: inside 400 and outside 90 both end as 360.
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

Audio::Handle AudioProfile::createSource(const Audio::Transform* transform) const
{
   AudioDescription* description = mDescriptionObject.get();
   // Missing a description or a file name returns 0 before the Audio layer is reached.
   if (!description || !mFilename)
      return 0;
   // An unnamed profile passes an empty name. The name is what the stream hooks in
   // audioFunctions.cpp use to find the profile again.
   return Audio::createSource(description->mDescription, mFilename, getName() ? getName() : "", transform);
}

Audio::Handle AudioProfile::play(const Audio::Transform* transform) const
{
   Audio::Handle handle = createSource(transform);
   // Only a source that was actually created is started; 0 passes through.
   return handle ? Audio::playSource(handle) : 0;
}

bool AudioProfile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Scripts answer a profile's callbacks in a namespace of its name.
   linkScriptNamespaces(nullptr, nullptr);
   AudioDescription* description = mDescriptionObject.get();
   // A profile that is itself a networked data block must point at a description in the data block
   // id range, or registration fails.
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
   // Preloads only when the flag is set, the file name is non-empty and the device is up. Nothing
   // here checks whether preloading succeeded, so preload still returns true.
   if (mPreload && mFilename && mFilename[0] && Audio::isInitialised())
      Audio::preloadBuffer(mFilename);
   return true;
}

void AudioProfile::classConsoleInit()
{
   // Each registration pairs the storage size of SimObjectPtr<T> with the getter and setter for T,
   // so a field of one pointer type accepts only blocks of that class.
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
   // These fields write straight into mDescription; out-of-range values are corrected only when
   // clampFields runs.
   CONSOLE_FIELD("volume", TypeF32, mDescription.volume);
   CONSOLE_FIELD("isLooping", TypeBool, mDescription.isLooping);
   CONSOLE_FIELD("isStreaming", TypeBool, mDescription.isStreaming);
   CONSOLE_FIELD("is3D", TypeBool, mDescription.is3D);
   CONSOLE_FIELD("referenceDistance", TypeF32, mDescription.referenceDistance);
   CONSOLE_FIELD("maxDistance", TypeF32, mDescription.maxDistance);
   CONSOLE_FIELD("coneInsideAngle", TypeS32, mDescription.coneInsideAngle);
   CONSOLE_FIELD("coneOutsideAngle", TypeS32, mDescription.coneOutsideAngle);
   CONSOLE_FIELD("coneOutsideVolume", TypeF32, mDescription.coneOutsideVolume);
   CONSOLE_FIELD("coneVector", TypePoint3F, mDescription.coneVector);
   CONSOLE_FIELD("environmentLevel", TypeF32, mDescription.environmentLevel);
   CONSOLE_FIELD("loopCount", TypeS32, mDescription.loopCount);
   CONSOLE_FIELD("minLoopGap", TypeS32, mDescription.minLoopGap);
   CONSOLE_FIELD("maxLoopGap", TypeS32, mDescription.maxLoopGap);
   CONSOLE_FIELD("type", TypeS32, mDescription.type);
}

void AudioProfile::declareFields()
{
   Parent::declareFields();
   // The file name is what createSource, preload and the stream hooks pass on.
   CONSOLE_FIELD("filename", TypeFilename, mFilename);
   CONSOLE_FIELD("description", TypeAudioDescriptionPtr, mDescriptionObject);
   CONSOLE_FIELD("environment", TypeAudioSampleEnvironmentPtr, mSampleEnvironment);
   CONSOLE_FIELD("preload", TypeBool, mPreload);
   // The stream start-order hook returns this value for a profile, and initStream uses it to open
   // module files.
   CONSOLE_FIELD("startPattern", TypeS32, mStartPattern);
}

void AudioEnvironment::declareFields()
{
   Parent::declareFields();
   // No clamping is applied to environment fields; values are kept exactly as scripts set them.
   CONSOLE_FIELD("useRoom", TypeBool, mUseRoom);
   CONSOLE_FIELD("room", TypeS32, mRoom);
   CONSOLE_FIELD("roomHF", TypeS32, mRoomHF);
   CONSOLE_FIELD("reflections", TypeS32, mReflections);
   CONSOLE_FIELD("reverb", TypeS32, mReverb);
   CONSOLE_FIELD("roomRolloffFactor", TypeF32, mRoomRolloffFactor);
   CONSOLE_FIELD("decayTime", TypeF32, mDecayTime);
   CONSOLE_FIELD("decayHFRatio", TypeF32, mDecayHFRatio);
   CONSOLE_FIELD("reflectionsDelay", TypeF32, mReflectionsDelay);
   CONSOLE_FIELD("reverbDelay", TypeF32, mReverbDelay);
   CONSOLE_FIELD("roomVolume", TypeS32, mRoomVolume);
   CONSOLE_FIELD("effectVolume", TypeF32, mEffectVolume);
   CONSOLE_FIELD("damping", TypeF32, mDamping);
   CONSOLE_FIELD("environmentSize", TypeF32, mEnvironmentSize);
   CONSOLE_FIELD("environmentDiffusion", TypeF32, mEnvironmentDiffusion);
   CONSOLE_FIELD("airAbsorption", TypeF32, mAirAbsorption);
   CONSOLE_FIELD("flags", TypeS32, mFlags);
}

void AudioSampleEnvironment::declareFields()
{
   Parent::declareFields();
   // Like AudioEnvironment, these fields are stored as set, with no range checks.
   CONSOLE_FIELD("direct", TypeS32, mDirect);
   CONSOLE_FIELD("directHF", TypeS32, mDirectHF);
   CONSOLE_FIELD("room", TypeS32, mRoom);
   CONSOLE_FIELD("obstruction", TypeF32, mObstruction);
   CONSOLE_FIELD("obstructionLFRatio", TypeF32, mObstructionLFRatio);
   CONSOLE_FIELD("occlusion", TypeF32, mOcclusion);
   CONSOLE_FIELD("occlusionLFRatio", TypeF32, mOcclusionLFRatio);
   CONSOLE_FIELD("occlusionRoomRatio", TypeF32, mOcclusionRoomRatio);
   CONSOLE_FIELD("roomRolloff", TypeF32, mRoomRolloff);
   CONSOLE_FIELD("airAbsorption", TypeF32, mAirAbsorption);
   CONSOLE_FIELD("outsideVolumeHF", TypeS32, mOutsideVolumeHF);
   CONSOLE_FIELD("flags", TypeS32, mFlags);
}
