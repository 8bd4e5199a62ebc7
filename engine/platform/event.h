#pragma once
// Platform event records. Every event enters the engine through the event
// sink (platform/eventSink.h); the journal stores the serialised form byte
// for byte, so the layouts written by serializeEvent are a file format:
// a 4-byte header (type u16, size u16, size counting the header) followed by
// the record's fields, little-endian, padding bytes zero.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

enum class EventType : uint16_t
{
   Input = 0,
   MouseMove = 1,
   PacketReceive = 2,
   TimeTick = 3,
   Quit = 4,
   ConsoleLine = 5,
   ConnectedReceive = 6,
   ConnectedAccept = 7,
   ConnectedNotify = 8,
};

namespace EventSizes
{
constexpr size_t Header = 4;
constexpr size_t Input = 24;
constexpr size_t MouseMove = 16;
constexpr size_t PacketReceiveHeader = 20;
constexpr size_t MaxPacketData = 1500;
constexpr size_t TimeTick = 8;
constexpr size_t Quit = 4;
constexpr size_t ConsoleLineHeader = 4;
constexpr size_t MaxConsoleLineLength = 511;
constexpr size_t ConnectedReceiveHeader = 8;
constexpr size_t ConnectedAccept = 28;
constexpr size_t ConnectedNotify = 12;
/// The replay buffer: no record larger than this can be played back.
constexpr size_t MaxEvent = 3076;
} // namespace EventSizes

// ---- input event constants --------------------------------------------------
namespace InputDeviceType
{
constexpr uint16_t Unknown = 0;
constexpr uint16_t Mouse = 1;
constexpr uint16_t Keyboard = 2;
constexpr uint16_t Joystick = 3;
} // namespace InputDeviceType

namespace InputObject
{
constexpr uint16_t Unknown = 1;
constexpr uint16_t Button = 2;
constexpr uint16_t Pov = 3;
constexpr uint16_t Key = 10;
constexpr uint16_t XAxis = 0x20B;
constexpr uint16_t YAxis = 0x20C;
constexpr uint16_t ZAxis = 0x20D; // the mouse wheel
constexpr uint16_t RXAxis = 0x20E;
constexpr uint16_t RYAxis = 0x20F;
constexpr uint16_t RZAxis = 0x210;
constexpr uint16_t Slider = 0x211;
} // namespace InputObject

namespace InputAction
{
constexpr uint8_t Make = 1;
constexpr uint8_t Break = 2;
constexpr uint8_t Move = 3;
constexpr uint8_t Repeat = 4;
} // namespace InputAction

namespace InputModifier
{
constexpr uint8_t LShift = 0x01;
constexpr uint8_t RShift = 0x02;
constexpr uint8_t LCtrl = 0x04;
constexpr uint8_t RCtrl = 0x08;
constexpr uint8_t LAlt = 0x10;
constexpr uint8_t RAlt = 0x20;
constexpr uint8_t Shift = LShift | RShift;
constexpr uint8_t Ctrl = LCtrl | RCtrl;
constexpr uint8_t Alt = LAlt | RAlt;
} // namespace InputModifier

namespace MouseButton
{
constexpr uint16_t Left = 256;
constexpr uint16_t Right = 257;
constexpr uint16_t Middle = 258;
} // namespace MouseButton

// ---- records ----------------------------------------------------------------
/// A 16-byte network address as carried by packet and accept events.
struct NetAddress
{
   static constexpr uint32_t IPKind = 1;
   uint32_t kind = IPKind;
   std::array<uint8_t, 4> ip{}; // network order
   std::array<uint8_t, 6> node{}; // unused for IP
   uint16_t port = 0; // host order

   bool operator==(const NetAddress&) const = default;
};

struct InputEventRecord
{
   uint32_t deviceInstance = 0; // 0 for the system keyboard and mouse
   float value = 0.0f; // 1 press, 0 release, the movement of an axis
   uint16_t deviceType = InputDeviceType::Unknown;
   uint16_t objectType = 0;
   uint16_t character = 0; // character produced by a key, else 0
   uint16_t objectInstance = 0; // key code or button code
   uint8_t action = 0;
   uint8_t modifier = 0;

   bool operator==(const InputEventRecord&) const = default;
};

struct MouseMoveRecord
{
   int32_t x = 0; // window client coordinates
   int32_t y = 0;
   uint8_t modifier = 0;

   bool operator==(const MouseMoveRecord&) const = default;
};

struct PacketReceiveRecord
{
   NetAddress sender;
   std::vector<uint8_t> data; // at most MaxPacketData bytes

   bool operator==(const PacketReceiveRecord&) const = default;
};

struct TimeTickRecord
{
   uint32_t elapsedTime = 0; // real ms since the previous tick

   bool operator==(const TimeTickRecord&) const = default;
};

struct QuitRecord
{
   bool operator==(const QuitRecord&) const = default;
};

struct ConsoleLineRecord
{
   std::string line; // at most MaxConsoleLineLength characters, no NUL

   bool operator==(const ConsoleLineRecord&) const = default;
};

struct ConnectedReceiveRecord
{
   uint32_t tag = 0;
   std::vector<uint8_t> data; // at most MaxPacketData bytes

   bool operator==(const ConnectedReceiveRecord&) const = default;
};

struct ConnectedAcceptRecord
{
   uint32_t listenTag = 0; // the listening socket
   uint32_t connectionTag = 0; // the new connection
   NetAddress peer;

   bool operator==(const ConnectedAcceptRecord&) const = default;
};

struct ConnectedNotifyRecord
{
   enum State : uint32_t
   {
      DNSResolved = 0,
      DNSFailed = 1,
      Connected = 2,
      ConnectFailed = 3,
      Disconnected = 4,
   };
   uint32_t state = 0;
   uint32_t tag = 0;

   bool operator==(const ConnectedNotifyRecord&) const = default;
};

/// One platform event. The alternative's index is the record's type value.
using EventVariant = std::variant<InputEventRecord, MouseMoveRecord, PacketReceiveRecord, TimeTickRecord, QuitRecord,
   ConsoleLineRecord, ConnectedReceiveRecord, ConnectedAcceptRecord, ConnectedNotifyRecord>;

struct Event : EventVariant
{
   using EventVariant::EventVariant;
   using EventVariant::operator=;

   EventType type() const { return static_cast<EventType>(index()); }
   /// Size of the serialised record, header included (payloads clipped to
   /// what the record can carry).
   uint16_t size() const;
};

/// Writes the record field by field. Payloads longer than a record can carry
/// (packet data over 1500 bytes, console lines over 511 characters or past a
/// NUL) are cut, so the result always parses back.
std::vector<uint8_t> serializeEvent(const Event& event);

/// Reads one complete record (the span is exactly the record). Refuses sizes
/// below the header or above the replay buffer, a header size that differs
/// from the span, unknown types and sizes the type cannot have.
std::optional<Event> parseEvent(std::span<const uint8_t> bytes);

/// Fills dest with exactly dest.size() bytes; false when it cannot.
using EventByteReader = std::function<bool(std::span<uint8_t> dest)>;
using EventBuffer = std::array<uint8_t, EventSizes::MaxEvent>;

/// Journal playback: reads the header, then size - 4 bytes, into buffer.
/// Returns the record's bytes, or nothing when a read fails or the header's
/// size is outside 4 ... 3076 (nothing more is read then).
std::optional<std::span<const uint8_t>> readEventRecord(const EventByteReader& read, EventBuffer& buffer);
