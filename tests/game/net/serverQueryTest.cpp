// Server queries on an in-memory wire: the packets a server answers with,
// byte by byte, and whole client queries driven by simulated time. The
// process plays both sides, so a request the client sends can be handed
// back to the same code acting as the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../../console/simFixture.h"
#include "console/simBase.h"
#include "console/simEvents.h"
#include "game/demoGame.h"
#include "game/demoNetInterface.h"
#include "game/net/serverQuery.h"
#include "platform/systemInfo.h"
#include "support/consoleCapture.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// A fake clock handed to NetInterface through setClock. run() advances it together with the
// simulation time, so network timers and simulation events agree.
uint32_t sNow = 0;
uint32_t testClock()
{
   return sNow;
}

// Builds an IPv4 address from four octets and a port, for the fixed client, server and master
// addresses below.
NetAddress ipAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port)
{
   NetAddress address;
   address.ip = {a, b, c, d};
   address.port = port;
   return address;
}

struct Sent
{
   NetAddress to;
   Bytes bytes;
};

/// The game port, with what it sends recorded instead.
class RecordingInterface : public DemoNetInterface
{
public:
   // Records every datagram instead of sending it and always reports success; take() drains the
   // list.
   Net::Error sendto(const NetAddress& to, std::span<const uint8_t> bytes) override
   {
      sent.push_back({to, Bytes(bytes.begin(), bytes.end())});
      return Net::Error::NoError;
   }
   std::vector<Sent> sent;
};

// Packet header: the type byte, the flags byte and the 32-bit key in little-endian order, 6 bytes
// in all. keyOf reads the key back.
Bytes header(uint8_t type, uint8_t flags, uint32_t key)
{
   return {type, flags, uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), uint8_t(key >> 24)};
}

void append(Bytes& out, std::initializer_list<uint8_t> bytes)
{
   out.insert(out.end(), bytes);
}
// One length byte followed by the raw characters, the text layout that replies use under flags 2.
void appendText(Bytes& out, std::string_view text)
{
   out.push_back(static_cast<uint8_t>(text.size()));
   out.insert(out.end(), text.begin(), text.end());
}
// Little-endian, low byte first, as in every multi-byte field built here.
void appendU16(Bytes& out, uint16_t v)
{
   append(out, {uint8_t(v), uint8_t(v >> 8)});
}
void appendU32(Bytes& out, uint32_t v)
{
   append(out, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}
// Reads the little-endian key at bytes 2 to 5. A packet shorter than a header gives 0.
uint32_t keyOf(const Bytes& packet)
{
   return packet.size() < 6 ? 0
                            : uint32_t(packet[2]) | uint32_t(packet[3]) << 8 | uint32_t(packet[4]) << 16 |
                                 uint32_t(packet[5]) << 24;
}

const NetAddress kClient = ipAddress(127, 0, 0, 1, 5001);
const NetAddress kServer = ipAddress(127, 0, 0, 1, 5002);
const NetAddress kMaster = ipAddress(127, 0, 0, 2, 6000);

class ServerQueryTest : public SimFixture
{
protected:
   // Resets the query state, then installs the recording port and the fake clock before any script
   // runs, so every packet is captured and timed by sNow. The clock starts at 100000.
   void SetUp() override
   {
      SimFixture::SetUp();
      ServerQuery::reset();
      NetInterface::set(&port);
      NetInterface::setClock(testClock);
      sNow = 100000;
      // Every status report lands in $log, one line each.
      eval(R"(
         function onServerQueryStatus(%status, %message, %fraction)
         {
            $log = $log @ %status @ "|" @ %message @ "|" @ %fraction @ "\n";
         }
         function onServerInfoQuery() { return "state text"; }
         $log = "";
         $Pref::Master0 = $Pref::Master1 = $Pref::Master3 = $Pref::Master4 = "";
         $pref::Client::ServerFavoriteCount = 0;
         $pref::Net::RegionMask = 2;
         $Pref::Server::Name = "Srv";
         $Server::ServerType = "MultiPlayer";
         $Server::GameType = $Server::MissionType = $Server::MissionName = $Server::GuidList = "";
         $Server::PlayerCount = $Server::BotCount = $Server::Dedicated = 0;
         $Pref::Server::Password = $Pref::Server::Info = "";
         $Pref::Server::MaxPlayers = 16;
      )");
   }
   void TearDown() override
   {
      // Resets the queries before detaching the clock and the port, so no query state outlives the
      // fixture's port.
      ServerQuery::reset();
      NetInterface::setClock(nullptr);
      NetInterface::set(nullptr);
      SimFixture::TearDown();
   }

   /// A datagram arriving at the game port.
   void deliver(const NetAddress& from, const Bytes& bytes) { port.onDatagram(from, bytes); }

   /// What the port sent since the last call.
   std::vector<Sent> take()
   {
      std::vector<Sent> out;
      // The swap leaves port.sent empty, so each call returns only what was sent since the
      // previous one.
      out.swap(port.sent);
      return out;
   }

   /// The server's answer to one request from kClient.
   Bytes answer(const Bytes& request)
   {
      // Drains leftovers from earlier steps, so the single reply is isolated.
      take();
      deliver(kClient, request);
      std::vector<Sent> sent = take();
      // An empty result means the request was ignored; tests rely on this.
      if (sent.empty())
         return {};
      EXPECT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].to, kClient);
      return sent[0].bytes;
   }

   /// Advances the clock and the simulation together in 10 ms steps;
   /// every packet sent meanwhile goes to `onSend` (when given).
   template <class OnSend>
   void run(uint32_t ms, OnSend onSend)
   {
      // Steps of 10 ms: run(119990) makes 11999 steps. Timers are therefore seen only at 10 ms
      // resolution, which is why the timing checks allow a gap slightly beyond the nominal period.
      for (uint32_t t = 0; t < ms; t += 10)
      {
         sNow += 10;
         Sim::advanceTime(10);
         for (Sent& s : take())
            onSend(s);
      }
   }
   void run(uint32_t ms)
   {
      run(ms, [](Sent&) {});
   }

   /// Plays the server for every request the client sends to kServer.
   void serveLoopback(Sent& s)
   {
      // A request to kServer is redelivered as if it came from kClient, so the engine answers
      // itself as the server. Its replies addressed to kClient are then delivered as coming from
      // kServer, completing a round trip within one 10 ms step.
      if (s.to == kServer)
      {
         deliver(kClient, s.bytes);
         for (Sent& reply : take())
            if (reply.to == kClient)
               deliver(kServer, reply.bytes);
      }
   }

   static std::string log() { return Con::getVar("$log"); }

   RecordingInterface port;
};
} // namespace

