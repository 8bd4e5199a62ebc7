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
#include "console/consoleBinding.h"
#include "console/simManager.h"
#include "core/strConvert.h"

namespace
{
// Pairs a script-visible parameter name with the Audio parameter it selects.
struct EnumName
{
   const char* name;
   int32_t value;
};

// Each table lists the names one group of functions accepts. A name missing from the group's table
// is rejected with a console error before Audio is called.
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
// The listener accepts only the two gain names for single floats.
constexpr EnumName kListenerFloats[] = {
   {"AL_GAIN", Audio::ParamGain},
   {"AL_GAIN_LINEAR", Audio::ParamGainLinear},
};
// AL_ORIENTATION is the only six-number entry; alListener3f treats it specially.
constexpr EnumName kListenerVectors[] = {
   {"AL_POSITION", Audio::ParamPosition},
   {"AL_VELOCITY", Audio::ParamVelocity},
   {"AL_ORIENTATION", Audio::ParamOrientation},
};
// Names accepted by alGetString for device information text.
constexpr EnumName kContextStrings[] = {
   {"AL_VENDOR", Audio::ParamVendor},
   {"AL_VERSION", Audio::ParamVersion},
   {"AL_RENDERER", Audio::ParamRenderer},
   {"AL_EXTENSIONS", Audio::ParamExtensions},
};

// Linear scan with strcasecmp, so "al_gain" matches "AL_GAIN". The first match wins, and nullopt
// means the name is not in the table.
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
   // Parses as 64-bit and then keeps the low 32 bits, so "-5" and "4294967291" give the same
   // handle. Text that is not a number parses to 0, which callers treat as no sound.
   return static_cast<Audio::Handle>(static_cast<uint32_t>(std::strtoll(text, nullptr, 10)));
}

int32_t toScript(Audio::Handle handle)
{
   // A handle with its top bit set comes out negative; readHandle turns that text back into the
   // same bits.
   return static_cast<int32_t>(handle);
}

const char* formatVector(const Point3F& v)
{
   // The text goes into the console's return buffer. Each number is printed in width 7 with three
   // decimals, so (1, -2.5, 0) gives "  1.000  -2.500   0.000".
   char* buffer = Con::returnBuffer(96);
   std::snprintf(buffer, 96, "%7.3f %7.3f %7.3f", v.x, v.y, v.z);
   return buffer;
}

Audio::Transform transformAt(float x, float y, float z)
{
   // Only the position is set; every other transform field keeps its default.
   Audio::Transform t;
   t.position = {x, y, z};
   return t;
}

/// The script's answer to a streamed profile's end: its onSoundCycleEnd may
/// name the profile to follow in $Audio::nextSreamingProfile.
bool askProfileForSuccessor(std::string_view profileName, Audio::NextStream& next)
{
   std::string name(profileName);
   // Cleared first, so a name left over from an earlier cycle cannot chain again; an empty value
   // after the callback means stop.
   Con::setVar("$Audio::nextSreamingProfile", "");
   // The callback runs only when the profile exists, but the variable is read either way.
   if (AudioProfile* profile = Sim::lookupObject<AudioProfile>(name.c_str()))
      Con::callScriptMethod(profile, "onSoundCycleEnd");
   const char* nextName = Con::getVar("$Audio::nextSreamingProfile");
   AudioProfile* successor = nextName && nextName[0] ? Sim::lookupObject<AudioProfile>(nextName) : nullptr;
   // A successor with no file name ends the chain just like no successor at all.
   if (!successor || !successor->mFilename || !successor->mFilename[0])
      return false;
   // The registered name is preferred; otherwise the text the script gave is used.
   next.profileName = successor->getName() ? successor->getName() : nextName;
   next.fileName = successor->mFilename;
   next.startOrder = successor->mStartPattern;
   return true;
}

// Returns a profile's start pattern by name, or nullopt when no profile has that name.
std::optional<int> profileStartOrder(std::string_view profileName)
{
   std::string name(profileName);
   AudioProfile* profile = Sim::lookupObject<AudioProfile>(name.c_str());
   if (!profile)
      return std::nullopt;
   return profile->mStartPattern;
}

