/*
 * Plays sounds through OpenAL with a fixed pool of sources, the slots, created by initDriver and
 * shared by every sound. Each sound gets a handle whose low bits are its identity and whose flag
 * bits mark it as looping, streaming or culled. When no slot is free, sounds compete by score
 * (channel volume times description volume times a linear distance factor), and the lowest-scoring
 * slot below the newcomer is taken from its holder. Looping sounds and streams keep records, so a
 * sound that loses its slot can return: update releases ended slots, rescores, brings culled
 * sounds back and refills streams. Before initDriver, or after shutdownDriver, most calls answer
 * 0, false, -1 or do nothing; getters and setters still return true for a known parameter.
 */
#include "audio/audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "audio/audioBuffer.h"
#include "audio/audioInternal.h"
#include "audio/audioStreamSource.h"
#include "console/console.h"
#include "core/resManager.h"
#include "platform/platform.h"

namespace Audio
{
namespace
{
// gainCurve indexes this table by volume times 128, truncated, and inverseGainCurve searches it
// with upper_bound, so its entries must stay in ascending order.
constexpr float kGainTable[128] = {
   0,     0.001, 0.002, 0.003, 0.004, 0.005, 0.01,  0.011, 0.012, 0.013, 0.014, 0.015, 0.016, 0.02,  0.021, 0.022,
   0.023, 0.024, 0.025, 0.03,  0.031, 0.032, 0.033, 0.034, 0.04,  0.041, 0.042, 0.043, 0.044, 0.05,  0.051, 0.052,
   0.053, 0.054, 0.06,  0.061, 0.062, 0.063, 0.064, 0.07,  0.071, 0.072, 0.073, 0.08,  0.081, 0.082, 0.083, 0.084,
   0.09,  0.091, 0.092, 0.093, 0.094, 0.1,   0.101, 0.102, 0.103, 0.11,  0.111, 0.112, 0.113, 0.12,  0.121, 0.122,
   0.123, 0.124, 0.13,  0.131, 0.132, 0.14,  0.141, 0.142, 0.143, 0.15,  0.151, 0.152, 0.16,  0.161, 0.162, 0.17,
   0.171, 0.172, 0.18,  0.181, 0.19,  0.191, 0.192, 0.2,   0.201, 0.21,  0.211, 0.22,  0.221, 0.23,  0.231, 0.24,
   0.25,  0.251, 0.26,  0.27,  0.271, 0.28,  0.29,  0.3,   0.301, 0.31,  0.32,  0.33,  0.34,  0.35,  0.36,  0.37,
   0.38,  0.39,  0.4,   0.41,  0.43,  0.5,   0.6,   0.65,  0.7,   0.75,  0.8,   0.85,  0.9,   0.95,  0.97,  0.99,
};
/// Every sound's gain also goes through this; a constant, kept for the formula.
constexpr float kMasterVolume = 1.0f;
/// Culled sounds wait this long before their scores count again.
constexpr uint32_t kResumeDelay = 500;
// A culled loop or stream needs a score strictly above this to be offered a slot again.
constexpr float kResumeScore = 0.1f;

// A slot is reused for its source's whole life; only its handle, buffer and bookkeeping change
// between sounds.
struct Slot
{
   // Generated once by initDriver and deleted only by shutdownDriver; freeSlot merely stops it and
   // detaches its buffer.
   ALuint source = 0;
   // The full handle, flag bits included; lookups compare only its identity bits.
   Handle handle = 0; ///< 0 when free
   // Index into channelVolumes, taken from the description's type.
   int channel = 0;
   // Linear volume 0..1 before gainCurve; setSourcef's gain parameters overwrite it.
   float volume = 1.0f;
   // Meaningful only after recomputeSlotScores, which stealableSlotIndex runs before comparing.
   float score = 0.0f;
   uint32_t userValue = 0;
   // Holds the buffer resource while the source plays it; freeSlot releases it.
   ResourceHandle<AudioBuffer> buffer;
};

/// A looping sound, kept while it has no source so that it can come back.
struct LoopRecord
{
   // Carries HandleLooping, and HandleCulled while the loop waits without a slot.
   Handle handle = 0;
   // Kept while culled so that resumeLoops can attach the buffer again.
   ResourceHandle<AudioBuffer> buffer;
   // The setters update this copy too, so a resumed loop keeps a script's changes.
   Description description;
   float pitch = 1.0f;
   // Refreshed by recomputeRecordScores only once the resume delay has passed.
   float score = 0.0f;
   uint32_t userValue = 0;
   Transform transform;
   // Without a transform the loop resumes listener-relative, as setUpSource places non-positional
   // sounds.
   bool hasTransform = false;
   // Compared by unsigned subtraction, so a wrapping millisecond counter still yields the elapsed
   // time.
   uint32_t cullTime = 0;
};

// All engine state for the process, reached only through state().
struct State
{
   ALCdevice* device = nullptr;
   // A non-null context is what isInitialised tests.
   ALCcontext* context = nullptr;
   std::array<Slot, NumSlots> slots;
   // Clamped to 0..1; initDriver fills every channel with 1, overwriting volumes set before it.
   std::array<float, NumChannels> channelVolumes;
   // Last identity given out by newHandle.
   Handle lastIdentity = 0;
   // Owns every loop record in use, whether or not it holds a slot.
   std::vector<std::unique_ptr<LoopRecord>> loops;
   // Non-owning; loops that lost their slot and wait for resumeLoops.
   std::vector<LoopRecord*> culledLoops;
   // Loops created without any free slot; they join culledLoops only when playSource is called for
   // them.
   std::vector<LoopRecord*> unplayedLoops;
   // Records freed by stopSource, reused by newLoopRecord to avoid reallocating.
   std::vector<std::unique_ptr<LoopRecord>> loopPool;
   std::vector<std::unique_ptr<AudioStreamSource>> streams;
   // Non-owning; streams whose slot was taken, waiting for resumeStreams.
   std::vector<AudioStreamSource*> culledStreams;
   /// Streams stopped by a script while one of their own calls ran; freed
   /// once no script hook is running.
   std::vector<std::unique_ptr<AudioStreamSource>> doomedStreams;
   // Above 0 while nextStreamOf runs the cycle-end hook; removeStream then defers destruction.
   int hookDepth = 0;
   // Survives shutdownDriver, so a second initDriver does not register the extensions twice.
   bool extensionsRegistered = false;
   CycleEndHook cycleEndHook;
   StartOrderHook startOrderHook;
};

// Built on first use as a function-local static, so the state has static storage and starts
// zero-filled.
State& state()
{
   static State s;
   return s;
}

// Two handles for the same sound match here whatever flag bits they carry.
Handle identity(Handle handle)
{
   return handle & HandleIdentity;
}

// Keeps the looping and streaming bits, because findLoop and findStream need them on the handles
// scripts pass back.
Handle scriptHandle(Handle handle)
{
   return handle & ~(HandleCulled | HandleReserved);
}

// After 0x0FFFFFFF the masked count becomes 0, which the loop skips, so the next identity is 1.
Handle newHandle()
{
   State& s = state();
   // The count stays clear of the flag bits so that no plain sound ever
   // looks like a stream.
   do
      s.lastIdentity = (s.lastIdentity + 1) & 0x0FFFFFFFu;
   while (s.lastIdentity == 0);
   return s.lastIdentity;
}

// Linear scan over the slots; identity 0 never matches.
Slot* findSlot(Handle handle)
{
   if (identity(handle) == 0)
      return nullptr;
   for (Slot& slot : state().slots)
      if (slot.handle && identity(slot.handle) == identity(handle))
         return &slot;
   return nullptr;
}

// Only a handle carrying HandleLooping is looked up, so a plain sound's handle never reaches a
// loop record.
LoopRecord* findLoop(Handle handle)
{
   if (!(handle & HandleLooping) || identity(handle) == 0)
      return nullptr;
   for (auto& loop : state().loops)
      if (identity(loop->handle) == identity(handle))
         return loop.get();
   return nullptr;
}

// Same rule for streams: without HandleStreaming nothing is searched.
AudioStreamSource* findStream(Handle handle)
{
   if (!(handle & HandleStreaming))
      return nullptr;
   for (auto& stream : state().streams)
      if (identity(stream->mHandle) == identity(handle))
         return stream.get();
   return nullptr;
}

// An out-of-range channel counts as silent, which gives its sounds a score of 0.
float channelVolume(int channel)
{
   return channel >= 0 && channel < NumChannels ? state().channelVolumes[channel] : 0.0f;
}

Point3F listenerPosition()
{
   Point3F p;
   // Reads the position OpenAL holds, so it reflects the last setListener3f.
   alGetListener3f(AL_POSITION, &p.x, &p.y, &p.z);
   return p;
}

// Example: volume 0.8, 3D, 30 units away with reference 10 and maximum 50 gives 0.8 times 0.5, so
// 0.4; without a transform or 3D the volume alone is the score.
float transformScore(const Description& description, const Transform* transform)
{
   float score = description.volume;
   if (transform && description.is3D)
      score *= distanceFactor((transform->position - listenerPosition()).len(), description.referenceDistance,
                              description.maxDistance);
   return score;
}

void setUpSource(ALuint source, ALuint buffer, const Description& description, const Transform* transform,
                 float pitch)
{
   // Buffer 0 leaves the source's buffer alone, as streams queue their own buffers.
   if (buffer)
      alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
   alSourcef(source, AL_GAIN, gainCurve(channelVolume(description.type) * description.volume * kMasterVolume));
   // Streams loop by refilling, so their source never loops its queue.
   alSourcei(source, AL_LOOPING, description.isLooping && !description.isStreaming ? AL_TRUE : AL_FALSE);
   alSourcef(source, AL_PITCH, pitch);
   alSourcei(source, AL_CONE_INNER_ANGLE, description.coneInsideAngle);
   alSourcei(source, AL_CONE_OUTER_ANGLE, description.coneOutsideAngle);
   alSourcef(source, AL_CONE_OUTER_GAIN, description.coneOutsideVolume);
   if (description.is3D && transform)
   {
      alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
      alSource3f(source, AL_POSITION, transform->position.x, transform->position.y, transform->position.z);
      alSource3f(source, AL_DIRECTION, transform->direction.x, transform->direction.y, transform->direction.z);
   }
   else
   {
      // Non-positional sounds sit at a fixed listener-relative point, so listener movement never
      // changes them.
      alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(source, AL_POSITION, 0.0f, 0.0f, 1.0f);
   }
   alSourcef(source, AL_REFERENCE_DISTANCE, description.referenceDistance);
   alSourcef(source, AL_MAX_DISTANCE, description.maxDistance);
}

// Touches only the slot; the caller handles any loop or stream record for the sound.
void freeSlot(Slot& slot)
{
   alSourceStop(slot.source);
   alSourcei(slot.source, AL_BUFFER, 0);
   slot.buffer.reset();
   slot.handle = 0;
}

void recomputeSlotScores()
{
   Point3F listener = listenerPosition();
   for (Slot& slot : state().slots)
   {
      // Reserved slots keep their old score, and stealableSlotIndex never picks them anyway.
      if (!slot.handle || (slot.handle & HandleReserved))
         continue;
      slot.score = channelVolume(slot.channel) * slot.volume;
      ALint relative = AL_TRUE;
      alGetSourcei(slot.source, AL_SOURCE_RELATIVE, &relative);
      // Only world-positioned sources get the distance factor; relative ones score channel volume
      // times volume.
      if (!relative)
      {
         Point3F position;
         float reference = 1.0f, maximum = 100.0f;
         alGetSource3f(slot.source, AL_POSITION, &position.x, &position.y, &position.z);
         alGetSourcef(slot.source, AL_REFERENCE_DISTANCE, &reference);
         alGetSourcef(slot.source, AL_MAX_DISTANCE, &maximum);
         slot.score *= distanceFactor((position - listener).len(), reference, maximum);
      }
   }
}

// The first slot whose handle is 0, or -1 when all are in use.
int freeSlotIndex()
{
   auto& slots = state().slots;
   for (int i = 0; i < NumSlots; ++i)
      if (!slots[i].handle)
         return i;
   return -1;
}

/// The slot with the lowest score below the given one, after fresh scores.
int stealableSlotIndex(float score)
{
   recomputeSlotScores();
   int best = -1;
   auto& slots = state().slots;
   // Strictly lower: a sound never displaces one of equal score, and -1 comes back when none
   // scores below.
   for (int i = 0; i < NumSlots; ++i)
      if (!(slots[i].handle & HandleReserved) && slots[i].score < score &&
          (best < 0 || slots[i].score < slots[best].score))
         best = i;
   return best;
}

/// Takes a slot from the sound holding it; loops and streams wait to resume.
void evict(Slot& slot)
{
   State& s = state();
   uint32_t now = realMilliseconds();
   // A loop keeps its record, marked culled with the time, and is listed once even when evicted
   // again.
   if (LoopRecord* loop = findLoop(slot.handle))
   {
      loop->handle |= HandleCulled;
      loop->cullTime = now;
      if (std::find(s.culledLoops.begin(), s.culledLoops.end(), loop) == s.culledLoops.end())
         s.culledLoops.push_back(loop);
   }
   // A stream gives up its buffers and waits in culledStreams with the same delay.
   if (AudioStreamSource* stream = findStream(slot.handle))
   {
      stream->freeStream();
      stream->mHandle |= HandleCulled;
      stream->mCullTime = now;
      s.culledStreams.push_back(stream);
   }
   // A one-shot sound has no record, so eviction ends it for good.
   freeSlot(slot);
}

// A score of 0 or less never gets a slot: a muted channel or a sound beyond its maximum distance
// neither takes nor steals one.
int takeSlot(float score)
{
   if (score <= 0.0f)
      return -1;
   int index = freeSlotIndex();
   if (index < 0)
   {
      index = stealableSlotIndex(score);
      if (index >= 0)
         evict(state().slots[index]);
   }
   return index;
}

// A reused record is reset to defaults, so nothing from its last sound survives.
std::unique_ptr<LoopRecord> newLoopRecord()
{
   State& s = state();
   if (s.loopPool.empty())
      return std::make_unique<LoopRecord>();
   std::unique_ptr<LoopRecord> record = std::move(s.loopPool.back());
   s.loopPool.pop_back();
   *record = LoopRecord{};
   return record;
}

// Removes every occurrence of the pointer, not only the first.
template <class T>
void eraseValue(std::vector<T*>& list, T* value)
{
   list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// ignoreDelay lets playSource start a new loop at once instead of waiting out the resume delay.
void resumeLoops(uint32_t now, bool ignoreDelay)
{
   State& s = state();
   std::vector<LoopRecord*> candidates;
   for (LoopRecord* loop : s.culledLoops)
      if (loop->score > kResumeScore && (ignoreDelay || now - loop->cullTime >= kResumeDelay))
         candidates.push_back(loop);
   // Loudest first; stable_sort keeps culledLoops order among equal scores.
   std::stable_sort(candidates.begin(), candidates.end(),
                    [](const LoopRecord* a, const LoopRecord* b) { return a->score > b->score; });
   for (LoopRecord* loop : candidates)
   {
      int index = takeSlot(loop->score);
      // Stops at the first loop that finds no slot; the rest score no higher.
      if (index < 0)
         break;
      ALuint buffer = loop->buffer ? loop->buffer->getALBuffer() : 0;
      Slot& slot = s.slots[index];
      // The culled bit is cleared before the slot takes the handle, so update does not treat the
      // slot as never played.
      loop->handle &= ~HandleCulled;
      slot.handle = loop->handle;
      slot.channel = loop->description.type;
      slot.volume = loop->description.volume;
      slot.score = loop->score;
      slot.userValue = loop->userValue;
      slot.buffer = loop->buffer;
      setUpSource(slot.source, buffer, loop->description, loop->hasTransform ? &loop->transform : nullptr,
                  loop->pitch);
      alSourcePlay(slot.source);
      eraseValue(s.culledLoops, loop);
   }
}

// Removing the entry from streams is how callers detect a stop: findStream then no longer returns
// the pointer.
void removeStream(AudioStreamSource* stream)
{
   State& s = state();
   eraseValue(s.culledStreams, stream);
   auto owned = std::find_if(s.streams.begin(), s.streams.end(), [stream](const auto& o) { return o.get() == stream; });
   if (owned == s.streams.end())
      return;
   // While a hook runs, the stream is cancelled and parked in doomedStreams; otherwise erasing it
   // destroys it at once.
   if (s.hookDepth > 0)
   {
      // Its own refill may be what called the script: it lives on, cut off
      // from its source, until that call has returned.
      stream->cancel();
      s.doomedStreams.push_back(std::move(*owned));
   }
   s.streams.erase(owned);
}

// Called after hook calls have returned; at depth 0 nothing can still be running inside a parked
// stream.
void freeDoomedStreams()
{
   State& s = state();
   if (s.hookDepth == 0)
      s.doomedStreams.clear();
}

// Same order as resumeLoops but always honours the resume delay.
void resumeStreams(uint32_t now)
{
   State& s = state();
   std::vector<AudioStreamSource*> candidates;
   for (AudioStreamSource* stream : s.culledStreams)
      if (stream->mScore > kResumeScore && now - stream->mCullTime >= kResumeDelay)
         candidates.push_back(stream);
   std::stable_sort(candidates.begin(), candidates.end(),
                    [](const AudioStreamSource* a, const AudioStreamSource* b) { return a->mScore > b->mScore; });
   for (AudioStreamSource* stream : candidates)
   {
      int index = takeSlot(stream->mScore);
      if (index < 0)
         break;
      Slot& slot = s.slots[index];
      stream->mSource = slot.source;
      setUpSource(slot.source, 0, stream->mDescription, stream->mHasTransform ? &stream->mTransform : nullptr,
                  stream->mPitch);
      eraseValue(s.culledStreams, stream);
      stream->mHandle &= ~HandleCulled;
      Handle handle = stream->mHandle;
      // The slot is filled before initStream, so a script stopping the stream from inside it also
      // frees this slot.
      slot.handle = handle;
      slot.channel = stream->mDescription.type;
      slot.volume = stream->mDescription.volume;
      slot.score = stream->mScore;
      slot.userValue = stream->mUserValue;
      // May run script code, which can stop this stream or others.
      bool ready = stream->initStream();
      if (findStream(handle) != stream)
         continue; // a script stopped it meanwhile
      if (!ready)
      {
         // stopSource removes the stream and frees the slot just taken.
         stopSource(handle);
         continue;
      }
      alSourcePlay(slot.source);
   }
}

// Within the delay a record keeps the score it had when culled; afterwards it is channel volume
// times transformScore.
void recomputeRecordScores(uint32_t now)
{
   State& s = state();
   auto score = [](const Description& d, const Transform* t) { return channelVolume(d.type) * transformScore(d, t); };
   for (LoopRecord* loop : s.culledLoops)
      if (now - loop->cullTime >= kResumeDelay)
         loop->score = score(loop->description, loop->hasTransform ? &loop->transform : nullptr);
   for (AudioStreamSource* stream : s.culledStreams)
      if (now - stream->mCullTime >= kResumeDelay)
         stream->mScore = score(stream->mDescription, stream->mHasTransform ? &stream->mTransform : nullptr);
}
} // namespace

// ---- curves ------------------------------------------------------------------------

float gainCurve(float volume)
{
   if (!(volume > 0.0f)) // NaN as well
      return 0.0f;
   if (volume >= 1.0f)
      return 1.0f;
   // Example: volume 0.5 gives index 64; 0.999 gives 127.87, truncated to 127; min guards the top.
   return kGainTable[std::min(127, static_cast<int>(volume * 128.0f))];
}

float inverseGainCurve(float gain)
{
   if (!(gain > 0.0f))
      return 0.0f;
   if (gain >= 1.0f)
      return 1.0f;
   const float* entry = std::upper_bound(std::begin(kGainTable), std::end(kGainTable), gain);
   // upper_bound finds the first entry above gain, so the index before it is the last entry not
   // above it; a gain equal to entry 64 returns 64/128 = 0.5, undoing gainCurve(0.5).
   return static_cast<float>(entry - std::begin(kGainTable) - 1) / 128.0f;
}

float distanceFactor(float distance, float referenceDistance, float maxDistance)
{
   // Written negated so that a NaN distance also gives 0.
   if (!(distance < maxDistance))
      return 0.0f;
   if (distance < referenceDistance)
      return 1.0f;
   if (maxDistance <= referenceDistance)
      return 0.0f;
   // Linear falloff: reference 10, maximum 50 and distance 30 give 1 - 20/40 = 0.5.
   return 1.0f - (distance - referenceDistance) / (maxDistance - referenceDistance);
}

// ---- driver --------------------------------------------------------------------------

bool initDriver()
{
   // Starting from a full shutdown makes a second call reopen cleanly.
   shutdownDriver();
   State& s = state();
   s.device = alcOpenDevice(nullptr);
   if (!s.device)
      return false;
   s.context = alcCreateContext(s.device, nullptr);
   if (!s.context || !alcMakeContextCurrent(s.context))
   {
      shutdownDriver();
      return false;
   }
   // Clears any earlier error, so the check below reflects alGenSources alone.
   alGetError();
   std::array<ALuint, NumSlots> sources{};
   alGenSources(NumSlots, sources.data());
   if (alGetError() != AL_NO_ERROR)
   {
      shutdownDriver();
      return false;
   }
   for (int i = 0; i < NumSlots; ++i)
   {
      // Each slot starts free with its own new source.
      s.slots[i] = Slot{};
      s.slots[i].source = sources[i];
   }
   s.channelVolumes.fill(1.0f);
   // OpenAL attenuates with its inverse-distance model, while scores and the culling in update use
   // the linear distanceFactor.
   alDistanceModel(AL_INVERSE_DISTANCE);
   alListenerf(AL_GAIN, gainCurve(1.0f));

   // The effects extension's entry points; environments are stored, not played.
   for (const char* name : {"EAXSet", "EAXGet"})
      if (!alGetProcAddress(name))
         Con::warn(" Missing OpenAL Extension function '%s'", name);

   ResourceManager* manager = ResourceManager::get();
   // Registered once even across restarts; the manager may also be absent.
   if (!s.extensionsRegistered && manager)
   {
      // Sound files have no loader: their buffers are made on first use.
      auto noInstance = [](Stream&) -> std::unique_ptr<ResourceInstance> { return nullptr; };
      manager->registerExtension(".wav", noInstance);
      manager->registerExtension(".ogg", noInstance);
      s.extensionsRegistered = true;
   }
   return true;
}

void shutdownDriver()
{
   State& s = state();
   if (s.context)
   {
      // stopAll needs the context, so it runs while the context still exists.
      stopAll();
      s.loops.clear();
      s.culledLoops.clear();
      s.unplayedLoops.clear();
      s.loopPool.clear();
      s.streams.clear();
      s.culledStreams.clear();
      s.doomedStreams.clear();
      for (Slot& slot : s.slots)
      {
         if (slot.source)
            alDeleteSources(1, &slot.source);
         slot = Slot{};
      }
      // Buffers are unloaded before the context is destroyed.
      AudioBuffer::unloadAll();
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(s.context);
      s.context = nullptr;
   }
   // Also closes a device whose context could not be created.
   if (s.device)
      alcCloseDevice(s.device);
   s.device = nullptr;
}

bool isInitialised()
{
   return state().context != nullptr;
}

std::string getString(int32_t param)
{
   // Only parameters in the vendor..extensions range reach alGetString; others give an empty text.
   if (!isInitialised() || param < ParamVendor || param > ParamExtensions)
      return {};
   const ALchar* text = alGetString(param);
   return text ? text : "";
}

// ---- sounds --------------------------------------------------------------------------

Handle createSource(const Description& description, std::string_view fileName, std::string_view profileName,
                    const Transform* transform, uint32_t userValue)
{
   State& s = state();
   if (!isInitialised() || fileName.empty())
      return 0;
   int channel = description.type;
   if (channel < 0 || channel >= NumChannels)
      return 0;
   float score = transformScore(description, transform);
   // A one-shot on a muted channel is refused at once; loops and streams go on with score 0.
   if (!description.isLooping && !description.isStreaming && channelVolume(channel) == 0.0f)
      return 0;
   score *= channelVolume(channel);

   ResourceHandle<AudioBuffer> buffer;
   // Plain sounds need a loaded buffer now; streams only need a file of a known kind.
   if (!description.isStreaming)
   {
      buffer = AudioBuffer::find(fileName);
      if (!buffer || !buffer->getALBuffer())
         return 0;
   }
   else if (soundKindOf(fileName) == SoundKind::None)
      return 0;

   int index = takeSlot(score);
   if (index < 0)
   {
      // Only non-streaming loops survive without a slot: they get a culled record in unplayedLoops
      // and wait for playSource.
      if (!description.isLooping || description.isStreaming)
         return 0;
      std::unique_ptr<LoopRecord> loop = newLoopRecord();
      loop->handle = newHandle() | HandleLooping | HandleCulled;
      loop->buffer = std::move(buffer);
      loop->description = description;
      loop->score = score;
      loop->userValue = userValue;
      loop->hasTransform = transform != nullptr;
      if (transform)
         loop->transform = *transform;
      loop->cullTime = realMilliseconds();
      s.unplayedLoops.push_back(loop.get());
      Handle handle = loop->handle;
      s.loops.push_back(std::move(loop));
      return scriptHandle(handle);
   }

   Slot& slot = s.slots[index];
   alGetError();
   // HandleCulled marks a sound created but not yet played; playSource clears it, and update
   // releases a slot still marked so that is not playing.
   Handle handle = newHandle() | HandleCulled;
   slot.channel = channel;
   slot.volume = description.volume;
   slot.score = score;
   slot.userValue = userValue;

   if (description.isStreaming)
   {
      handle |= HandleStreaming;
      std::unique_ptr<AudioStreamSource> stream = AudioStreamSource::create(fileName, profileName);
      stream->mHandle = handle;
      stream->mSource = slot.source;
      stream->mDescription = description;
      stream->mScore = score;
      stream->mUserValue = userValue;
      stream->mHasTransform = transform != nullptr;
      if (transform)
         stream->mTransform = *transform;
      // The stream fills its own queue, so no buffer is attached here.
      setUpSource(slot.source, 0, description, transform, 1.0f);
      // Listed before it starts: a script called from its first fill sees it.
      slot.handle = handle;
      AudioStreamSource* started = stream.get();
      s.streams.push_back(std::move(stream));
      bool ready = started->initStream();
      // Parked streams can go now: initStream has returned.
      freeDoomedStreams();
      // A script stopped the stream during its first fill; the caller gets 0.
      if (findStream(handle) != started)
         return 0;
      if (!ready)
      {
         stopSource(handle);
         return 0;
      }
      return scriptHandle(handle);
   }

   setUpSource(slot.source, buffer->getALBuffer(), description, transform, 1.0f);
   // A loop that got a slot still needs a record, so that it can come back after eviction.
   if (description.isLooping)
   {
      handle |= HandleLooping;
      std::unique_ptr<LoopRecord> loop = newLoopRecord();
      loop->handle = handle;
      loop->buffer = buffer;
      loop->description = description;
      loop->score = score;
      loop->userValue = userValue;
      loop->hasTransform = transform != nullptr;
      if (transform)
         loop->transform = *transform;
      s.loops.push_back(std::move(loop));
   }
   slot.handle = handle;
   // The slot takes the last reference; the loop record holds its own copy.
   slot.buffer = std::move(buffer);
   return scriptHandle(handle);
}

Handle playSource(Handle handle)
{
   State& s = state();
   if (!isInitialised() || identity(handle) == 0)
      return 0;
   if (Slot* slot = findSlot(handle))
   {
      // Starts a sound only once; calling again for a playing sound just returns its handle.
      if (slot->handle & HandleCulled)
      {
         slot->handle &= ~HandleCulled;
         if (LoopRecord* loop = findLoop(slot->handle))
            loop->handle &= ~HandleCulled;
         if (AudioStreamSource* stream = findStream(slot->handle))
            stream->mHandle &= ~HandleCulled;
         alSourcePlay(slot->source);
      }
      return scriptHandle(slot->handle);
   }
   // A loop created without a slot starts competing now, without the resume delay; if it still
   // finds no slot it stays culled and update may resume it later.
   LoopRecord* loop = findLoop(handle);
   if (loop && std::find(s.unplayedLoops.begin(), s.unplayedLoops.end(), loop) != s.unplayedLoops.end())
   {
      eraseValue(s.unplayedLoops, loop);
      s.culledLoops.push_back(loop);
      resumeLoops(realMilliseconds(), true);
      return scriptHandle(loop->handle);
   }
   // A loop or stream already waiting culled keeps waiting; its handle is still valid.
   if (loop)
      return scriptHandle(loop->handle);
   if (AudioStreamSource* stream = findStream(handle))
      return scriptHandle(stream->mHandle);
   return 0;
}

void stopSource(Handle handle)
{
   State& s = state();
   if (!isInitialised() || identity(handle) == 0)
      return;
   // Stream first: removeStream may only park it, and the slot is freed just after either way.
   if (AudioStreamSource* stream = findStream(handle))
      removeStream(stream);
   if (Slot* slot = findSlot(handle))
      freeSlot(*slot);
   if (LoopRecord* loop = findLoop(handle))
   {
      eraseValue(s.culledLoops, loop);
      eraseValue(s.unplayedLoops, loop);
      auto owned = std::find_if(s.loops.begin(), s.loops.end(), [loop](const auto& l) { return l.get() == loop; });
      (*owned)->buffer.reset();
      s.loopPool.push_back(std::move(*owned));
      s.loops.erase(owned);
   }
}

void stopAll()
{
   State& s = state();
   if (!isInitialised())
      return;
   // Slots first, then the loops and streams that hold none; each stopSource removes the back
   // entry, so the loops end when the lists are empty.
   for (int i = NumSlots - 1; i >= 0; --i)
      if (s.slots[i].handle)
         stopSource(s.slots[i].handle);
   while (!s.loops.empty())
      stopSource(s.loops.back()->handle);
   while (!s.streams.empty())
      stopSource(s.streams.back()->mHandle);
}

// Only a sound holding a slot can be playing; culled or unplayed loops answer false.
bool isPlaying(Handle handle)
{
   Slot* slot = isInitialised() ? findSlot(handle) : nullptr;
   if (!slot)
      return false;
   ALint sourceState = 0;
   alGetSourcei(slot->source, AL_SOURCE_STATE, &sourceState);
   return sourceState == AL_PLAYING;
}

void update()
{
   State& s = state();
   if (!isInitialised())
      return;
   uint32_t now = realMilliseconds();

   // 1. Sounds beyond their maximum distance fall silent.
   Point3F listener = listenerPosition();
   for (Slot& slot : s.slots)
   {
      if (!slot.handle || (slot.handle & HandleReserved))
         continue;
      ALint relative = AL_TRUE;
      alGetSourcei(slot.source, AL_SOURCE_RELATIVE, &relative);
      if (relative)
         continue;
      Point3F position;
      float maximum = 0.0f;
      alGetSource3f(slot.source, AL_POSITION, &position.x, &position.y, &position.z);
      alGetSourcef(slot.source, AL_MAX_DISTANCE, &maximum);
      // A sound beyond its maximum distance is silenced but keeps its slot; step 3 gives it score
      // 0.
      bool beyond = (position - listener).len() > maximum;
      alSourcef(slot.source, AL_GAIN, beyond ? 0.0f : gainCurve(channelVolume(slot.channel) * slot.volume));
   }

   // 2. Release the slots of sounds that have ended (or were never played).
   for (Slot& slot : s.slots)
   {
      if (!slot.handle || (slot.handle & HandleReserved))
         continue;
      ALint sourceState = 0;
      alGetSourcei(slot.source, AL_SOURCE_STATE, &sourceState);
      if (sourceState == AL_PLAYING)
         continue;
      // A slot still marked culled and not playing was created and never started.
      if (slot.handle & HandleCulled)
      {
         stopSource(slot.handle); // created and never played
         continue;
      }
      if (AudioStreamSource* stream = findStream(slot.handle))
      {
         // A stream with nothing left ends; one that only ran dry keeps its slot.
         if (!stream->hasData())
            stopSource(slot.handle);
         continue; // one that ran dry is restarted by its refill below
      }
      // A loop whose source stopped is culled with the current time and can return after the
      // delay.
      if (LoopRecord* loop = findLoop(slot.handle))
      {
         loop->handle |= HandleCulled;
         loop->cullTime = now;
         s.culledLoops.push_back(loop);
      }
      // Any other sound that ended gives up its slot here.
      freeSlot(slot);
   }

   // 3. Fresh scores.
   recomputeSlotScores();
   recomputeRecordScores(now);

   // 4. Culled loops come back, the loudest first.
   resumeLoops(now, false);

   // 5. Streams refill; ended ones go; culled ones come back.
   std::vector<Handle> playing;
   // Handles, not pointers, are collected first: updateBuffers can run scripts that stop or start
   // streams.
   for (auto& stream : s.streams)
      if (!(stream->mHandle & HandleCulled))
         playing.push_back(stream->mHandle);
   for (Handle handle : playing)
   {
      AudioStreamSource* stream = findStream(handle);
      // A refill failure stops the stream only if no script already removed or replaced it.
      if (stream && !stream->updateBuffers() && findStream(handle) == stream)
         stopSource(handle);
   }
   resumeStreams(now);
   freeDoomedStreams();
}

// ---- parameters ------------------------------------------------------------------------

bool setSourcef(Handle handle, int32_t param, float value)
{
   // ParamGain takes a curved gain and converts it back to a linear volume; ParamGainLinear takes
   // the volume itself.
   bool gain = param == ParamGain || param == ParamGainLinear;
   if (!gain && param != ParamPitch && param != ParamReferenceDistance && param != ParamMaxDistance &&
       param != ParamConeOuterGain)
      return false;
   // A known parameter counts as accepted even with no driver; nothing is stored.
   if (!isInitialised())
      return true;
   // Example: ParamGainLinear with 1.7 stores 1, with NaN stores 0.
   float volume = param == ParamGain ? inverseGainCurve(value) : std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
   if (Slot* slot = findSlot(handle))
   {
      if (gain)
      {
         slot->volume = volume;
         alSourcef(slot->source, AL_GAIN, gainCurve(volume * kMasterVolume * channelVolume(slot->channel)));
      }
      else
         alSourcef(slot->source, param, value);
   }
   // Records get the value too, so a loop or stream resumed later keeps it.
   auto apply = [&](Description& d, float& pitch) {
      if (gain)
         d.volume = volume;
      else if (param == ParamPitch)
         pitch = value;
      else if (param == ParamReferenceDistance)
         d.referenceDistance = value;
      else if (param == ParamMaxDistance)
         d.maxDistance = value;
      else if (param == ParamConeOuterGain)
         d.coneOutsideVolume = value;
   };
   if (LoopRecord* loop = findLoop(handle))
      apply(loop->description, loop->pitch);
   if (AudioStreamSource* stream = findStream(handle))
      apply(stream->mDescription, stream->mPitch);
   return true;
}

bool setSourcei(Handle handle, int32_t param, int32_t value)
{
   // Looping is forwarded to a live source only; descriptions keep just the cone angles.
   if (param != ParamConeInnerAngle && param != ParamConeOuterAngle && param != ParamLooping)
      return false;
   if (!isInitialised())
      return true;
   if (Slot* slot = findSlot(handle))
   {
      // Streams loop by refilling; their source must never repeat its queue.
      if (!(param == ParamLooping && (slot->handle & HandleStreaming)))
         alSourcei(slot->source, param, value);
   }
   auto apply = [&](Description& d) {
      if (param == ParamConeInnerAngle)
         d.coneInsideAngle = value;
      else if (param == ParamConeOuterAngle)
         d.coneOutsideAngle = value;
   };
   if (LoopRecord* loop = findLoop(handle))
      apply(loop->description);
   if (AudioStreamSource* stream = findStream(handle))
      apply(stream->mDescription);
   return true;
}

bool setSource3f(Handle handle, int32_t param, const Point3F& value)
{
   if (param != ParamPosition && param != ParamDirection && param != ParamVelocity)
      return false;
   if (!isInitialised())
      return true;
   if (Slot* slot = findSlot(handle))
      alSource3f(slot->source, param, value.x, value.y, value.z);
   // Velocity reaches only a live source; records keep position and direction.
   auto apply = [&](Transform& t) {
      if (param == ParamPosition)
         t.position = value;
      else if (param == ParamDirection)
         t.direction = value;
   };
   if (LoopRecord* loop = findLoop(handle))
      apply(loop->transform);
   if (AudioStreamSource* stream = findStream(handle))
      apply(stream->mTransform);
   return true;
}

bool getSourcef(Handle handle, int32_t param, float& value)
{
   value = 0.0f;
   bool gain = param == ParamGain || param == ParamGainLinear;
   if (!gain && param != ParamPitch && param != ParamReferenceDistance && param != ParamMaxDistance &&
       param != ParamConeOuterGain)
      return false;
   if (!isInitialised())
      return true;
   // A live slot answers first; ParamGain reports gainCurve of the stored linear volume.
   if (Slot* slot = findSlot(handle))
   {
      if (gain)
         value = param == ParamGain ? gainCurve(slot->volume) : slot->volume;
      else
         alGetSourcef(slot->source, param, &value);
      return true;
   }
   auto read = [&](const Description& d, float pitch) {
      switch (param)
      {
      case ParamGain: value = gainCurve(d.volume); break;
      case ParamGainLinear: value = d.volume; break;
      case ParamPitch: value = pitch; break;
      case ParamReferenceDistance: value = d.referenceDistance; break;
      case ParamMaxDistance: value = d.maxDistance; break;
      case ParamConeOuterGain: value = d.coneOutsideVolume; break;
      }
   };
   // Without a slot the records answer; an unknown handle leaves 0 and still returns true.
   if (LoopRecord* loop = findLoop(handle))
      read(loop->description, loop->pitch);
   else if (AudioStreamSource* stream = findStream(handle))
      read(stream->mDescription, stream->mPitch);
   return true;
}

bool getSourcei(Handle handle, int32_t param, int32_t& value)
{
   value = 0;
   if (param != ParamConeInnerAngle && param != ParamConeOuterAngle && param != ParamLooping)
      return false;
   if (!isInitialised())
      return true;
   if (Slot* slot = findSlot(handle))
   {
      ALint v = 0;
      alGetSourcei(slot->source, param, &v);
      value = v;
      return true;
   }
   const Description* d = nullptr;
   if (LoopRecord* loop = findLoop(handle))
      d = &loop->description;
   else if (AudioStreamSource* stream = findStream(handle))
      d = &stream->mDescription;
   if (d)
      value = param == ParamLooping ? 1 : param == ParamConeInnerAngle ? d->coneInsideAngle : d->coneOutsideAngle;
   return true;
}

bool getSource3f(Handle handle, int32_t param, Point3F& value)
{
   value = {};
   if (param != ParamPosition && param != ParamDirection && param != ParamVelocity)
      return false;
   if (!isInitialised())
      return true;
   if (Slot* slot = findSlot(handle))
   {
      alGetSource3f(slot->source, param, &value.x, &value.y, &value.z);
      return true;
   }
   const Transform* t = nullptr;
   if (LoopRecord* loop = findLoop(handle))
      t = &loop->transform;
   else if (AudioStreamSource* stream = findStream(handle))
      t = &stream->mTransform;
   // Records store no velocity, so it reads as zero.
   if (t && param != ParamVelocity)
      value = param == ParamPosition ? t->position : t->direction;
   return true;
}

bool setListenerf(int32_t param, float value)
{
   if (param != ParamGain && param != ParamGainLinear)
      return false;
   if (isInitialised())
      alListenerf(AL_GAIN, param == ParamGainLinear ? gainCurve(value) : (std::isnan(value) ? 0.0f : std::max(value, 0.0f)));
   return true;
}

bool setListener3f(int32_t param, const Point3F& first, const Point3F& second)
{
   if (param != ParamPosition && param != ParamVelocity && param != ParamOrientation)
      return false;
   if (!isInitialised())
      return true;
   if (param == ParamOrientation)
   {
      // OpenAL's orientation takes the "at" vector followed by the "up" vector in one array.
      ALfloat values[6] = {first.x, first.y, first.z, second.x, second.y, second.z};
      alListenerfv(AL_ORIENTATION, values);
   }
   else
      alListener3f(param, first.x, first.y, first.z);
   return true;
}

bool getListenerf(int32_t param, float& value)
{
   value = 0.0f;
   if (!isInitialised())
      return true;
   // Errors are cleared before and after, so an unsupported parameter leaves no pending error for
   // later checks.
   alGetError();
   if (param == ParamGainLinear)
   {
      float gain = 0.0f;
      alGetListenerf(AL_GAIN, &gain);
      // Reported as the linear volume, the inverse of setListenerf's ParamGainLinear.
      value = inverseGainCurve(gain);
   }
   else
      alGetListenerf(param, &value);
   alGetError();
   return true;
}

bool getListener3f(int32_t param, Point3F& value)
{
   value = {};
   if (!isInitialised())
      return true;
   alGetError();
   // The same error bracketing as getListenerf.
   alGetListener3f(param, &value.x, &value.y, &value.z);
   alGetError();
   return true;
}

bool getListeneri(int32_t param, int32_t& value)
{
   value = 0;
   if (!isInitialised())
      return true;
   alGetError();
   // The same error bracketing as getListenerf.
   alGetListeneri(param, &value);
   alGetError();
   return true;
}

// ---- channels, streams, files ----------------------------------------------------------

float getChannelVolume(int channel)
{
   // Out-of-range channels read 0.
   return channelVolume(channel);
}

bool setChannelVolume(int channel, float volume)
{
   State& s = state();
   if (channel < 0 || channel >= NumChannels)
      return false;
   // Stored even without a driver; a later initDriver resets every channel to 1.
   s.channelVolumes[channel] = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
   if (!isInitialised())
      return true;
   // Live slots change at once; culled records pick the volume up at their next rescoring.
   for (Slot& slot : s.slots)
      if (slot.handle && slot.channel == channel)
         alSourcef(slot.source, AL_GAIN, gainCurve(s.channelVolumes[channel] * slot.volume * kMasterVolume));
   return true;
}

float getStreamPosition(Handle handle)
{
   AudioStreamSource* stream = isInitialised() ? findStream(handle) : nullptr;
   // -1 for any handle that is not a live stream.
   return stream ? stream->getElapsedTime() : -1.0f;
}

float getStreamDuration(Handle handle)
{
   AudioStreamSource* stream = isInitialised() ? findStream(handle) : nullptr;
   return stream ? stream->getTotalTime() : -1.0f;
}

int64_t getWaveLength(std::string_view fileName)
{
   if (!isInitialised())
      return -1;
   ResourceHandle<AudioBuffer> buffer = AudioBuffer::find(fileName);
   ALuint name = buffer ? buffer->getALBuffer() : 0;
   if (!name)
      return -1;
   ALint size = 0, frequency = 0, bits = 0, channels = 0;
   alGetBufferi(name, AL_SIZE, &size);
   alGetBufferi(name, AL_FREQUENCY, &frequency);
   alGetBufferi(name, AL_BITS, &bits);
   alGetBufferi(name, AL_CHANNELS, &channels);
   if (size <= 0 || frequency <= 0 || bits <= 0 || channels <= 0)
      return -1;
   // Milliseconds: 88200 bytes at 44100 Hz, 16 bits and 1 channel give 88200 times 8000 divided by
   // 705600, so 1000.
   return int64_t(size) * 8000 / (int64_t(frequency) * bits * channels);
}

bool preloadBuffer(std::string_view fileName)
{
   if (!isInitialised())
      return false;
   ResourceHandle<AudioBuffer> buffer = AudioBuffer::find(fileName);
   // Looking the buffer up loads it, so a later createSource finds it ready.
   return buffer && buffer->getALBuffer() != 0;
}

void setCycleEndHook(CycleEndHook hook)
{
   // Consulted by nextStreamOf, which calls a copy of it.
   state().cycleEndHook = std::move(hook);
}

void setStartOrderHook(StartOrderHook hook)
{
   state().startOrderHook = std::move(hook);
}
} // namespace Audio

namespace AudioInternal
{
// Anything not mono is treated as stereo, and any width other than 8 bits as 16.
int alFormatOf(const PcmFormat& format)
{
   if (format.channels == 1)
      return format.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
   return format.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

std::optional<int> startOrderOf(std::string_view profileName)
{
   auto& hook = Audio::state().startOrderHook;
   // Without a hook every profile starts at order 0.
   return hook ? hook(profileName) : std::optional<int>(0);
}

bool nextStreamOf(std::string_view profileName, Audio::NextStream& next)
{
   // A copy: the script behind the hook may replace it.
   Audio::CycleEndHook hook = Audio::state().cycleEndHook;
   if (!hook)
      return false;
   // The depth brackets the hook, so a stream stopped from inside it is parked until
   // freeDoomedStreams.
   ++Audio::state().hookDepth;
   bool named = hook(profileName, next);
   --Audio::state().hookDepth;
   return named;
}
} // namespace AudioInternal
