// The audio system's script functions and the profile callback that chains
// streamed music. Everything here goes through audio.h.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <strings.h>

#include "audio/audio.h"
#include "audio/audioDataBlock.h"
#include "console/console.h"
#include "console/simManager.h"
#include "console/consoleBinding.h"
#include "core/strConvert.h"

namespace
{
struct EnumName
{
   const char* name;
   int32_t value;
};

constexpr EnumName kSourceFloats[] = {
   {"AL_GAIN", Audio::ParamGain},
   {"AL_GAIN_LINEAR", Audio::ParamGainLinear},
   {"AL_PITCH", Audio::ParamPitch},
   {"AL_REFERENCE_DISTANCE", Audio::ParamReferenceDistance},
   {"AL_MAX_DISTANCE", Audio::ParamMaxDistance},
   {"AL_CONE_OUTER_GAIN", Audio::ParamConeOuterGain},
};
constexpr EnumName kSourceVectors[] = {
   {"AL_POSITION", Audio::ParamPosition},
   {"AL_DIRECTION", Audio::ParamDirection},
   {"AL_VELOCITY", Audio::ParamVelocity},
};
constexpr EnumName kSourceInts[] = {
   {"AL_CONE_INNER_ANGLE", Audio::ParamConeInnerAngle},
   {"AL_CONE_OUTER_ANGLE", Audio::ParamConeOuterAngle},
   {"AL_LOOPING", Audio::ParamLooping},
};
constexpr EnumName kListenerFloats[] = {
   {"AL_GAIN", Audio::ParamGain},
   {"AL_GAIN_LINEAR", Audio::ParamGainLinear},
};
constexpr EnumName kListenerVectors[] = {
   {"AL_POSITION", Audio::ParamPosition},
   {"AL_VELOCITY", Audio::ParamVelocity},
   {"AL_ORIENTATION", Audio::ParamOrientation},
};
constexpr EnumName kContextStrings[] = {
   {"AL_VENDOR", Audio::ParamVendor},
   {"AL_VERSION", Audio::ParamVersion},
   {"AL_RENDERER", Audio::ParamRenderer},
   {"AL_EXTENSIONS", Audio::ParamExtensions},
};

template <size_t N>
std::optional<int32_t> lookupEnum(const EnumName (&table)[N], const char* name)
{
   for (const EnumName& entry : table)
      if (strcasecmp(entry.name, name) == 0)
         return entry.value;
   return std::nullopt;
}

/// Handles travel through scripts as signed numbers (looping ones are
/// negative) and must come back bit for bit.
Audio::Handle readHandle(const char* text)
{
   return static_cast<Audio::Handle>(static_cast<uint32_t>(std::strtoll(text, nullptr, 10)));
}

int32_t toScript(Audio::Handle handle)
{
   return static_cast<int32_t>(handle);
}

float readFloat(const char* text)
{
   return static_cast<float>(StrConvert::toFloat(text));
}

/// Up to count numbers from one blank-separated text; false when fewer.
bool readFloats(const char* text, float* out, int count)
{
   int found = 0;
   const char* p = text;
   while (found < count)
   {
      while (*p == ' ' || *p == '\t')
         ++p;
      if (!*p)
         break;
      out[found++] = readFloat(p);
      while (*p && *p != ' ' && *p != '\t')
         ++p;
   }
   return found == count;
}

const char* formatVector(const Point3F& v)
{
   char* buffer = Con::returnBuffer(96);
   std::snprintf(buffer, 96, "%7.3f %7.3f %7.3f", v.x, v.y, v.z);
   return buffer;
}

Audio::Transform transformAt(float x, float y, float z)
{
   Audio::Transform t;
   t.position = {x, y, z};
   return t;
}

Audio::Handle createFromProfile(AudioProfile* profile, const Audio::Transform* transform)
{
   AudioDescription* description = profile->mDescriptionObject.get();
   if (!description || !profile->mFilename)
      return 0;
   return Audio::createSource(description->mDescription, profile->mFilename,
                              profile->getName() ? profile->getName() : "", transform);
}

/// The script's answer to a streamed profile's end: its onSoundCycleEnd may
/// name the profile to follow in $Audio::nextSreamingProfile.
bool askProfileForSuccessor(std::string_view profileName, Audio::NextStream& next)
{
   std::string name(profileName);
   Con::setVar("$Audio::nextSreamingProfile", "");
   if (AudioProfile* profile = Sim::lookupObject<AudioProfile>(name.c_str()))
      Con::callScriptMethod(profile, "onSoundCycleEnd");
   const char* nextName = Con::getVar("$Audio::nextSreamingProfile");
   AudioProfile* successor = nextName && nextName[0] ? Sim::lookupObject<AudioProfile>(nextName) : nullptr;
   if (!successor || !successor->mFilename || !successor->mFilename[0])
      return false;
   next.profileName = successor->getName() ? successor->getName() : nextName;
   next.fileName = successor->mFilename;
   next.startOrder = successor->mStartPattern;
   return true;
}

std::optional<int> profileStartOrder(std::string_view profileName)
{
   std::string name(profileName);
   AudioProfile* profile = Sim::lookupObject<AudioProfile>(name.c_str());
   if (!profile)
      return std::nullopt;
   return profile->mStartPattern;
}

void installHooks()
{
   Audio::setCycleEndHook(askProfileForSuccessor);
   Audio::setStartOrderHook(profileStartOrder);
}
} // namespace