// Installs both hooks; OpenALInitDriver calls this before the driver starts, so streams opened
// after initialisation can reach the profiles.
void installHooks()
{
   Audio::setCycleEndHook(askProfileForSuccessor);
   Audio::setStartOrderHook(profileStartOrder);
}
} // namespace

// ---- driver --------------------------------------------------------------------------------

// OpenALInitDriver()
EngineFunction(OpenALInitDriver, bool, 0, 0)
{
   installHooks();
   return Audio::initDriver();
}

// OpenALShutdownDriver()
EngineFunction(OpenALShutdownDriver, void, 0, 0)
{
   Audio::shutdownDriver();
}

// OpenALRegisterExtensions()
EngineFunction(OpenALRegisterExtensions, void, 0, 0) {}

// alGetString(enum)
EngineFunction(alGetString, const char*, 1, 1)
{
   // Only the four context-string names are accepted; anything else logs and returns empty text.
   std::optional<int32_t> param = lookupEnum(kContextStrings, args.text(0));
   if (!param)
   {
      Con::error("alGetString: invalid enum name '%s'", args.text(0));
      return "";
   }
   return Con::textResult(Audio::getString(*param));
}

// ---- sounds --------------------------------------------------------------------------------

// alxCreateSource(profile, {x,y,z}): or (description, filename, {x,y,z})
EngineFunction(alxCreateSource, int32_t, 1, 5)
{
   // The first argument is tried as a profile and then as a description, so a name that matches
   // both resolves as a profile.
   if (AudioProfile* profile = Sim::lookupObject<AudioProfile>(args.text(0)))
   {
      // Exactly four arguments means a profile plus x, y and z. Two or three arguments create the
      // sound with no transform.
      if (args.count() == 4)
      {
         Audio::Transform t = transformAt(args.getFloat(1), args.getFloat(2), args.getFloat(3));
         return toScript(profile->createSource(&t));
      }
      return toScript(profile->createSource(nullptr));
   }
   if (AudioDescription* description = Sim::lookupObject<AudioDescription>(args.text(0)))
   {
      // A description alone is not enough; the second argument must name the file.
      if (args.count() < 2)
         return 0;
      // Five arguments add a position; three or four arguments ignore the extras and create
      // without a transform.
      if (args.count() == 5)
      {
         Audio::Transform t = transformAt(args.getFloat(2), args.getFloat(3), args.getFloat(4));
         // The empty profile name ties this sound to no profile, so the stream hooks find nothing
         // for it.
         return toScript(Audio::createSource(description->mDescription, args.text(1), "", &t));
      }
      return toScript(Audio::createSource(description->mDescription, args.text(1), "", nullptr));
   }
   Con::error("Unable to locate audio profile/description '%s'", args.text(0));
   return 0;
}

// alxPlay(handle): or (profile, {x y z})
EngineFunction(alxPlay, int32_t, 1, 4)
{
   // With one argument that parses to a non-zero handle, that existing source is played. "0" or
   // text that is not a number falls through and is treated as a profile name.
   if (args.count() == 1)
      if (Audio::Handle handle = readHandle(args.text(0)))
         return toScript(Audio::playSource(handle));
   AudioProfile* profile = Sim::lookupObject<AudioProfile>(args.text(0));
   if (!profile)
   {
      Con::error("Unable to locate audio profile '%s'", args.text(0));
      return 0;
   }
   // One or three arguments leave the transform at its defaults.
   Audio::Transform t;
   if (args.count() == 2)
   {
      // Starts at zeros, so entries scanFloats does not fill stay 0.
      float p[3] = {0, 0, 0};
      Con::scanFloats(args.text(1), p, 3);
      t.position = {p[0], p[1], p[2]};
   }
   else if (args.count() == 4)
      t.position = {args.getFloat(1), args.getFloat(2), args.getFloat(3)};
   return toScript(profile->play(&t));
}

// alxStop(handle)
EngineFunction(alxStop, void, 1, 1)
{
   // A zero handle is ignored, so "0" or bad text stops nothing.
   if (Audio::Handle handle = readHandle(args.text(0)))
      Audio::stopSource(handle);
}

EngineFunction(alxStopAll, void, 0, 0)
{
   Audio::stopAll();
}

