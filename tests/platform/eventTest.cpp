/*
 * Tests the binary event records. Each record starts with a 4-byte header: the type, then the
 * record's total size counting the header, both 16-bit little-endian. The tests check exact
 * layouts and round trips through serializeEvent and parseEvent. They also check that oversized
 * payloads are cut when written, that malformed records are refused when parsed, and that
 * readEventRecord takes one record at a time from a byte source.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/event.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// One event paired with the exact bytes serializeEvent must give for it; the same bytes must also
// parse back to an equal event.
struct Fixture
{
   const char* name;
   Event event;
   Bytes bytes; // written by hand from the record layouts
};

// Sets only the four octets and the port; the fixtures expect every other address field to
// serialize as zero bytes.
NetAddress address(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port)
{
   NetAddress addr;
   addr.ip = {a, b, c, d};
   addr.port = port;
   return addr;
}

// Sizes traced from the bytes: quit is just its 4-byte header, and console line "ab" is 4 + 2 + 1
// terminator = 7. A packet is 4 + 4 kind + 4 IP + 6 node + 2 port + 2 payload = 22, with port
// 28000 written low byte first as 0x60 0x6D. Connected accept is 4 + 4 + 4 + a 16-byte address =
// 28.
std::vector<Fixture> fixtures()
{
   return {
      {"input",
         Event(InputEventRecord{1, 1.0f, InputDeviceType::Keyboard, InputObject::Key, 'a', 0x72, InputAction::Make, 0x08}),
         {0x00, 0x00, 0x18, 0x00, // type 0, size 24
            0x01, 0x00, 0x00, 0x00, // device instance
            0x00, 0x00, 0x80, 0x3F, // 1.0f
            0x02, 0x00, 0x0A, 0x00, // keyboard, key
            0x61, 0x00, 0x72, 0x00, // 'a', right control
            0x01, 0x08, 0x00, 0x00}}, // make, modifier, padding
      {"mouse move", Event(MouseMoveRecord{-2, 300, 0x03}),
         {0x01, 0x00, 0x10, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x2C, 0x01, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00}},
      {"packet", Event(PacketReceiveRecord{address(192, 168, 0, 7, 28000), {0xAA, 0xBB}}),
         {0x02, 0x00, 0x16, 0x00, // size 22
            0x01, 0x00, 0x00, 0x00, // IP kind
            192, 168, 0, 7, // address in network order
            0, 0, 0, 0, 0, 0, // node bytes
            0x60, 0x6D, // port 28000
            0xAA, 0xBB}},
      {"time tick", Event(TimeTickRecord{0x01020304}), {0x03, 0x00, 0x08, 0x00, 0x04, 0x03, 0x02, 0x01}},
      {"quit", Event(QuitRecord{}), {0x04, 0x00, 0x04, 0x00}},
      {"console line", Event(ConsoleLineRecord{"ab"}), {0x05, 0x00, 0x07, 0x00, 'a', 'b', 0x00}},
      {"connected receive", Event(ConnectedReceiveRecord{7, {1, 2, 3}}),
         {0x06, 0x00, 0x0B, 0x00, 0x07, 0x00, 0x00, 0x00, 1, 2, 3}},
      {"connected accept", Event(ConnectedAcceptRecord{5, 6, address(10, 0, 0, 1, 80)}),
         {0x07, 0x00, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 10, 0, 0,
            1, 0, 0, 0, 0, 0, 0, 0x50, 0x00}},
      {"connected notify", Event(ConnectedNotifyRecord{ConnectedNotifyRecord::Disconnected, 9}),
         {0x08, 0x00, 0x0C, 0x00, 0x04, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00}},
   };
}

// Returns a record of `size` zero bytes with only the header filled in, but never fewer than 4
// bytes, so a size field below 4 still has a full header to read. For example, header(4, 0) gives
// {4, 0, 0, 0}.
Bytes header(uint16_t type, uint16_t size)
{
   Bytes b(size < 4 ? 4 : size, 0);
   b[0] = static_cast<uint8_t>(type);
   b[1] = static_cast<uint8_t>(type >> 8);
   b[2] = static_cast<uint8_t>(size);
   b[3] = static_cast<uint8_t>(size >> 8);
   return b;
}
} // namespace

TEST(EventRecord, WritesTheDocumentedLayoutAndReadsItBack)
{
   for (const Fixture& f : fixtures())
   {
      SCOPED_TRACE(f.name);
      // Three checks per fixture: the exact bytes, Event::size matching the byte count, and
      // parsing giving back an equal event.
      EXPECT_EQ(serializeEvent(f.event), f.bytes);
      EXPECT_EQ(f.event.size(), f.bytes.size());
      std::optional<Event> parsed = parseEvent(f.bytes);
      ASSERT_TRUE(parsed.has_value());
      EXPECT_TRUE(*parsed == f.event);
   }
}

TEST(EventRecord, PayloadsAreCutToWhatTheRecordCarries)
{
   Event packet(PacketReceiveRecord{NetAddress{}, Bytes(1600, 0x5A)});
   Bytes bytes = serializeEvent(packet);
   // The payload is cut to 1500 bytes: 4 header + 16 address + 1500 = 1520, and the cut record
   // still parses.
   EXPECT_EQ(bytes.size(), 1520u);
   ASSERT_TRUE(parseEvent(bytes).has_value());

   Event line(ConsoleLineRecord{std::string(600, 'x')});
   auto parsed = parseEvent(serializeEvent(line));
   ASSERT_TRUE(parsed.has_value());
   // A 600-character line comes back as 511 characters.
   EXPECT_EQ(std::get<ConsoleLineRecord>(*parsed).line.size(), 511u);

   Event withNul(ConsoleLineRecord{std::string("ab\0cd", 5)});
   // The text ends at its first NUL, so only "ab" and the terminator are written.
   EXPECT_EQ(serializeEvent(withNul), (Bytes{0x05, 0x00, 0x07, 0x00, 'a', 'b', 0x00}));
}

// The bodies are all zero, so only the length and the size field decide each case. For example,
// header(5, 517) holds 513 text bytes, one more than 511 characters plus the terminator. header(2,
// 1521) carries a 1501-byte payload after the 20 header and address bytes.
TEST(EventRecord, RefusesRecordsThatDoNotFitTheirType)
{
   Bytes oversize = header(2, 3077);
   Bytes mismatch = header(3, 8);
   mismatch.push_back(0); // span longer than the header's size
   // A 6-byte console line whose body "ab" fills it completely, leaving no room for a terminating
   // zero.
   Bytes unterminated = header(5, 6);
   unterminated[4] = 'a';
   unterminated[5] = 'b';

   const struct
   {
      const char* name;
      Bytes bytes;
   } cases[] = {
      {"shorter than a header", {0x04, 0x00, 0x04}},
      {"size below the header", header(4, 3)},
      {"size zero", header(4, 0)},
      {"above the replay buffer", oversize},
      {"header size differs from the record", mismatch},
      {"unknown type", header(9, 4)},
      {"input of 20 bytes", header(0, 20)},
      {"mouse move of 24 bytes", header(1, 24)},
      {"packet without its address", header(2, 12)},
      {"packet payload over 1500", header(2, 1521)},
      {"time tick of 4 bytes", header(3, 4)},
      {"quit with a payload", header(4, 8)},
      {"console line without text", header(5, 4)},
      {"console line without terminator", unterminated},
      {"console line over 511", header(5, 517)},
      {"connected receive without tag", header(6, 7)},
      {"connected receive payload over 1500", header(6, 1509)},
      {"connected accept of 12 bytes", header(7, 12)},
      {"connected notify of 8 bytes", header(8, 8)},
   };
   // Every case must be refused.
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      EXPECT_FALSE(parseEvent(c.bytes).has_value());
   }
}

// The stream is a time tick, then a quit record, then the 4 header bytes of a packet claiming 4000
// bytes, followed by 100 filler bytes.
TEST(EventRecord, ReaderTakesOneRecordAndStopsOnBadSizes)
{
   Bytes stream = serializeEvent(Event(TimeTickRecord{33}));
   Bytes quit = serializeEvent(Event(QuitRecord{}));
   stream.insert(stream.end(), quit.begin(), quit.end());
   Bytes huge = header(2, 4000);
   stream.insert(stream.end(), huge.begin(), huge.begin() + 4);
   stream.insert(stream.end(), 100, 0xEE);

   size_t pos = 0;
   // Hands out exactly dest.size() bytes from pos, or fails without consuming anything when the
   // stream has fewer left.
   EventByteReader read = [&](std::span<uint8_t> dest) {
      if (pos + dest.size() > stream.size())
         return false;
      std::memcpy(dest.data(), stream.data() + pos, dest.size());
      pos += dest.size();
      return true;
   };
   // One buffer is reused by every readEventRecord call below.
   EventBuffer buffer;

   auto first = readEventRecord(read, buffer);
   ASSERT_TRUE(first.has_value());
   EXPECT_TRUE(*parseEvent(*first) == Event(TimeTickRecord{33}));
   auto second = readEventRecord(read, buffer);
   ASSERT_TRUE(second.has_value());
   EXPECT_EQ(parseEvent(*second)->type(), EventType::Quit);

   // A header claiming more than the buffer holds is refused before its body is read.
   size_t before = pos;
   // The 4000-byte claim is refused.
   EXPECT_FALSE(readEventRecord(read, buffer).has_value());
   // Only the header was consumed; the 100 filler bytes remain unread.
   EXPECT_EQ(pos, before + 4);

   // A record cut short by the end of the stream.
   stream = serializeEvent(Event(MouseMoveRecord{1, 2, 0}));
   // Keeps 10 of the 16 bytes: the header reads, but the request for the body fails.
   stream.resize(10);
   pos = 0;
   EXPECT_FALSE(readEventRecord(read, buffer).has_value());
}
