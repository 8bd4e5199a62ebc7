/*
 * Converts Event variants to and from the little-endian journal records described in event.h.
 * serializeEvent sizes the record with recordSize, then RecordWriter fills a zeroed buffer field
 * by field, which leaves padding and the console line terminator zero. parseEvent checks the
 * header and size against sizeFitsType before RecordReader reads, so each field read stays within
 * the span. readEventRecord pulls one record from a byte source into a fixed buffer, ready for
 * parseEvent.
 */
#include "platform/event.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace
{
class RecordWriter
{
public:
   // The buffer is sized once and zero-filled. Writes index into it without growing it, so the
   // fields written must not exceed size.
   RecordWriter(EventType type, size_t size) : mBytes(size, 0)
   {
      u16(static_cast<uint16_t>(type));
      u16(static_cast<uint16_t>(size));
   }

   void u8(uint8_t v) { mBytes[mPos++] = v; }
   void u16(uint16_t v)
   {
      u8(static_cast<uint8_t>(v));
      u8(static_cast<uint8_t>(v >> 8));
   }
   void u32(uint32_t v)
   {
      u16(static_cast<uint16_t>(v));
      u16(static_cast<uint16_t>(v >> 16));
   }
   // bit_cast stores the float's exact bits, so a parsed value equals the written one.
   void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
   void bytes(std::span<const uint8_t> v)
   {
      std::copy(v.begin(), v.end(), mBytes.begin() + mPos);
      mPos += v.size();
   }
   // Writes 16 bytes: kind 4, ip 4, node 6, port 2.
   void address(const NetAddress& a)
   {
      u32(a.kind);
      bytes(a.ip);
      bytes(a.node);
      u16(a.port);
   }
   // Padding stays zero.
   void skip(size_t n) { mPos += n; }

   // Moves the buffer out; the writer is empty afterwards.
   std::vector<uint8_t> take() { return std::move(mBytes); }

private:
   std::vector<uint8_t> mBytes;
   size_t mPos = 0;
};

// Callers check the record size before reading, so reads never run past it.
class RecordReader
{
public:
   explicit RecordReader(std::span<const uint8_t> bytes) : mBytes(bytes) {}

   uint8_t u8() { return mBytes[mPos++]; }
   uint16_t u16()
   {
      uint16_t lo = u8();
      return static_cast<uint16_t>(lo | (u8() << 8));
   }
   uint32_t u32()
   {
      uint32_t lo = u16();
      return lo | (static_cast<uint32_t>(u16()) << 16);
   }
   float f32() { return std::bit_cast<float>(u32()); }
   template <size_t N> void bytes(std::array<uint8_t, N>& out)
   {
      std::copy_n(mBytes.begin() + mPos, N, out.begin());
      mPos += N;
   }
   NetAddress address()
   {
      NetAddress a;
      a.kind = u32();
      bytes(a.ip);
      bytes(a.node);
      a.port = u16();
      return a;
   }
   std::span<const uint8_t> rest() const { return mBytes.subspan(mPos); }
   void skip(size_t n) { mPos += n; }

private:
   std::span<const uint8_t> mBytes;
   size_t mPos = 0;
};

// Clips payloads to 1500 bytes; recordSize and the writer use the same clip, so the header size
// matches the bytes written.
size_t payloadSize(const std::vector<uint8_t>& data)
{
   return std::min(data.size(), EventSizes::MaxPacketData);
}

// Example: "ab\0cd" gives 2, so the record is 4 + 2 + 1 = 7 bytes, the last one the zero
// terminator.
size_t lineLength(const std::string& line)
{
   size_t length = std::min(line.size(), EventSizes::MaxConsoleLineLength);
   const void* nul = std::memchr(line.data(), 0, length);
   return nul ? static_cast<size_t>(static_cast<const char*>(nul) - line.data()) : length;
}

size_t recordSize(const Event& event)
{
   // Fixed sizes include padding: an input record holds 22 bytes of header and fields but is 24
   // long, and a mouse move holds 13 in 16.
   return std::visit(
      [](const auto& r) -> size_t {
         using T = std::decay_t<decltype(r)>;
         if constexpr (std::is_same_v<T, InputEventRecord>)
            return EventSizes::Input;
         else if constexpr (std::is_same_v<T, MouseMoveRecord>)
            return EventSizes::MouseMove;
         else if constexpr (std::is_same_v<T, PacketReceiveRecord>)
            return EventSizes::PacketReceiveHeader + payloadSize(r.data);
         else if constexpr (std::is_same_v<T, TimeTickRecord>)
            return EventSizes::TimeTick;
         else if constexpr (std::is_same_v<T, QuitRecord>)
            return EventSizes::Quit;
         else if constexpr (std::is_same_v<T, ConsoleLineRecord>)
            return EventSizes::ConsoleLineHeader + lineLength(r.line) + 1;
         else if constexpr (std::is_same_v<T, ConnectedReceiveRecord>)
            return EventSizes::ConnectedReceiveHeader + payloadSize(r.data);
         else if constexpr (std::is_same_v<T, ConnectedAcceptRecord>)
            return EventSizes::ConnectedAccept;
         else
            return EventSizes::ConnectedNotify;
      },
      static_cast<const EventVariant&>(event));
}

// Fixed-size types must match exactly; variable ones take their header up to header plus largest
// payload. A console line needs more than its header so that the terminator byte exists.
bool sizeFitsType(EventType type, size_t size)
{
   switch (type)
   {
   case EventType::Input:
      return size == EventSizes::Input;
   case EventType::MouseMove:
      return size == EventSizes::MouseMove;
   case EventType::PacketReceive:
      return size >= EventSizes::PacketReceiveHeader &&
             size <= EventSizes::PacketReceiveHeader + EventSizes::MaxPacketData;
   case EventType::TimeTick:
      return size == EventSizes::TimeTick;
   case EventType::Quit:
      return size == EventSizes::Quit;
   case EventType::ConsoleLine:
      return size > EventSizes::ConsoleLineHeader &&
             size <= EventSizes::ConsoleLineHeader + EventSizes::MaxConsoleLineLength + 1;
   case EventType::ConnectedReceive:
      return size >= EventSizes::ConnectedReceiveHeader &&
             size <= EventSizes::ConnectedReceiveHeader + EventSizes::MaxPacketData;
   case EventType::ConnectedAccept:
      return size == EventSizes::ConnectedAccept;
   case EventType::ConnectedNotify:
      return size == EventSizes::ConnectedNotify;
   }
   return false;
}
} // namespace