// alxIsPlaying(handle)
EngineFunction(alxIsPlaying, bool, 1, 4)
{
   // Up to four arguments are accepted, but only the first is read.
   return Audio::isPlaying(readHandle(args.text(0)));
}

// ---- source parameters ---------------------------------------------------------------------

// alxSourcef(handle, enum, value)
EngineFunction(alxSourcef, void, 3, 3)
{
   std::optional<int32_t> param = lookupEnum(kSourceFloats, args.text(1));
   if (!param)
   {
      Con::error("cAudio_alxSourcef: invalid enum name '%s'", args.text(1));
      return;
   }
   // A handle text that fails to parse passes 0 to Audio.
   Audio::setSourcef(readHandle(args.text(0)), *param, args.getFloat(2));
}

// alxSource3f(handle, enum, "x y z"): or (handle, enum, x, y, z)
EngineFunction(alxSource3f, void, 2, 5)
{
   std::optional<int32_t> param = lookupEnum(kSourceVectors, args.text(1));
   if (!param)
   {
      Con::error("cAudio_alxSource3f: invalid enum name '%s'", args.text(1));
      return;
   }
   float v[3];
   // Takes either one "x y z" text or three separate numbers from index 2; on a mismatch it
   // returns false and nothing is set.
   if (!args.floatsOrArgs(2, v, 3, "cAudio_alxSource3f: wrong number of args"))
      return;
   Audio::setSource3f(readHandle(args.text(0)), *param, Point3F(v[0], v[1], v[2]));
}

// alxSourcei(handle, enum, value)
EngineFunction(alxSourcei, void, 3, 3)
{
   std::optional<int32_t> param = lookupEnum(kSourceInts, args.text(1));
   if (!param)
   {
      Con::error("cAudio_alxSourcei: invalid enum name '%s'", args.text(1));
      return;
   }
   Audio::setSourcei(readHandle(args.text(0)), *param, args.getInt(2));
}

// alxGetSourcef(handle, enum)
EngineFunction(alxGetSourcef, double, 2, 2)
{
   std::optional<int32_t> param = lookupEnum(kSourceFloats, args.text(1));
   if (!param)
   {
      Con::error("cAudio_alxGetSourcef: invalid enum name '%s'", args.text(1));
      return 0.0;
   }
   // Starts at 0, and that 0 is returned if getSourcef leaves the value unwritten.
   float value = 0.0f;
   Audio::getSourcef(readHandle(args.text(0)), *param, value);
   return value;
}

// alxGetSource3f(handle, enum)
EngineFunction(alxGetSource3f, const char*, 2, 2)
{
   std::optional<int32_t> param = lookupEnum(kSourceVectors, args.text(1));
   if (!param)
   {
      Con::error("cAudio_alxGetSource3f: invalid enum name '%s'", args.text(1));
      return "0 0 0";
   }
   Point3F value;
   Audio::getSource3f(readHandle(args.text(0)), *param, value);
   return formatVector(value);
}

// alxGetSourcei(handle, enum)
EngineFunction(alxGetSourcei, int32_t, 2, 2)
{
   std::optional<int32_t> param = lookupEnum(kSourceInts, args.text(1));
   if (!param)
   {
      Con::error("cAudio_alxGetSourcei: invalid enum name '%s'", args.text(1));
      return 0;
   }
   int32_t value = 0;
   Audio::getSourcei(readHandle(args.text(0)), *param, value);
   return value;
}

// ---- listener ------------------------------------------------------------------------------

// alxListenerf(enum, value)
EngineFunction(alxListenerf, void, 2, 2)
{
   std::optional<int32_t> param = lookupEnum(kListenerFloats, args.text(0));
   if (!param)
   {
      Con::error("alxListenerf: invalid enum name '%s'", args.text(0));
      return;
   }
   Audio::setListenerf(*param, args.getFloat(1));
}