// ---- the server's answers -------------------------------------------------------------------------

TEST_F(ServerQueryTest, APingIsAnsweredWithTheProtocolVersionAndTheServerName)
{
   // The expected reply to a flags-2 ping is type 16 with the flags and key echoed, the text
   // "VER1", the number 1200 (bytes 0xB0 0x04 little-endian) and the server name, all texts
   // length-prefixed.
   Bytes raw = header(16, 2, 0x12345678);
   appendText(raw, "VER1");
   append(raw, {0xB0, 0x04, 0x00, 0x00});
   appendText(raw, "Srv");
   // The request is written out by hand as type 14, flags 2, key 0x12345678, to pin down the byte
   // order of the key.
   EXPECT_EQ(answer(Bytes{0x0E, 0x02, 0x78, 0x56, 0x34, 0x12}), raw);

   // Flags 0: the texts are bit-stream strings, the name at most 24 characters.
   eval("$Pref::Server::Name = \"A server name longer than twenty-four\";");
   // Under flags 0 the reply is written through a BitStream, so the expected bytes are built the
   // same way, with the name cut to its first 24 characters.
   uint8_t buffer[64] = {};
   BitStream expected(buffer, sizeof(buffer));
   for (uint8_t b : header(16, 0, 7))
      expected.write(b);
   expected.writeString("VER1");
   expected.write(uint32_t(1200));
   expected.writeString("A server name longer tha");
   EXPECT_EQ(answer(header(14, 0, 7)), Bytes(buffer, buffer + expected.getPosition()));

   // No answer: flag bit 0, a single-player server (any case), connections refused.
   EXPECT_TRUE(answer(header(14, 1, 7)).empty());
   eval("$Server::ServerType = \"singleplayer\";");
   EXPECT_TRUE(answer(header(14, 2, 7)).empty());
   EXPECT_FALSE(answer(header(18, 2, 7)).empty()); // info requests still are
   eval("$Server::ServerType = \"\";");
   // Refusing connections silences pings and info requests alike.
   port.setAllowConnections(false);
   EXPECT_TRUE(answer(header(14, 2, 7)).empty());
   EXPECT_TRUE(answer(header(18, 2, 7)).empty());
   // A truncated header is dropped.
   port.setAllowConnections(true);
   // Three bytes fall short of the 6-byte header.
   EXPECT_TRUE(answer(Bytes{0x0E, 0x02, 0x78}).empty());
}

TEST_F(ServerQueryTest, AnInfoRequestIsAnsweredWithTheServersDetails)
{
   eval(R"(
      $Server::GameType = "ctf";
      $Server::MissionType = "dm";
      $Server::MissionName = "arena.mis";
      $Server::Dedicated = 1;
      $Pref::Server::Password = "pw";
      $Server::PlayerCount = 300;
      $Pref::Server::MaxPlayers = 16;
      $Server::BotCount = 2;
      $Pref::Server::Info = "hi";
   )");
   const uint16_t cpu = static_cast<uint16_t>(Platform::cpuInfoMegahertz());
   // An info reply carries the game type, mission type and mission name, four one-byte fields, the
   // CPU speed as 16 bits, the info text, and then the state from onServerInfoQuery as a 16-bit
   // length and its bytes. The player count of 300 does not fit a byte and is sent as 0xFF.
   Bytes raw = header(20, 2, 9);
   appendText(raw, "ctf");
   appendText(raw, "dm");
   appendText(raw, "arena.mis");
   append(raw, {0x03, 0xFF, 0x10, 0x02}); // status, players (clamped), max players, bots
   appendU16(raw, cpu);
   appendText(raw, "hi");
   appendU16(raw, 10);
   raw.insert(raw.end(), {'s', 't', 'a', 't', 'e', ' ', 't', 'e', 'x', 't'});
   EXPECT_EQ(answer(header(18, 2, 9)), raw);

   uint8_t buffer[128] = {};
   BitStream expected(buffer, sizeof(buffer));
   for (uint8_t b : header(20, 0, 9))
      expected.write(b);
   expected.writeString("ctf");
   expected.writeString("dm");
   expected.writeString("arena.mis");
   for (uint8_t b : {0x03, 0xFF, 0x10, 0x02})
      expected.write(uint8_t(b));
   expected.write(cpu);
   expected.writeString("hi");
   expected.write(uint16_t(10));
   // Even under flags 0 the state follows its length as raw bytes, not as a bit-stream string.
   expected.writeBytes(10, "state text");
   EXPECT_EQ(answer(header(18, 0, 9)), Bytes(buffer, buffer + expected.getPosition()));

   // A state longer than the packet is cut to what fits.
   eval("function onServerInfoQuery() { %s = \"x\"; for (%i = 0; %i < 11; %i++) %s = %s @ %s; return %s; }");
   Bytes big = answer(header(18, 2, 9));
   // The cut state makes the reply fill exactly BitStream::kPacketSize bytes.
   EXPECT_EQ(big.size(), size_t(BitStream::kPacketSize));
}

