#pragma once
// Server queries: players find game servers by broadcasting on the local
// network or by asking a master server for a filtered list, then ping every
// candidate and ask it for its details; a hosting player answers the same
// pings and info requests and announces itself to the master servers with
// heartbeats. All of it travels in the information packets of the game port
// (header: u8 type, u8 flags, u32 key, little-endian). Retries and time-outs
// run from simulation events that carry the number of the query they were
// started for, so that a newer query silences the timers of older ones.
//
// Packets come from anyone: a response only touches an address that is in
// one of the lists, with the key of that entry's last request; malformed
// packets are dropped without a word.
#include <cstdint>
#include <string>
#include <vector>

#include "core/bitStream.h"
#include "platform/event.h"

namespace ServerQuery
{
enum PacketType : uint8_t
{
   MasterServerGameTypesResponse = 4,
   MasterServerListRequest = 6,
   MasterServerListResponse = 8,
   GameMasterInfoRequest = 10,
   GameMasterInfoResponse = 12,
   GamePingRequest = 14,
   GamePingResponse = 16,
   GameInfoRequest = 18,
   GameInfoResponse = 20,
   GameHeartbeat = 22,
};

/// Bits of a request's flags.
enum RequestFlags : uint8_t
{
   /// Servers do not answer pings and info requests that carry it.
   NoAnswerFlag = 1 << 0,
   /// The response's texts are raw (a length byte and the bytes) instead of
   /// compressed bit-stream strings.
   RawStringsFlag = 1 << 1,
};

/// Bits of the filter flags of a query.
enum FilterFlags : uint8_t
{
   DedicatedOnly = 1 << 0,
   NotPasswordedOnly = 1 << 1,
   CurrentVersionOnly = 1 << 7,
};

/// The protocol text servers answer pings with.
inline constexpr const char* kProtocolVersion = "VER1";

/// One entry of the server list that scripts read with setServerInfo.
struct ServerInfo
{
   enum Status : uint32_t
   {
      Dedicated = 1 << 0,
      Passworded = 1 << 1,
      Querying = 0x10000000,
      Updating = 0x20000000,
      Responded = 0x40000000,
      TimedOut = 0x80000000,
   };

   NetAddress address;
   std::string name;
   std::string gameType;
   std::string missionName;
   std::string missionType;
   std::string state;
   std::string info;
   bool hasState = false; ///< a state text was ever stored
   uint8_t playerCount = 0;
   uint8_t maxPlayers = 0;
   uint8_t botCount = 0;
   uint32_t version = 0; ///< no response fills it in
   uint32_t ping = 0;
   uint32_t cpuSpeed = 0;
   bool favorite = false;
   uint32_t status = 0;
};

/// One information packet (types 0 to 22) that arrived at the game port; the
/// stream stands after the type byte.
void handleInfoPacket(const NetAddress& sender, uint8_t type, BitStream& stream);

/// The current server list.
const std::vector<ServerInfo>& serverList();
/// Whether a query runs.
bool isQueryActive();

/// Forgets every query, the server list and the heartbeats; their pending
/// timers find nothing to do.
void reset();
} // namespace ServerQuery