// The largest record, 20 + 1500 = 1520 bytes, fits in 16 bits.
uint16_t Event::size() const
{
   return static_cast<uint16_t>(recordSize(*this));
}

std::vector<uint8_t> serializeEvent(const Event& event)
{
   // Example: a time tick of 33 ms gives the bytes 03 00 08 00 21 00 00 00.
   RecordWriter w(event.type(), recordSize(event));
   std::visit(
      [&w](const auto& r) {
         using T = std::decay_t<decltype(r)>;
         if constexpr (std::is_same_v<T, InputEventRecord>)
         {
            w.u32(r.deviceInstance);
            w.f32(r.value);
            w.u16(r.deviceType);
            w.u16(r.objectType);
            w.u16(r.character);
            w.u16(r.objectInstance);
            w.u8(r.action);
            w.u8(r.modifier);
         }
         else if constexpr (std::is_same_v<T, MouseMoveRecord>)
         {
            w.u32(static_cast<uint32_t>(r.x));
            w.u32(static_cast<uint32_t>(r.y));
            w.u8(r.modifier);
         }
         else if constexpr (std::is_same_v<T, PacketReceiveRecord>)
         {
            w.address(r.sender);
            w.bytes(std::span(r.data).first(payloadSize(r.data)));
         }
         else if constexpr (std::is_same_v<T, TimeTickRecord>)
         {
            w.u32(r.elapsedTime);
         }
         else if constexpr (std::is_same_v<T, ConsoleLineRecord>)
         {
            // Only the clipped length is copied; the extra byte counted by recordSize stays zero
            // as the terminator.
            auto text = reinterpret_cast<const uint8_t*>(r.line.data());
            w.bytes(std::span(text, lineLength(r.line)));
         }
         else if constexpr (std::is_same_v<T, ConnectedReceiveRecord>)
         {
            w.u32(r.tag);
            w.bytes(std::span(r.data).first(payloadSize(r.data)));
         }
         else if constexpr (std::is_same_v<T, ConnectedAcceptRecord>)
         {
            w.u32(r.listenTag);
            w.u32(r.connectionTag);
            w.address(r.peer);
         }
         else if constexpr (std::is_same_v<T, ConnectedNotifyRecord>)
         {
            w.u32(r.state);
            w.u32(r.tag);
         }
      },
      static_cast<const EventVariant&>(event));
   return w.take();
}