TEST_F(ServerQueryTest, OnlyConfiguredMastersGetTheMasterInfoAndThePlayerIds)
{
   eval(R"(
      $Pref::Master0 = "2:127.0.0.2:6000";
      $Server::GameType = "ctf";
      $Server::MissionType = "dm";
      $Pref::Server::MaxPlayers = 16;
      $Pref::Server::RegionMask = 5;
      $Server::Dedicated = 0;
      $Pref::Server::Password = "";
      $Server::BotCount = 1;
      $Server::PlayerCount = 3;
      $Server::GuidList = "11\t22";
   )");
   ConsoleCapture capture;
   take();
   // A type-10 request from the configured master's exact address and port.
   deliver(kMaster, header(10, 2, 0x01020304));
   std::vector<Sent> sent = take();
   ASSERT_EQ(sent.size(), 1u);
   EXPECT_EQ(sent[0].to, kMaster);
   // The reply is type 12 with the key echoed: game and mission types, max players 16, the region
   // mask 5 and the version 1200 as 32-bit values, two more bytes, the CPU speed as 32 bits, and
   // the player count 3.
   Bytes expected = header(12, 2, 0x01020304);
   appendText(expected, "ctf");
   appendText(expected, "dm");
   expected.push_back(16);
   appendU32(expected, 5);
   appendU32(expected, 1200);
   append(expected, {0x00, 0x01});
   appendU32(expected, static_cast<uint32_t>(Platform::cpuInfoMegahertz()));
   expected.push_back(3);
   // Three 32-bit player ids: 11 and 22 from the tab-separated $Server::GuidList, then 0 for the
   // third counted player the list does not name.
   append(expected, {0x0B, 0x00, 0x00, 0x00, 0x16, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
   EXPECT_EQ(sent[0].bytes, expected);

   // Another machine (same port, other address) is told nothing, but the
   // request is still logged.
   deliver(ipAddress(127, 0, 0, 3, 6000), header(10, 2, 1));
   EXPECT_TRUE(take().empty());
   const std::string text = capture.text();
   EXPECT_NE(text.find("Received info request from a master server [IP:127.0.0.2:6000]."), std::string::npos);
   EXPECT_NE(text.find("Received info request from a machine [IP:127.0.0.3:6000]."), std::string::npos);

   // Player counts beyond a byte are clamped for the count and the ids.
   eval("$Server::PlayerCount = 1000;");
   deliver(kMaster, header(10, 2, 1));
   sent = take();
   ASSERT_EQ(sent.size(), 1u);
   // Compared with the earlier reply, the three ids disappear and 255 ids appear instead; the
   // count byte stays one byte. The result follows from 1000 players clamped to 255.
   EXPECT_EQ(sent[0].bytes.size(), expected.size() - 3 * 4 - 1 + 1 + 255 * 4);
}

TEST_F(ServerQueryTest, HeartbeatsGoToEveryMasterUntilStopped)
{
   // Master3 cannot be parsed and is skipped with a message, while Master1 is empty; Master0 and
   // Master4 get heartbeats in that order.
   eval(R"($Pref::Master0 = "2:127.0.0.2:6000"; $Pref::Master3 = "bad"; $Pref::Master4 = "1:127.0.0.4:6001";)");
   ConsoleCapture capture;
   eval("startHeartbeat();");
   std::vector<Sent> sent = take();
   ASSERT_EQ(sent.size(), 2u);
   EXPECT_EQ(sent[0].to, kMaster);
   EXPECT_EQ(sent[1].to, ipAddress(127, 0, 0, 4, 6001));
   // A heartbeat is a bare type-22 header, with key 0 before any query has run.
   EXPECT_EQ(sent[0].bytes, header(22, 0, 0));
   EXPECT_NE(capture.text().find("Bad master server address: bad"), std::string::npos);
   EXPECT_NE(capture.text().find("Sending heartbeat to master server [IP:127.0.0.4:6001]"), std::string::npos);

   // Two minutes later the next ones, whose key carries the current query number.
   eval("queryLanServers(28000, 0, \"\", \"\", 0, 255, 255, 0, 0, 0, 0); cancelServerQuery();");
   take();
   std::vector<Bytes> beats;
   auto collect = [&](Sent& s) {
      if (s.bytes[0] == 22)
         beats.push_back(s.bytes);
   };
   // No beat occurs in 119990 ms. The next 10 ms step reaches two minutes and sends one beat to
   // each of the two masters.
   run(119990, collect);
   EXPECT_TRUE(beats.empty());
   run(10, collect);
   ASSERT_EQ(beats.size(), 2u);
   EXPECT_EQ(beats[0], header(22, 0, 0x10000));

   eval("stopHeartbeat();");
   beats.clear();
   // After stopHeartbeat, a span longer than the interval sends nothing.
   run(130000, collect);
   EXPECT_TRUE(beats.empty());
}

// ---- the client ---------------------------------------------------------------------------------

TEST_F(ServerQueryTest, ALocalQueryFindsAFavouriteAndReadsItsDetails)
{
   // Favourite 1 has no tab and is skipped. Favourite 0's name is longer than the 24 characters
   // kept, as the $ServerInfo::Name check below shows.
   eval(R"(
      $pref::Client::ServerFavoriteCount = 2;
      $Pref::Client::ServerFavorite0 = "My favourite server name is long" TAB "127.0.0.1:5002";
      $Pref::Client::ServerFavorite1 = "no tab";
      $Server::GameType = "ctf";
      $Server::MissionType = "dm";
      $Server::MissionName = "arena.mis";
      $Server::PlayerCount = 3;
      $Pref::Server::MaxPlayers = 16;
      $Pref::Server::Info = "hello";
      queryLanServers(5002, 2, "ignored", "ignored", 0, 255, 255, 0, 0, 0, 0);
   )");
   // The favourite and the two broadcasts are pinged at once.
   std::vector<NetAddress> pinged;
   // Only type-14 pings are kept, in the order they were sent: the favourite first, then the IPv4
   // broadcast, then the IPX broadcast.
   for (const Sent& s : port.sent)
      if (s.bytes[0] == 14)
         pinged.push_back(s.to);
   NetAddress ipx;
   ASSERT_TRUE(Net::stringToAddress("IPX:BROADCAST:5002", ipx));
   EXPECT_EQ(pinged, (std::vector<NetAddress>{kServer, ipAddress(255, 255, 255, 255, 5002), ipx}));

   // The loopback lets the engine answer its own pings and info queries, so the client ends up
   // with one server.
   run(3000, [&](Sent& s) { serveLoopback(s); });
   // Two ping reports, one report per server left to query with its fraction, then done.
   EXPECT_EQ(log(), "start|Querying LAN servers|0\n"
                    "ping|Waiting for lan servers...|0.5\n"
                    "ping|Waiting for lan servers...|0.5\n"
                    "query|Querying servers: 1 left...|0.5\n"
                    "query|Querying servers: 0 left...|1\n"
                    "done|One server found.|1\n");
   EXPECT_FALSE(ServerQuery::isQueryActive());
   EXPECT_EQ(eval("return getServerCount();"), "1");
   // Index 1 is past the single entry, so setServerInfo returns 0 and sets nothing.
   EXPECT_EQ(eval("return setServerInfo(1);"), "0");
   ASSERT_EQ(eval("return setServerInfo(0);"), "1");
   const std::string cpu = std::to_string(static_cast<uint16_t>(Platform::cpuInfoMegahertz()));
   EXPECT_EQ(eval(R"(return $ServerInfo::Status SPC $ServerInfo::Address SPC $ServerInfo::Name;)"),
             "1073741824 IP:127.0.0.1:5002 My favourite server name");
   EXPECT_EQ(eval(R"(return $ServerInfo::GameType SPC $ServerInfo::MissionType SPC $ServerInfo::MissionName SPC
                            $ServerInfo::PlayerCount SPC $ServerInfo::MaxPlayers SPC $ServerInfo::BotCount SPC
                            $ServerInfo::Version SPC $ServerInfo::Ping;)"),
             "ctf dm arena 3 16 0 0 10");
   EXPECT_EQ(eval(R"(return $ServerInfo::CPUSpeed;)"), cpu);
   EXPECT_EQ(eval(R"(return $ServerInfo::Favorite SPC $ServerInfo::Dedicated SPC $ServerInfo::Password SPC
                            $ServerInfo::Info @ "/" @ $ServerInfo::State;)"),
             "1 0 0 hello/state text");
}

namespace
{
/// A server that answers with what the test says instead of the engine's
/// own answers; its texts are raw (the queries below ask with flags 2).
struct FakeServer
{
   // The defaults pass the unrestricted filter; each filter case alters one field to trip one
   // check.
   NetAddress address = kServer;
   std::string version = "VER1";
   uint32_t versionNumber = 1200;
   std::string name = "Fake";
   std::string gameType = "ctf";
   std::string missionType = "dm";
   uint8_t status = 0;
   uint8_t players = 3;
   uint8_t bots = 1;
   uint16_t cpu = 1000;
   bool answersInfo = true;
   uint32_t infoKeyOffset = 0; ///< added to the echoed key of info responses

   /// The answer to a request sent to it, if any.
   Bytes reply(const Sent& s) const
   {
      // Only requests to its own address that carry at least a full header get an answer, and the
      // key is echoed so the client can match it.
      if (!(s.to == address) || s.bytes.size() < 6)
         return {};
      const uint32_t key = keyOf(s.bytes);
      if (s.bytes[0] == 14)
      {
         Bytes out = header(16, 2, key);
         appendText(out, version);
         appendU32(out, versionNumber);
         appendText(out, name);
         return out;
      }
      if (s.bytes[0] == 18 && answersInfo)
      {
         // A nonzero infoKeyOffset makes the info replies carry a key the client never sent.
         Bytes out = header(20, 2, key + infoKeyOffset);
         appendText(out, gameType);
         appendText(out, missionType);
         appendText(out, "mission.mis");
         append(out, {status, players, 16, bots});
         appendU16(out, cpu);
         appendText(out, "info");
         appendU16(out, 5);
         out.insert(out.end(), {'s', 't', 'a', 't', 'e'});
         return out;
      }
      return {};
   }
};

/// A list packet of the master: index, count and the servers' addresses.
Bytes listPacket(uint32_t key, uint8_t index, uint8_t count, const std::vector<NetAddress>& servers)
{
   // List packet type 8: the packet index and count, a 16-bit server total, then four address
   // bytes and a 16-bit port for each server.
   Bytes out = header(8, 2, key);
   append(out, {index, count});
   appendU16(out, static_cast<uint16_t>(servers.size()));
   for (const NetAddress& a : servers)
   {
      out.insert(out.end(), a.ip.begin(), a.ip.end());
      appendU16(out, a.port);
   }
   return out;
}
} // namespace

TEST_F(ServerQueryTest, ASilentMasterIsAskedThreeTimesBeforeTheNextAndThenTheQueryEnds)
{
   const NetAddress other = ipAddress(127, 0, 0, 9, 6001);
   // Master0 is in region 2, the same as $pref::Net::RegionMask, so it is tried first; Master1, in
   // region 3, is the next to try.
   eval(R"($Pref::Master0 = "2:127.0.0.2:6000"; $Pref::Master1 = "3:127.0.0.9:6001"; $pref::Net::RegionMask = 2;)");
   ConsoleCapture capture;
   eval("queryMasterServer(2, \"ctf\", \"dm\", 1, 20, 3, 7, 300, 500, 131);");
   struct Request
   {
      NetAddress to;
      uint32_t time;
      Bytes bytes;
   };
   std::vector<Request> requests;
   auto collect = [&](Sent& s) { requests.push_back({s.to, sNow, s.bytes}); };
   // Packets sent during eval go out before run() advances the clock, so they are stamped one step
   // back.
   for (Sent& s : take())
      requests.push_back({s.to, sNow - 10, s.bytes});
   run(14000, collect);

   // Three requests per master, the first try plus two retries, first to Master0 and then to
   // Master1, each with the next key, 0x10000 + i.
   ASSERT_EQ(requests.size(), 6u);
   // The arguments are the flags 2, the types ctf and dm, min and max players 1 and 20, max bots
   // 3, region mask 7, max ping 300, min CPU 500 and filter flags 131. The ping limit does not
   // appear in the request.
   Bytes first = header(6, 2, 0x10000);
   first.push_back(255);
   appendText(first, "ctf");
   appendText(first, "dm");
   append(first, {1, 20});
   appendU32(first, 7);
   appendU32(first, 1200); // filter bit 7: the own version
   append(first, {131, 3});
   appendU16(first, 500);
   first.push_back(0);
   EXPECT_EQ(requests[0].bytes, first);
   for (size_t i = 0; i < requests.size(); ++i)
   {
      SCOPED_TRACE(i);
      EXPECT_EQ(requests[i].to, i < 3 ? kMaster : other);
      EXPECT_EQ(keyOf(requests[i].bytes), 0x10000u + i);
      // Within one master's tries, each gap is just over the 2000 ms retry period.
      if (i % 3)
      {
         EXPECT_GT(requests[i].time - requests[i - 1].time, 2000u);
         EXPECT_LE(requests[i].time - requests[i - 1].time, 2020u);
      }
   }
   EXPECT_EQ(log(), "start|Querying master server|0\n"
                    "update|Retrying the master server...|0\n"
                    "update|Retrying the master server...|0\n"
                    "update|Switching master servers...|0\n"
                    "update|Retrying the master server...|0\n"
                    "update|Retrying the master server...|0\n"
                    "done|No master servers found.|0\n");
   const std::string text = capture.text();
   for (const char* line : {"Found master server IP:127.0.0.2:6000 in same region.\n",
                            "Requesting the server list from master server IP:127.0.0.2:6000 (2 tries left)...\n",
                            "Server list request to IP:127.0.0.2:6000 timed out.\n",
                            "No master servers found in this region, trying IP:127.0.0.9:6001.\n",
                            "Requesting the server list from master server IP:127.0.0.9:6001 (0 tries left)...\n",
                            "There are no more master servers to try!\n"})
      EXPECT_NE(text.find(line), std::string::npos) << line;
   EXPECT_FALSE(ServerQuery::isQueryActive());

   // No masters at all.
   eval(R"($Pref::Master0 = ""; $Pref::Master1 = "nonsense"; $log = "";)");
   capture.clear();
   eval("queryMasterServer(2, \"ctf\", \"dm\", 1, 20, 3, 7, 300, 500, 131);");
   EXPECT_EQ(log(), "start|Querying master server|0\ndone|No master servers found.|0\n");
   // Without a usable master, the query starts and ends at once and sends nothing.
   EXPECT_EQ(capture.text(), "Bad master server address: nonsense\nNo master servers found\nNo master servers found!\n");
   EXPECT_TRUE(take().empty());
}

TEST_F(ServerQueryTest, AMissingListPacketIsAskedForAgainWithANewKey)
{
   const NetAddress a = ipAddress(127, 0, 0, 1, 5002), b = ipAddress(127, 0, 0, 1, 5003),
                    c = ipAddress(127, 0, 0, 1, 5004);
   eval(R"($Pref::Master0 = "2:127.0.0.2:6000";)");
   ConsoleCapture capture;
   eval("queryMasterServer(2, \"any\", \"any\", 0, 255, 255, 0, 0, 0, 0);");
   std::vector<Sent> sent = take();
   ASSERT_EQ(sent.size(), 1u);
   const uint32_t key = keyOf(sent[0].bytes);

   // Refused: a stale key, an index past the count, fewer addresses than counted.
   deliver(kMaster, listPacket(key + 1, 0, 3, {a}));
   deliver(kMaster, listPacket(key, 3, 3, {a}));
   Bytes shortList = listPacket(key, 0, 3, {a});
   shortList[8] = 2;
   deliver(kMaster, shortList);
   EXPECT_EQ(capture.text().find("Received server list packet"), std::string::npos);

   // Packets 0 and 2 of 3 arrive, so packet 1 is missing. The log numbers packets from 1, giving
   // "1 of 3" and "3 of 3".
   deliver(kMaster, listPacket(key, 0, 3, {a}));
   deliver(kMaster, listPacket(key, 2, 3, {b}));
   EXPECT_NE(capture.text().find("Received server list packet 1 of 3 from the master server (1 servers).\n"),
             std::string::npos);
   EXPECT_NE(capture.text().find("Received server list packet 3 of 3 from the master server (1 servers).\n"),
             std::string::npos);

   // Packet 2 is asked for about a second later, each time with a new key;
   // the answer to an older request does not count.
   std::vector<std::pair<uint32_t, Bytes>> rerequests;
   uint32_t listTime = sNow;
   // The second rerequest is answered with the first one's key, which must not count. The third is
   // answered with its own key, which ends the wait, so exactly three rerequests are made.
   run(4000, [&](Sent& s) {
      if (s.to == kMaster)
         rerequests.emplace_back(sNow, s.bytes);
      if (rerequests.size() == 2 && s.to == kMaster)
         deliver(kMaster, listPacket(keyOf(rerequests[0].second), 1, 3, {c}));
      if (rerequests.size() == 3 && s.to == kMaster)
         deliver(kMaster, listPacket(keyOf(s.bytes), 1, 3, {c}));
   });
   ASSERT_EQ(rerequests.size(), 3u);
   for (size_t i = 0; i < rerequests.size(); ++i)
   {
      SCOPED_TRACE(i);
      // The first gap is measured from the list packets and the others between rerequests, each
      // just over 1000 ms.
      const uint32_t gap = rerequests[i].first - (i ? rerequests[i - 1].first : listTime);
      EXPECT_GT(gap, 1000u);
      EXPECT_LE(gap, 1040u);
      // A rerequest is a type-6 request naming index 1 with an empty filter, since the query used
      // "any" and zero limits.
      Bytes expected = header(6, 2, keyOf(rerequests[i].second));
      expected.push_back(1);            // the packet's index
      append(expected, {0, 0, 0, 0});   // no game or mission type, no player limits
      appendU32(expected, 0);           // region mask
      appendU32(expected, 0);           // version
      append(expected, {0, 0, 0, 0, 0}); // filter flags, bots, CPU, buddies
      EXPECT_EQ(rerequests[i].second, expected);
      if (i)
      {
         EXPECT_NE(keyOf(rerequests[i].second), keyOf(rerequests[i - 1].second));
      }
   }
   EXPECT_NE(capture.text().find("Rerequesting server list packet #2...\n"), std::string::npos);
   // Then every server listed is pinged.
   EXPECT_NE(capture.text().find("Pinging Server IP:127.0.0.1:5004 (3)...\n"), std::string::npos);
   EXPECT_NE(capture.text().find("Pinging Server IP:127.0.0.1:5002 (3)...\n"), std::string::npos);
   EXPECT_NE(capture.text().find("Pinging Server IP:127.0.0.1:5003 (3)...\n"), std::string::npos);
}

TEST_F(ServerQueryTest, AListPacketThatNeverComesTimesOutAfterFourRequests)
{
   eval(R"($Pref::Master0 = "2:127.0.0.2:6000";)");
   ConsoleCapture capture;
   eval("queryMasterServer(2, \"any\", \"any\", 0, 255, 255, 0, 0, 0, 0);");
   const uint32_t key = keyOf(take()[0].bytes);
   // Only packet 0 of 2 ever arrives.
   deliver(kMaster, listPacket(key, 0, 2, {kServer}));
   int rerequests = 0;
   run(6000, [&](Sent& s) { rerequests += s.to == kMaster; });
   // The missing packet 1 is asked for four times before it is given up, and the one server
   // already known is still pinged.
   EXPECT_EQ(rerequests, 4);
   EXPECT_NE(capture.text().find("Server list packet #2 timed out.\n"), std::string::npos);
   EXPECT_NE(capture.text().find("Pinging Server IP:127.0.0.1:5002 (3)...\n"), std::string::npos);
}

TEST_F(ServerQueryTest, EachFilterDropsTheServersThatFailIt)
{
   struct Case
   {
      const char* filter; // the arguments of queryMasterServer after the flags
      void (*shape)(FakeServer&);
      const char* message; // nullptr: the server is kept
   };
   // The first case passes everything with no limits. The second puts every limit exactly at its
   // bound: 3 players against min and max 3, 1 bot against a max of 1, CPU 1000 against a min of
   // 1000, ping limit 1000, and "Any" and "ANY" in mixed case. Its status 1 and the own version
   // meet the filter flags 131.
   const Case cases[] = {
      {R"("any", "any", 0, 255, 255, 0, 0, 0, 0)", [](FakeServer&) {}, nullptr},
      {R"("Any", "ANY", 3, 3, 1, 0, 1000, 1000, 131)", [](FakeServer& f) { f.status = 1; }, nullptr},
      {R"("any", "any", 0, 255, 255, 0, 0, 0, 0)", [](FakeServer& f) { f.version = "VER2"; },
       "Server IP:127.0.0.1:5002 is a different version."},
      {R"("any", "any", 0, 255, 255, 0, 5, 0, 0)", [](FakeServer&) {},
       "Server IP:127.0.0.1:5002 filtered out by maximum ping."},
      {R"("any", "any", 0, 255, 255, 0, 0, 0, 128)", [](FakeServer& f) { f.versionNumber = 1199; },
       "Server IP:127.0.0.1:5002 filtered out by version number."},
      {R"("CTF", "any", 0, 255, 255, 0, 0, 0, 0)", [](FakeServer& f) { f.gameType = "race"; },
       "Server IP:127.0.0.1:5002 filtered out by rules set. (CTF:race)"},
      {R"("any", "dm", 0, 255, 255, 0, 0, 0, 0)", [](FakeServer& f) { f.missionType = "tdm"; },
       "Server IP:127.0.0.1:5002 filtered out by mission type. (dm:tdm)"},
      {R"("any", "any", 0, 255, 255, 0, 0, 0, 1)", [](FakeServer&) {},
       "Server IP:127.0.0.1:5002 filtered out by dedicated flag."},
      {R"("any", "any", 0, 255, 255, 0, 0, 0, 2)", [](FakeServer& f) { f.status = 2; },
       "Server IP:127.0.0.1:5002 filtered out by no-password flag."},
      {R"("any", "any", 4, 255, 255, 0, 0, 0, 0)", [](FakeServer&) {},
       "Server IP:127.0.0.1:5002 filtered out by player count."},
      {R"("any", "any", 0, 2, 255, 0, 0, 0, 0)", [](FakeServer&) {},
       "Server IP:127.0.0.1:5002 filtered out by player count."},
      {R"("any", "any", 0, 255, 0, 0, 0, 0, 0)", [](FakeServer&) {},
       "Server IP:127.0.0.1:5002 filtered out by maximum bot count."},
      {R"("any", "any", 0, 255, 255, 0, 0, 1001, 0)", [](FakeServer&) {},
       "Server IP:127.0.0.1:5002 filtered out by minimum CPU speed."},
   };
   eval(R"($Pref::Master0 = "2:127.0.0.2:6000";)");
   // Master0 is set once for all cases, and each case starts a fresh query.
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.filter);
      FakeServer server;
      c.shape(server);
      ConsoleCapture capture;
      eval("$log = \"\";");
      eval((std::string("queryMasterServer(2, ") + c.filter + ");").c_str());
      // The master's list names only the fake server and carries the key of the request just sent.
      deliver(kMaster, listPacket(keyOf(take()[0].bytes), 0, 1, {kServer}));
      // The fake server answers pings and info queries within the same step, well before the 2000
      // ms run ends.
      run(2000, [&](Sent& s) {
         Bytes reply = server.reply(s);
         if (!reply.empty())
            deliver(kServer, reply);
      });
      const std::string text = capture.text();
      // A rejected server leaves the list empty, while an accepted one is the single server found.
      if (c.message)
      {
         EXPECT_NE(text.find(std::string(c.message) + "\n"), std::string::npos) << text;
         EXPECT_EQ(eval("return getServerCount();"), "0");
         EXPECT_NE(log().find("done|No servers found.|1\n"), std::string::npos) << log();
      }
      else
      {
         EXPECT_EQ(text.find("filtered"), std::string::npos) << text;
         EXPECT_NE(log().find("done|One server found.|1\n"), std::string::npos) << log();
      }
   }
}