// ---- driver --------------------------------------------------------------------------------

// OpenALInitDriver()
ConsoleFunction(OpenALInitDriver, bool, 1, 1, "")
{
   installHooks();
   return Audio::initDriver();
}

// OpenALShutdownDriver()
ConsoleFunction(OpenALShutdownDriver, void, 1, 1, "")
{
   Audio::shutdownDriver();
}

// OpenALRegisterExtensions()
ConsoleFunction(OpenALRegisterExtensions, void, 1, 1, "") {}

// alGetString(enum)
ConsoleFunction(alGetString, const char*, 2, 2, "")
{
   std::optional<int32_t> param = lookupEnum(kContextStrings, argv[1]);
   if (!param)
   {
      Con::error("alGetString: invalid enum name '%s'", argv[1]);
      return "";
   }
   return Con::textResult(Audio::getString(*param));
}

// ---- sounds --------------------------------------------------------------------------------

// alxCreateSource(profile, {x,y,z}): or (description, filename, {x,y,z})
ConsoleFunction(alxCreateSource, int32_t, 2, 6, "")
{
   if (AudioProfile* profile = Sim::lookupObject<AudioProfile>(argv[1]))
   {
      if (argc == 5)
      {
         Audio::Transform t = transformAt(readFloat(argv[2]), readFloat(argv[3]), readFloat(argv[4]));
         return toScript(createFromProfile(profile, &t));
      }
      return toScript(createFromProfile(profile, nullptr));
   }
   if (AudioDescription* description = Sim::lookupObject<AudioDescription>(argv[1]))
   {
      if (argc < 3)
         return 0;
      if (argc == 6)
      {
         Audio::Transform t = transformAt(readFloat(argv[3]), readFloat(argv[4]), readFloat(argv[5]));
         return toScript(Audio::createSource(description->mDescription, argv[2], "", &t));
      }
      return toScript(Audio::createSource(description->mDescription, argv[2], "", nullptr));
   }
   Con::error("Unable to locate audio profile/description '%s'", argv[1]);
   return 0;
}

// alxPlay(handle): or (profile, {x y z})
ConsoleFunction(alxPlay, int32_t, 2, 5, "")
{
   if (argc == 2)
      if (Audio::Handle handle = readHandle(argv[1]))
         return toScript(Audio::playSource(handle));
   AudioProfile* profile = Sim::lookupObject<AudioProfile>(argv[1]);
   if (!profile)
   {
      Con::error("Unable to locate audio profile '%s'", argv[1]);
      return 0;
   }
   Audio::Transform t;
   if (argc == 3)
   {
      float p[3] = {0, 0, 0};
      readFloats(argv[2], p, 3);
      t.position = {p[0], p[1], p[2]};
   }
   else if (argc == 5)
      t.position = {readFloat(argv[2]), readFloat(argv[3]), readFloat(argv[4])};
   Audio::Handle handle = createFromProfile(profile, &t);
   return handle ? toScript(Audio::playSource(handle)) : 0;
}