std::optional<Event> parseEvent(std::span<const uint8_t> bytes)
{
   // The length test comes before the 4-byte header is read, so a shorter span is never read.
   if (bytes.size() < EventSizes::Header || bytes.size() > EventSizes::MaxEvent)
      return std::nullopt;
   RecordReader r(bytes);
   uint16_t typeValue = r.u16();
   uint16_t size = r.u16();
   // Types above 8 are unknown; the header size must equal the span length exactly.
   if (size != bytes.size() || typeValue > static_cast<uint16_t>(EventType::ConnectedNotify))
      return std::nullopt;
   auto type = static_cast<EventType>(typeValue);
   if (!sizeFitsType(type, size))
      return std::nullopt;

   switch (type)
   {
   case EventType::Input:
   {
      InputEventRecord e;
      e.deviceInstance = r.u32();
      e.value = r.f32();
      e.deviceType = r.u16();
      e.objectType = r.u16();
      e.character = r.u16();
      e.objectInstance = r.u16();
      e.action = r.u8();
      e.modifier = r.u8();
      return Event(e);
   }
   case EventType::MouseMove:
   {
      MouseMoveRecord e;
      // Coordinates travel as unsigned bits and come back as int32, so negative positions survive
      // the round trip.
      e.x = static_cast<int32_t>(r.u32());
      e.y = static_cast<int32_t>(r.u32());
      e.modifier = r.u8();
      return Event(e);
   }
   case EventType::PacketReceive:
   {
      PacketReceiveRecord e;
      e.sender = r.address();
      // The payload is whatever follows the address, so its length comes from the header size.
      auto data = r.rest();
      e.data.assign(data.begin(), data.end());
      return Event(std::move(e));
   }
   case EventType::TimeTick:
      return Event(TimeTickRecord{r.u32()});
   case EventType::Quit:
      return Event(QuitRecord{});
   case EventType::ConsoleLine:
   {
      // sizeFitsType guarantees at least one byte here, so back() is valid.
      auto text = r.rest();
      // The line field must end in its terminator; text after an earlier
      // NUL is not part of the line.
      if (text.back() != 0)
         return std::nullopt;
      auto end = std::find(text.begin(), text.end(), uint8_t(0));
      return Event(ConsoleLineRecord{std::string(text.begin(), end)});
   }
   case EventType::ConnectedReceive:
   {
      ConnectedReceiveRecord e;
      e.tag = r.u32();
      auto data = r.rest();
      e.data.assign(data.begin(), data.end());
      return Event(std::move(e));
   }
   case EventType::ConnectedAccept:
   {
      ConnectedAcceptRecord e;
      e.listenTag = r.u32();
      e.connectionTag = r.u32();
      e.peer = r.address();
      return Event(e);
   }
   case EventType::ConnectedNotify:
   {
      ConnectedNotifyRecord e;
      e.state = r.u32();
      e.tag = r.u32();
      return Event(e);
   }
   }
   return std::nullopt;
}

std::optional<std::span<const uint8_t>> readEventRecord(const EventByteReader& read, EventBuffer& buffer)
{
   // The header goes into the first four bytes of the buffer and the body follows it, so the
   // returned span can be passed whole to parseEvent.
   auto header = std::span(buffer).first(EventSizes::Header);
   if (!read(header))
      return std::nullopt;
   // Little-endian size from bytes 2 and 3; for example, 10 00 gives 16.
   size_t size = static_cast<size_t>(buffer[2]) | (static_cast<size_t>(buffer[3]) << 8);
   if (size < EventSizes::Header || size > buffer.size())
      return std::nullopt;
   // A header-only record such as a quit event needs no second read.
   if (size > EventSizes::Header && !read(std::span(buffer).subspan(EventSizes::Header, size - EventSizes::Header)))
      return std::nullopt;
   return std::span<const uint8_t>(buffer).first(size);
}