TEST_F(ServerQueryTest, AServerThatOnlyAnswersPingsIsQueriedFourTimesThenFails)
{
   // Its info responses carry a wrong key: they change nothing.
   FakeServer server;
   server.infoKeyOffset = 1;
   eval(R"($pref::Client::ServerFavoriteCount = 1;
           $Pref::Client::ServerFavorite0 = "Fav" TAB "127.0.0.1:5002";)");
   ConsoleCapture capture;
   eval("queryLanServers(5002, 2, \"\", \"\", 0, 255, 255, 0, 0, 0, 0);");
   std::vector<uint32_t> queries;
   auto serve = [&](Sent& s) {
      if (s.bytes[0] == 18)
         queries.push_back(sNow);
      Bytes reply = server.reply(s);
      if (!reply.empty())
         deliver(kServer, reply);
   };
   // The initial pings go out before run(), so they are served first.
   for (Sent& s : take())
      serve(s);
   run(6000, serve);
   // Each ping is answered, but no info reply matches, so the info query goes out four times,
   // about 800 ms apart.
   ASSERT_EQ(queries.size(), 4u);
   for (size_t i = 1; i < queries.size(); ++i)
   {
      EXPECT_GT(queries[i] - queries[i - 1], 800u);
      EXPECT_LE(queries[i] - queries[i - 1], 820u);
   }
   const std::string text = capture.text();
   for (const char* line : {"Querying Server IP:127.0.0.1:5002 (3)...\n", "Querying Server IP:127.0.0.1:5002 (0)...\n",
                            "Query to server IP:127.0.0.1:5002 timed out.\n"})
      EXPECT_NE(text.find(line), std::string::npos) << line;
   ASSERT_EQ(eval("return setServerInfo(0);"), "1");
   // The failed entry keeps the favourite's name and has no game type.
   EXPECT_EQ(eval("return $ServerInfo::Status SPC $ServerInfo::Name SPC $ServerInfo::GameType @ \"/\";"),
             "-2147483648 Fav /");
   EXPECT_NE(log().find("done|One server found.|1\n"), std::string::npos);
}

