#pragma once
// The data blocks scripts describe sounds with: how a sound plays
// (AudioDescription), a file with its description (AudioProfile), and the
// two environment blocks, which are stored and not applied to playback.
#include <string>

#include "audio/audio.h"
#include "console/consoleBinding.h"
#include "console/simDataBlock.h"
#include "console/simObjectPtr.h"

class AudioDescription : public SimDataBlock
{
   DECLARE_CONOBJECT(AudioDescription, SimDataBlock);

   static void declareFields();
   bool onAdd() override;
   /// Brings every field into its range (also run on registration).
   void clampFields();

   Audio::Description mDescription;
};

class AudioSampleEnvironment : public SimDataBlock
{
   DECLARE_CONOBJECT(AudioSampleEnvironment, SimDataBlock);

   static void declareFields();

   int32_t mDirect = 0;
   int32_t mDirectHF = 0;
   int32_t mRoom = 0;
   float mObstruction = 0.0f;
   float mObstructionLFRatio = 0.0f;
   float mOcclusion = 0.0f;
   float mOcclusionLFRatio = 0.0f;
   float mOcclusionRoomRatio = 0.0f;
   float mRoomRolloff = 0.0f;
   float mAirAbsorption = 0.0f;
   int32_t mOutsideVolumeHF = 0;
   int32_t mFlags = 0;
};

class AudioEnvironment : public SimDataBlock
{
   DECLARE_CONOBJECT(AudioEnvironment, SimDataBlock);

   static void declareFields();

   bool mUseRoom = true;
   int32_t mRoom = 0;
   int32_t mRoomHF = 0;
   int32_t mReflections = 0;
   int32_t mReverb = 0;
   float mRoomRolloffFactor = 0.1f;
   float mDecayTime = 0.1f;
   float mDecayHFRatio = 0.1f;
   float mReflectionsDelay = 0.0f;
   float mReverbDelay = 0.0f;
   int32_t mRoomVolume = 0;
   float mEffectVolume = 0.0f;
   float mDamping = 0.0f;
   float mEnvironmentSize = 10.0f;
   float mEnvironmentDiffusion = 1.0f;
   float mAirAbsorption = 0.0f;
   int32_t mFlags = 0;
};

class AudioProfile : public SimDataBlock
{
   DECLARE_CONOBJECT(AudioProfile, SimDataBlock);

   static void declareFields();
   static void classConsoleInit();
   bool onAdd() override;
   bool preload(bool server, std::string& errorText) override;

   InternedString mFilename = nullptr;
   SimObjectPtr<AudioDescription> mDescriptionObject;
   SimObjectPtr<AudioSampleEnvironment> mSampleEnvironment;
   bool mPreload = false;
   int32_t mStartPattern = 0;

   /// A new sound of this profile's file and description, not yet playing;
   /// 0 without either, without a device or when refused.
   Audio::Handle createSource(const Audio::Transform* transform) const;
   /// Creates a sound and starts it (what the GUI's sounds and alxPlay do);
   /// 0 when it cannot play.
   Audio::Handle play(const Audio::Transform* transform = nullptr) const;
};

// Storage of the data block pointer types, for checked field declarations.
template <>
struct Con::ConsoleTypeTraits<TypeAudioDescriptionPtr> : Con::ExactStorage<SimObjectPtr<AudioDescription>>
{
};
template <>
struct Con::ConsoleTypeTraits<TypeAudioProfilePtr> : Con::ExactStorage<SimObjectPtr<AudioProfile>>
{
};
template <>
struct Con::ConsoleTypeTraits<TypeAudioEnvironmentPtr> : Con::ExactStorage<SimObjectPtr<AudioEnvironment>>
{
};
template <>
struct Con::ConsoleTypeTraits<TypeAudioSampleEnvironmentPtr>
   : Con::ExactStorage<SimObjectPtr<AudioSampleEnvironment>>
{
};
