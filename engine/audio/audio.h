#pragma once
// The audio system: 16 device sources shared by every playing sound through
// scores, 32 channel volumes, looping sounds that wait for a source and come
// back, and streamed music. The rest of the engine and the script functions
// call this interface; only engine/audio/ sees the sound library.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "math/mPoint3F.h"

namespace Audio
{
/// How a sound plays: the fields of an AudioDescription data block.
struct Description
{
   float volume = 1.0f;
   bool isLooping = false;
   bool isStreaming = false;
   bool is3D = false;
   float referenceDistance = 1.0f;
   float maxDistance = 100.0f;
   int32_t coneInsideAngle = 360;
   int32_t coneOutsideAngle = 360;
   float coneOutsideVolume = 1.0f;
   Point3F coneVector{0.0f, 0.0f, 1.0f};
   float environmentLevel = 0.0f;
   int32_t loopCount = -1;
   int32_t minLoopGap = 0;
   int32_t maxLoopGap = 0;
   int32_t type = 0; ///< the channel, 0 to 31
};

/// Where a sound sits in the world.
struct Transform
{
   Point3F position;
   Point3F direction{0.0f, 0.0f, 1.0f};
};

using Handle = uint32_t;
inline constexpr Handle HandleLooping = 0x80000000u;
inline constexpr Handle HandleStreaming = 0x40000000u;
inline constexpr Handle HandleCulled = 0x20000000u;
/// Never set; a slot holding it is left alone by updates.
inline constexpr Handle HandleReserved = 0x10000000u;
inline constexpr Handle HandleIdentity = 0x4FFFFFFFu;

inline constexpr int NumSlots = 16;
inline constexpr int NumChannels = 32;

/// Parameter names, with the sound library's values.
enum Param : int32_t
{
   ParamGain = 0x100A,
   ParamGainLinear = 0xFF01, ///< ours: a linear volume, never handed to the library
   ParamPitch = 0x1003,
   ParamReferenceDistance = 0x1020,
   ParamMaxDistance = 0x1023,
   ParamConeOuterGain = 0x1022,
   ParamPosition = 0x1004,
   ParamDirection = 0x1005,
   ParamVelocity = 0x1006,
   ParamOrientation = 0x100F,
   ParamConeInnerAngle = 0x1001,
   ParamConeOuterAngle = 0x1002,
   ParamLooping = 0x1007,
   ParamVendor = 0xB001,
   ParamVersion = 0xB002,
   ParamRenderer = 0xB003,
   ParamExtensions = 0xB004,
};

/// Linear volume to device gain through the fixed table; NaN counts as 0.
float gainCurve(float volume);
/// Device gain back to a linear volume: index / 128 of the table entry at or
/// below it.
float inverseGainCurve(float gain);
/// 1 inside the reference distance, 0 beyond the maximum, linear between.
float distanceFactor(float distance, float referenceDistance, float maxDistance);

// ---- driver ---------------------------------------------------------------------
/// Opens the default device; false when there is none.
bool initDriver();
void shutdownDriver();
bool isInitialised();
/// The library's text for ParamVendor to ParamExtensions; empty without a device.
std::string getString(int32_t param);

// ---- sounds ---------------------------------------------------------------------
/// A new sound, holding a source when its score wins one. profileName is
/// the profile a stream asks for its successor. 0 when refused.
Handle createSource(const Description& description, std::string_view fileName, std::string_view profileName,
                    const Transform* transform, uint32_t userValue = 0);
/// Starts a created sound; the handle, or 0 when it cannot play.
Handle playSource(Handle handle);
void stopSource(Handle handle);
/// Every slot (last first), then every loop, then every stream.
void stopAll();
bool isPlaying(Handle handle);
/// The periodic step of the main loop: gains by distance, ended sounds
/// released, scores, culled loops and streams resumed, streams refilled.
void update();

// ---- parameters -----------------------------------------------------------------
/// False for parameters of another kind; values of a handle without a slot
/// or record are dropped.
bool setSourcef(Handle handle, int32_t param, float value);
bool setSourcei(Handle handle, int32_t param, int32_t value);
bool setSource3f(Handle handle, int32_t param, const Point3F& value);
bool getSourcef(Handle handle, int32_t param, float& value);
bool getSourcei(Handle handle, int32_t param, int32_t& value);
bool getSource3f(Handle handle, int32_t param, Point3F& value);
bool setListenerf(int32_t param, float value);
/// ParamOrientation takes "at" then "up"; the others the first point.
bool setListener3f(int32_t param, const Point3F& first, const Point3F& second = {});
bool getListenerf(int32_t param, float& value);
bool getListener3f(int32_t param, Point3F& value);
bool getListeneri(int32_t param, int32_t& value);

// ---- channels, streams, files -----------------------------------------------------
float getChannelVolume(int channel);
/// False when the channel is outside 0 to 31; the volume is clamped.
bool setChannelVolume(int channel, float volume);
/// Seconds; -1 when the handle is no stream or the stream cannot say.
float getStreamPosition(Handle handle);
float getStreamDuration(Handle handle);
/// Milliseconds of the decoded file; -1 when it has no usable buffer.
int64_t getWaveLength(std::string_view fileName);
/// Decodes a file's buffer now (for preloaded profiles).
bool preloadBuffer(std::string_view fileName);

// ---- the successor of a streamed sound ----------------------------------------------
struct NextStream
{
   std::string profileName;
   std::string fileName;
   int startOrder = 0;
};
/// Called when a looping stream reaches its end with its profile's name; it
/// fills next and answers true when another profile should follow. Set by
/// the script layer; empty means no successors.
using CycleEndHook = std::function<bool(std::string_view profileName, NextStream& next)>;
void setCycleEndHook(CycleEndHook hook);
/// The start order of a profile's module, asked when a module stream
/// starts; none when there is no such profile (the stream then fails).
using StartOrderHook = std::function<std::optional<int>(std::string_view profileName)>;
void setStartOrderHook(StartOrderHook hook);
} // namespace Audio