TEST_F(ServerQueryTest, OnlyAnswersToTheBroadcastBringUnknownServersIn)
{
   eval("queryLanServers(5002, 2, \"\", \"\", 0, 255, 255, 0, 0, 0, 0);");
   uint32_t broadcastKey = 0;
   for (const Sent& s : take())
      if (s.to == ipAddress(255, 255, 255, 255, 5002))
         broadcastKey = keyOf(s.bytes);
   FakeServer server;
   std::vector<Sent> sent;
   auto collect = [&](Sent& s) { sent.push_back(s); };
   // The fake server echoes whatever key it is given, so broadcastKey + 100 imitates a pong the
   // client never asked for, and it is ignored.
   deliver(kServer, server.reply({kServer, header(14, 2, broadcastKey + 100)}));
   run(10, collect);
   EXPECT_TRUE(sent.empty());
   // A pong with the broadcast's key brings the unknown server in, and the client follows up with
   // a ping of its own to it.
   deliver(kServer, server.reply({kServer, header(14, 2, broadcastKey)}));
   run(10, collect);
   ASSERT_EQ(sent.size(), 1u);
   EXPECT_EQ(sent[0].to, kServer);
   EXPECT_EQ(sent[0].bytes[0], 14);
}

TEST_F(ServerQueryTest, RefreshCancelAndStop)
{
   eval(R"(
      $pref::Client::ServerFavoriteCount = 2;
      $Pref::Client::ServerFavorite0 = "Loop" TAB "127.0.0.1:5002";
      $Pref::Client::ServerFavorite1 = "Silent" TAB "127.0.0.1:5009";
      $Pref::Server::Info = "first info";
      queryLanServers(5002, 2, "", "", 0, 255, 255, 0, 0, 0, 0);
   )");
   // Stop once the silent favourite is the only one left to ping: it is
   // pinged no more, but the server that answered is still queried.
   ConsoleCapture capture;
   // The initial pings go to both favourites and the broadcasts, and only the loopback one
   // answers. This happens before stopServerQuery.
   for (Sent& s : take())
      serveLoopback(s);
   eval("stopServerQuery();");
   int silentPings = 0;
   run(2000, [&](Sent& s) {
      silentPings += s.to == ipAddress(127, 0, 0, 1, 5009);
      serveLoopback(s);
   });
   // After the stop, the silent favourite gets no further pings, while the server that answered
   // still completes its info query.
   EXPECT_EQ(silentPings, 0);
   EXPECT_NE(log().find("done|2 servers found.|1\n"), std::string::npos) << log();
   ASSERT_EQ(eval("return setServerInfo(0);"), "1");
   EXPECT_EQ(eval("return $ServerInfo::Info @ \"/\" @ $ServerInfo::State;"), "first info/state text");

   // A refresh: the entry starts over as being refreshed, and a changed state replaces the stored one.
   eval(R"($Pref::Server::Info = "second info";
           function onServerInfoQuery() { return "new state"; }
           $log = "";
           querySingleServer("127.0.0.1:5002", 2);)");
   ASSERT_EQ(eval("return setServerInfo(0);"), "1");
   EXPECT_EQ(eval("return $ServerInfo::Status;"), "536870912");
   // Refreshing re-queries only the one server, so the count stays at 2.
   run(2000, [&](Sent& s) { serveLoopback(s); });
   EXPECT_EQ(log(), "start|Refreshing server...|0\n"
                    "query|Querying servers: 1 left...|0.5\n"
                    "query|Querying servers: 0 left...|1\n"
                    "done|2 servers found.|1\n");
   ASSERT_EQ(eval("return setServerInfo(0);"), "1");
   EXPECT_EQ(eval("return $ServerInfo::Info @ \"/\" @ $ServerInfo::State;"), "second info/new state");

   // Cancel: the favourite that did not answer is marked failed, and nothing more is sent.
   eval("querySingleServer(\"127.0.0.1:5009\", 2);");
   capture.clear();
   eval("cancelServerQuery();");
   EXPECT_EQ(capture.text(), "Server query canceled.\n");
   EXPECT_FALSE(ServerQuery::isQueryActive());
   take();
   run(3000);
   // After the cancel, three seconds pass without a single retry.
   EXPECT_TRUE(take().empty());
   ASSERT_EQ(eval("return setServerInfo(1);"), "1");
   // The status now reads as failed, and the name stays that of the favourite.
   EXPECT_EQ(eval("return $ServerInfo::Status SPC $ServerInfo::Name;"), "-2147483648 Silent");
   capture.clear();
   // With no query active, a second cancel and a stop print nothing.
   eval("cancelServerQuery(); stopServerQuery();");
   EXPECT_EQ(capture.text(), "");
}