// alListener3f(enum, "x y z"): or (enum, x, y, z)
EngineFunction(alListener3f, void, 2, 4)
{
   std::optional<int32_t> param = lookupEnum(kListenerVectors, args.text(0));
   if (!param)
   {
      Con::error("alListener3f: invalid enum name '%s'", args.text(0));
      return;
   }
   // Zero-filled so a plain vector uses the first three numbers and passes zeros as the unused
   // second vector.
   float v[6] = {0, 0, 0, 0, 0, 0};
   // An orientation is two vectors (at, up) and comes as one text only.
   const bool orientation = *param == Audio::ParamOrientation;
   const size_t wanted = orientation ? 6 : 3;
   const char* message = "alListener3f: wrong number of arguments";
   // An orientation must come as one text of six numbers; other vectors accept one text or three
   // arguments.
   if (orientation ? !args.floats(1, std::span<float>(v, wanted), wanted, message)
                   : !args.floatsOrArgs(1, std::span<float>(v, wanted), wanted, message))
      return;
   // The second vector matters only for an orientation, where the two vectors are at and up.
   Audio::setListener3f(*param, Point3F(v[0], v[1], v[2]), Point3F(v[3], v[4], v[5]));
}

// alxGetListenerf(enum)
EngineFunction(alxGetListenerf, double, 1, 1)
{
   std::optional<int32_t> param = lookupEnum(kSourceFloats, args.text(0));
   if (!param)
   {
      Con::error("alxGetListenerf: invalid enum name '%s'", args.text(0));
      return 0.0;
   }
   float value = 0.0f;
   Audio::getListenerf(*param, value);
   return value;
}

// alGetListener3f(enum)
EngineFunction(alGetListener3f, const char*, 1, 1)
{
   std::optional<int32_t> param = lookupEnum(kSourceVectors, args.text(0));
   if (!param)
   {
      Con::error("alGetListener3f: invalid enum name '%s'", args.text(0));
      return "0 0 0";
   }
   Point3F value;
   Audio::getListener3f(*param, value);
   return formatVector(value);
}

// alGetListeneri(enum)
EngineFunction(alGetListeneri, int32_t, 1, 1)
{
   std::optional<int32_t> param = lookupEnum(kSourceInts, args.text(0));
   if (!param)
   {
      Con::error("alGetListeneri: invalid enum name '%s'", args.text(0));
      return 0;
   }
   int32_t value = 0;
   Audio::getListeneri(*param, value);
   return value;
}

// ---- channels, streams, files ----------------------------------------------------------------

// alxGetChannelVolume(channel)
EngineFunction(alxGetChannelVolume, double, 1, 1)
{
   int32_t channel = args.getInt(0);
   // Valid channels are 0 through NumChannels - 1; any other number logs and reads as 0.
   if (channel < 0 || channel >= Audio::NumChannels)
   {
      Con::error("alxGetChannelVolume: invalid channel '%d'", channel);
      return 0.0;
   }
   return Audio::getChannelVolume(channel);
}

// alxSetChannelVolume(channel, volume)
EngineFunction(alxSetChannelVolume, bool, 2, 2)
{
   int32_t channel = args.getInt(0);
   if (channel < 0 || channel >= Audio::NumChannels)
   {
      Con::error("alxSetChannelVolume: channel '%d' out of range [0, %d]", channel, Audio::NumChannels);
      return false;
   }
   // Returns whatever Audio reports for the new volume.
   return Audio::setChannelVolume(channel, args.getFloat(1));
}

// alxGetStreamPosition(handle)
EngineFunction(alxGetStreamPosition, double, 1, 1)
{
   Audio::Handle handle = readHandle(args.text(0));
   // A zero handle answers -1 without calling Audio; the same holds for the duration below.
   return handle ? Audio::getStreamPosition(handle) : -1.0;
}

// alxGetStreamDuration(handle)
EngineFunction(alxGetStreamDuration, double, 1, 1)
{
   Audio::Handle handle = readHandle(args.text(0));
   return handle ? Audio::getStreamDuration(handle) : -1.0;
}

// alxGetWaveLen(filename)
EngineFunction(alxGetWaveLen, int32_t, 1, 1)
{
   int64_t length = Audio::getWaveLength(args.text(0));
   // A negative length means the file could not be measured; it is logged and reported as 0.
   if (length < 0)
   {
      Con::error("alxGetWaveLen: invalid buffer");
      return 0;
   }
   // Lengths above INT32_MAX are capped rather than wrapping negative when narrowed.
   return static_cast<int32_t>(std::min<int64_t>(length, INT32_MAX));
}