// alxStop(handle)
ConsoleFunction(alxStop, void, 2, 2, "")
{
   if (Audio::Handle handle = readHandle(argv[1]))
      Audio::stopSource(handle);
}

ConsoleFunction(alxStopAll, void, 1, 1, "")
{
   Audio::stopAll();
}

// alxIsPlaying(handle)
ConsoleFunction(alxIsPlaying, bool, 2, 5, "")
{
   return Audio::isPlaying(readHandle(argv[1]));
}

// ---- source parameters ---------------------------------------------------------------------

// alxSourcef(handle, enum, value)
ConsoleFunction(alxSourcef, void, 4, 4, "")
{
   std::optional<int32_t> param = lookupEnum(kSourceFloats, argv[2]);
   if (!param)
   {
      Con::error("cAudio_alxSourcef: invalid enum name '%s'", argv[2]);
      return;
   }
   Audio::setSourcef(readHandle(argv[1]), *param, readFloat(argv[3]));
}

// alxSource3f(handle, enum, "x y z"): or (handle, enum, x, y, z)
ConsoleFunction(alxSource3f, void, 3, 6, "")
{
   std::optional<int32_t> param = lookupEnum(kSourceVectors, argv[2]);
   if (!param)
   {
      Con::error("cAudio_alxSource3f: invalid enum name '%s'", argv[2]);
      return;
   }
   float v[3];
   if (argc == 4 ? !readFloats(argv[3], v, 3) : argc != 6)
   {
      Con::error("cAudio_alxSource3f: wrong number of args");
      return;
   }
   if (argc == 6)
      for (int i = 0; i < 3; ++i)
         v[i] = readFloat(argv[3 + i]);
   Audio::setSource3f(readHandle(argv[1]), *param, Point3F(v[0], v[1], v[2]));
}

// alxSourcei(handle, enum, value)
ConsoleFunction(alxSourcei, void, 4, 4, "")
{
   std::optional<int32_t> param = lookupEnum(kSourceInts, argv[2]);
   if (!param)
   {
      Con::error("cAudio_alxSourcei: invalid enum name '%s'", argv[2]);
      return;
   }
   Audio::setSourcei(readHandle(argv[1]), *param, StrConvert::toInt(argv[3]));
}

// alxGetSourcef(handle, enum)
ConsoleFunction(alxGetSourcef, double, 3, 3, "")
{
   std::optional<int32_t> param = lookupEnum(kSourceFloats, argv[2]);
   if (!param)
   {
      Con::error("cAudio_alxGetSourcef: invalid enum name '%s'", argv[2]);
      return 0.0;
   }
   float value = 0.0f;
   Audio::getSourcef(readHandle(argv[1]), *param, value);
   return value;
}

// alxGetSource3f(handle, enum)
ConsoleFunction(alxGetSource3f, const char*, 3, 3, "")
{
   std::optional<int32_t> param = lookupEnum(kSourceVectors, argv[2]);
   if (!param)
   {
      Con::error("cAudio_alxGetSource3f: invalid enum name '%s'", argv[2]);
      return "0 0 0";
   }
   Point3F value;
   Audio::getSource3f(readHandle(argv[1]), *param, value);
   return formatVector(value);
}

// alxGetSourcei(handle, enum)
ConsoleFunction(alxGetSourcei, int32_t, 3, 3, "")
{
   std::optional<int32_t> param = lookupEnum(kSourceInts, argv[2]);
   if (!param)
   {
      Con::error("cAudio_alxGetSourcei: invalid enum name '%s'", argv[2]);
      return 0;
   }
   int32_t value = 0;
   Audio::getSourcei(readHandle(argv[1]), *param, value);
   return value;
}

// ---- listener ------------------------------------------------------------------------------

// alxListenerf(enum, value)
ConsoleFunction(alxListenerf, void, 3, 3, "")
{
   std::optional<int32_t> param = lookupEnum(kListenerFloats, argv[1]);
   if (!param)
   {
      Con::error("alxListenerf: invalid enum name '%s'", argv[1]);
      return;
   }
   Audio::setListenerf(*param, readFloat(argv[2]));
}