TEST_F(ServerQueryTest, GameTypeListsAreTakenOnlyFromMasters)
{
   eval(R"(
      $Pref::Master0 = "2:127.0.0.2:6000";
      function onClearGameTypes() { $log = $log @ "clear games;"; }
      function onAddGameType(%name) { $log = $log @ "game " @ %name @ ";"; }
      function onClearMissionTypes() { $log = $log @ "clear missions;"; }
      function onAddMissionType(%name) { $log = $log @ "mission " @ %name @ ";"; }
   )");
   // A game-type list is type 4: a count byte, then that many texts for game types, then the same
   // for mission types.
   Bytes list = header(4, 0, 0);
   list.push_back(2);
   appendText(list, "ctf");
   appendText(list, "race");
   list.push_back(1);
   appendText(list, "dm");
   // It comes from an address that is not a configured master and is ignored.
   deliver(ipAddress(127, 0, 0, 3, 6000), list);
   // Cut one byte short, the packet is dropped as a whole: not even the clear callbacks fire.
   deliver(kMaster, Bytes(list.begin(), list.end() - 1)); // cut short
   EXPECT_EQ(log(), "");
   deliver(kMaster, list);
   EXPECT_EQ(log(), "clear games;game ctf;game race;clear missions;mission dm;");
}

TEST_F(ServerQueryTest, AScriptMayEndTheQueryFromItsStatusCallback)
{
   eval(R"(
      $pref::Client::ServerFavoriteCount = 1;
      $Pref::Client::ServerFavorite0 = "Loop" TAB "127.0.0.1:5002";
      function onServerQueryStatus(%status, %message, %fraction)
      {
         $log = $log @ %status @ ";";
         if (%status $= "ping")
            cancelServerQuery();
      }
      queryLanServers(5002, 2, "", "", 0, 255, 255, 0, 0, 0, 0);
   )");
   // The script cancels inside its first ping report, so no later report follows, not even done.
   run(3000, [&](Sent& s) { serveLoopback(s); });
   EXPECT_EQ(log(), "start;ping;");
   EXPECT_FALSE(ServerQuery::isQueryActive());
}