// alListener3f(enum, "x y z"): or (enum, x, y, z)
ConsoleFunction(alListener3f, void, 3, 5, "")
{
   std::optional<int32_t> param = lookupEnum(kListenerVectors, argv[1]);
   if (!param)
   {
      Con::error("alListener3f: invalid enum name '%s'", argv[1]);
      return;
   }
   float v[6] = {0, 0, 0, 0, 0, 0};
   bool orientation = *param == Audio::ParamOrientation;
   bool ok = false;
   if (argc == 3)
      ok = readFloats(argv[2], v, orientation ? 6 : 3);
   else if (argc == 5 && !orientation)
   {
      for (int i = 0; i < 3; ++i)
         v[i] = readFloat(argv[2 + i]);
      ok = true;
   }
   if (!ok)
   {
      Con::error("alListener3f: wrong number of arguments");
      return;
   }
   Audio::setListener3f(*param, Point3F(v[0], v[1], v[2]), Point3F(v[3], v[4], v[5]));
}

// alxGetListenerf(enum)
ConsoleFunction(alxGetListenerf, double, 2, 2, "")
{
   std::optional<int32_t> param = lookupEnum(kSourceFloats, argv[1]);
   if (!param)
   {
      Con::error("alxGetListenerf: invalid enum name '%s'", argv[1]);
      return 0.0;
   }
   float value = 0.0f;
   Audio::getListenerf(*param, value);
   return value;
}

// alGetListener3f(enum)
ConsoleFunction(alGetListener3f, const char*, 2, 2, "")
{
   std::optional<int32_t> param = lookupEnum(kSourceVectors, argv[1]);
   if (!param)
   {
      Con::error("alGetListener3f: invalid enum name '%s'", argv[1]);
      return "0 0 0";
   }
   Point3F value;
   Audio::getListener3f(*param, value);
   return formatVector(value);
}

// alGetListeneri(enum)
ConsoleFunction(alGetListeneri, int32_t, 2, 2, "")
{
   std::optional<int32_t> param = lookupEnum(kSourceInts, argv[1]);
   if (!param)
   {
      Con::error("alGetListeneri: invalid enum name '%s'", argv[1]);
      return 0;
   }
   int32_t value = 0;
   Audio::getListeneri(*param, value);
   return value;
}

// ---- channels, streams, files ----------------------------------------------------------------

// alxGetChannelVolume(channel)
ConsoleFunction(alxGetChannelVolume, double, 2, 2, "")
{
   int32_t channel = StrConvert::toInt(argv[1]);
   if (channel < 0 || channel >= Audio::NumChannels)
   {
      Con::error("alxGetChannelVolume: invalid channel '%d'", channel);
      return 0.0;
   }
   return Audio::getChannelVolume(channel);
}

// alxSetChannelVolume(channel, volume)
ConsoleFunction(alxSetChannelVolume, bool, 3, 3, "")
{
   int32_t channel = StrConvert::toInt(argv[1]);
   if (channel < 0 || channel >= Audio::NumChannels)
   {
      Con::error("alxSetChannelVolume: channel '%d' out of range [0, %d]", channel, Audio::NumChannels);
      return false;
   }
   return Audio::setChannelVolume(channel, readFloat(argv[2]));
}

// alxGetStreamPosition(handle)
ConsoleFunction(alxGetStreamPosition, double, 2, 2, "")
{
   Audio::Handle handle = readHandle(argv[1]);
   return handle ? Audio::getStreamPosition(handle) : -1.0;
}

// alxGetStreamDuration(handle)
ConsoleFunction(alxGetStreamDuration, double, 2, 2, "")
{
   Audio::Handle handle = readHandle(argv[1]);
   return handle ? Audio::getStreamDuration(handle) : -1.0;
}

// alxGetWaveLen(filename)
ConsoleFunction(alxGetWaveLen, int32_t, 2, 2, "")
{
   int64_t length = Audio::getWaveLength(argv[1]);
   if (length < 0)
   {
      Con::error("alxGetWaveLen: invalid buffer");
      return 0;
   }
   return static_cast<int32_t>(std::min<int64_t>(length, INT32_MAX));
}
