/*
 * Runs the client's server-browser query, and the server's answers to it, over unconnected info
 * packets. One global State holds the query: queryLanServers or queryMasterServer starts it,
 * master list packets and LAN broadcast answers feed addresses into the ping list, each answered
 * ping moves its server to the query list, and info answers fill the ServerInfo entries that
 * scripts read through setServerInfo. Three timers (ping, master, packet) drive retries; each
 * event carries the query number it was queued for and does nothing once a newer query has begun.
 * Script callbacks can reshape the query, so each pass compares the epoch after reporting and
 * stops when it has changed.
 */
#include "game/net/serverQuery.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "console/consoleBinding.h"
#include "console/simEvents.h"
#include "console/simBase.h"
#include "console/simManager.h"
#include "core/strConvert.h"
#include "core/strUtil.h"
#include "game/demoGame.h"
#include "platform/platformNet.h"
#include "platform/systemInfo.h"
#include "sim/netInterface.h"

namespace ServerQuery
{
namespace
{
// Pacing of a query.
constexpr uint32_t kMasterTimeout = 2000;  // between list requests to a master
constexpr int32_t kMasterTries = 3;        // list requests to one master
constexpr uint32_t kPacketTimeout = 1000;  // before a missing list packet is asked for again
constexpr int32_t kPacketTries = 4;
// Period of the packet timer while list packets are missing; the ping and master timers instead
// reschedule for the next tick.
constexpr uint32_t kPacketTimerPeriod = 30;
constexpr uint32_t kPingTimeout = 800;     // between pings, and between info requests
constexpr int32_t kPingTries = 4;
constexpr int32_t kQueryTries = 4;
// Only the first 10 ping entries and the first 2 query entries are sent or retried in one pass,
// which bounds the requests in flight.
constexpr size_t kConcurrentPings = 10;
constexpr size_t kConcurrentQueries = 2;
constexpr uint32_t kHeartbeatPeriod = 120000;
constexpr size_t kMaxServerName = 24;
constexpr uint32_t kMasterSlots = 10;

// One outstanding ping or info request. Both lists use this type, and tries counts the sends still
// allowed.
struct PingEntry
{
   NetAddress address;
   uint32_t key = 0; ///< the whole key of the last request
   uint32_t sendTime = 0;
   bool sent = false;
   int32_t tries = 0;
   // A broadcast entry pings a whole network once. It is left out of the progress count, and each
   // server that answers it gets its own ping entry.
   bool broadcast = false;
};

// A master list packet not yet received: its index, the key of its last request, when it was last
// asked for and the re-requests left.
struct MissingPacket
{
   uint8_t index = 0;
   uint32_t key = 0;
   uint32_t time = 0;
   int32_t tries = 0;
};

struct MasterInfo
{
   uint32_t region = 0;
   NetAddress address;
};

// Query limits whose defaults pass every server. maxPing 0 means no ping limit, and a game or
// mission type of "any" in any case matches every server.
struct Filter
{
   std::string gameType = "Any";
   std::string missionType = "Any";
   uint8_t minPlayers = 0;
   uint8_t maxPlayers = 255;
   uint8_t maxBots = 255;
   uint32_t regionMask = 0xFFFFFFFF;
   uint32_t maxPing = 0;
   uint16_t minCPU = 0;
   uint8_t filterFlags = 0;
   // Sent in the flags byte of each request. Servers build their answers with the same flags, so
   // RawStringsFlag here decides how both sides encode strings.
   uint8_t queryFlags = 0;
};

enum class Kind
{
   // Only a Master query applies the filter to answers; a Lan query keeps servers of every type.
   Master = 0,
   Lan = 2,
};

enum Timer
{
   PingTimer,
   MasterTimer,
   PacketTimer,
   TimerCount,
};
/// The heartbeat's events carry its sequence instead of a query number.
constexpr int kHeartbeatEvent = TimerCount;

// The one query in progress, or the last one. startQuery and reset clear it, and the heartbeat
// sequence lives here too.
struct State
{
   bool active = false;
   Kind kind = Kind::Lan;
   Filter filter;
   // Carried by each timer event and forming the high 16 bits of each key, so events and answers
   // from an earlier query fail their checks.
   uint32_t queryNumber = 0;
   uint32_t packetCounter = 0;
   // Totals since the query began; the progress fractions divide by them.
   uint32_t pingsStarted = 0;
   uint32_t queriesStarted = 0;
   std::vector<ServerInfo> servers;
   std::vector<PingEntry> pings;
   std::vector<PingEntry> queries;
   // Addresses already answered, given up on or stopped in this query. addPing refuses them, so
   // each server is pinged at most once per query unless querySingleServer takes it off.
   std::vector<NetAddress> finished;

   std::vector<MasterInfo> masters;
   NetAddress master;
   int32_t masterTries = 0;
   uint32_t masterTime = 0;
   bool masterAsked = false;
   uint32_t masterKey = 0;
   // True from the list request until the first list packet arrives. Pings and progress reports
   // wait meanwhile.
   bool awaitingList = false;
   bool gotFirstListPacket = false;
   // The master whose first list packet arrived; re-requests for missing packets go to it.
   NetAddress listMaster;
   std::vector<MissingPacket> missing;
   bool listChanged = false;

   /// Changes with every script call that reshapes the query: a pass that
   /// called a script stops when it finds a different value afterwards.
   uint32_t epoch = 0;
   // Event ids of the three timers: 0, or an id no longer queued, means that timer is idle.
   std::array<uint32_t, TimerCount> timers{};

   // Each start or stop of the heartbeat bumps it, so only the chain started last keeps sending.
   uint32_t heartbeatSequence = 0;
};

State& state()
{
   static State s;
   return s;
}

// ---- small helpers --------------------------------------------------------------------------

uint32_t now()
{
   return NetInterface::now();
}

std::string text(const NetAddress& address)
{
   return Net::addressToString(address);
}

uint32_t nextKey()
{
   State& q = state();
   // Example: query number 3 and counter 5 give 0x00030005. Both halves wrap at 16 bits.
   return (q.queryNumber & 0xFFFF) << 16 | (q.packetCounter++ & 0xFFFF);
}

bool isAny(const std::string& filter)
{
   return StrUtil::equalsNoCase(filter, "any");
}

uint32_t processorSpeed()
{
   // Read once and cached; a negative reading becomes 0.
   static const uint32_t megahertz = static_cast<uint32_t>(std::max(0, Platform::cpuInfoMegahertz()));
   return megahertz;
}

bool connectionsAllowed()
{
   NetInterface* netInterface = NetInterface::get();
   return netInterface && netInterface->allowsConnections();
}

template <class List>
auto findAddress(List& list, const NetAddress& address)
{
   return std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.address == address; });
}

ServerInfo* findServer(const NetAddress& address)
{
   std::vector<ServerInfo>& servers = state().servers;
   auto found = findAddress(servers, address);
   // The pointer goes into the servers vector, so any later emplace_back or erase on that vector
   // can invalidate it.
   return found == servers.end() ? nullptr : &*found;
}

ServerInfo& findOrCreateServer(const NetAddress& address)
{
   if (ServerInfo* si = findServer(address))
      return *si;
   ServerInfo& si = state().servers.emplace_back();
   si.address = address;
   return si;
}

void removeServer(const NetAddress& address)
{
   std::vector<ServerInfo>& servers = state().servers;
   auto found = findAddress(servers, address);
   if (found != servers.end())
      servers.erase(found);
   // listChanged is set even when the address was not in the list.
   state().listChanged = true;
}

void markFailed(const NetAddress& address)
{
   if (ServerInfo* si = findServer(address))
   {
      si->status = ServerInfo::TimedOut;
      state().listChanged = true;
   }
}

bool isFinished(const NetAddress& address)
{
   const std::vector<NetAddress>& finished = state().finished;
   return std::find(finished.begin(), finished.end(), address) != finished.end();
}

void finish(const NetAddress& address)
{
   if (!isFinished(address))
      state().finished.push_back(address);
}

/// A server to ping in this query, once.
void addPing(const NetAddress& address)
{
   State& q = state();
   // Duplicates and finished servers are ignored. A new entry gets four tries and counts towards
   // pingsStarted.
   if (isFinished(address) || findAddress(q.pings, address) != q.pings.end())
      return;
   PingEntry& p = q.pings.emplace_back();
   p.address = address;
   p.tries = kPingTries;
   ++q.pingsStarted;
}

void addBroadcast(const char* addressText)
{
   NetAddress address;
   // Text that does not parse as an address adds nothing. A broadcast entry gets a single try and
   // is not counted in pingsStarted.
   if (!Net::stringToAddress(addressText, address))
      return;
   PingEntry& p = state().pings.emplace_back();
   p.address = address;
   p.tries = 1;
   p.broadcast = true;
}

// ---- the wire -----------------------------------------------------------------------------

/// One outgoing information packet.
class Packet
{
public:
   // Every packet starts with the type byte, the flags byte and the 32-bit key; handleInfoPacket
   // reads flags and key in that order.
   Packet(uint8_t type, uint8_t flags, uint32_t key) : mStream(mBuffer, sizeof(mBuffer))
   {
      mStream.write(type);
      mStream.write(flags);
      mStream.write(key);
      mRaw = (flags & RawStringsFlag) != 0;
   }

   BitStream& stream() { return mStream; }
   /// A raw string (a length byte and the bytes).
   void raw(std::string_view value) { mStream.Stream::writeString(std::string(value).c_str()); }
   /// Raw or compressed as the request's flags asked.
   void string(std::string_view value)
   {
      if (mRaw)
         raw(value);
      else
         mStream.writeString(std::string(value).c_str());
   }
   /// A 16-bit length and the bytes, cut to what the packet still holds.
   void longString(std::string_view value)
   {
      const uint32_t used = mStream.getPosition();
      // The string is cut to the buffer space left after its 2-byte length, and to 65535, so a
      // long script answer is sent truncated rather than dropped.
      const size_t room = used + 2 < sizeof(mBuffer) ? sizeof(mBuffer) - used - 2 : 0;
      const uint16_t length = static_cast<uint16_t>(std::min({value.size(), room, size_t(0xFFFF)}));
      mStream.write(length);
      mStream.writeBytes(length, value.data());
   }

   void send(const NetAddress& to)
   {
      // Only the bytes written so far are sent, through the net interface when one exists, else
      // through the platform socket.
      const std::span<const uint8_t> bytes(mBuffer, mStream.getPosition());
      if (NetInterface* netInterface = NetInterface::get())
         netInterface->sendto(to, bytes);
      else
         Net::sendto(to, bytes);
   }

private:
   uint8_t mBuffer[BitStream::kPacketSize] = {};
   BitStream mStream;
   bool mRaw = false;
};

/// Reads texts of a packet as its flags say.
class Reader
{
public:
   Reader(BitStream& stream, uint8_t flags) : mStream(stream), mRaw((flags & RawStringsFlag) != 0) {}

   std::string raw()
   {
      char buffer[256];
      mStream.Stream::readString(buffer);
      return buffer;
   }
   std::string string()
   {
      if (mRaw)
         return raw();
      char buffer[256];
      mStream.readString(buffer);
      return buffer;
   }
   std::string longString()
   {
      uint16_t length = 0;
      mStream.read(&length);
      // The declared length is checked against the bits left before anything is allocated. A
      // length of 60000 in a short packet therefore fails the reader instead of reading past the
      // data.
      if (mStream.hasError() || bitsLeft() < uint64_t(length) * 8)
      {
         fail();
         return {};
      }
      std::string value(length, '\0');
      mStream.readBytes(length, value.data());
      return value;
   }
   template <class T>
   T number()
   {
      T value = 0;
      mStream.read(&value);
      return value;
   }
   uint64_t bitsLeft() const
   {
      const uint64_t total = uint64_t(mStream.getBufferSize()) * 8;
      // Clamped at 0 so that a position past the end does not wrap.
      return mStream.getBitPosition() < total ? total - mStream.getBitPosition() : 0;
   }
   /// Marks the packet bad.
   void fail() { mFailed = true; }
   // Covers both fail() and the stream's own read errors.
   bool ok() const { return !mFailed && !mStream.hasError(); }

private:
   BitStream& mStream;
   bool mRaw;
   bool mFailed = false;
};

// ---- master servers ---------------------------------------------------------------------------

/// A $Pref::Master%d text as last parsed: names are resolved only when the
/// text changes, not for every packet that asks whether a sender is a master.
struct MasterSlot
{
   std::string text;
   std::optional<MasterInfo> parsed;
};

const MasterSlot& masterSlot(uint32_t index)
{
   static std::array<MasterSlot, kMasterSlots> slots;
   // index must be below kMasterSlots (10). The variable is fetched on each call but parsed only
   // when its text differs from last time.
   MasterSlot& slot = slots[index];
   const char* current = Con::getVar(StrConvert::formatString("$Pref::Master%u", index).c_str());
   if (slot.text != current)
   {
      slot.text = current;
      slot.parsed.reset();
      const std::string_view entry(slot.text);
      const size_t colon = entry.find(':');
      MasterInfo master;
      // Entries are "region:address", split at the first colon; "2:<address>" gives region 2. A
      // text with no colon, or with an address that does not parse, leaves parsed empty.
      if (colon != std::string_view::npos && Net::stringToAddress(entry.substr(colon + 1), master.address))
      {
         master.region = static_cast<uint32_t>(StrConvert::toInt(std::string(entry.substr(0, colon)).c_str()));
         slot.parsed = master;
      }
   }
   return slot;
}

/// The configured master servers; with `report`, every entry that does not
/// parse and an empty result are reported.
std::vector<MasterInfo> readMasters(bool report)
{
   std::vector<MasterInfo> masters;
   for (uint32_t i = 0; i < kMasterSlots; ++i)
   {
      const MasterSlot& slot = masterSlot(i);
      if (slot.text.empty())
         continue;
      if (slot.parsed)
         masters.push_back(*slot.parsed);
      else if (report)
         Con::error("Bad master server address: %s", slot.text.c_str());
   }
   if (report && masters.empty())
      Con::error("No master servers found");
   return masters;
}

/// Whether the sender's IPv4 address is that of a configured master.
bool isMaster(const NetAddress& sender)
{
   // Only IPv4 senders can match, and only the IP is compared, so a master answering from another
   // port still counts.
   if (sender.kind != NetAddress::IPKind)
      return false;
   for (const MasterInfo& m : readMasters(false))
      if (m.address.kind == NetAddress::IPKind && m.address.ip == sender.ip)
         return true;
   return false;
}

// ---- timers -----------------------------------------------------------------------------------

void runTimer(Timer which, uint32_t queryNumber);
void processHeartbeat(uint32_t sequence);

/// A query's timer, or a heartbeat: it carries the number it was started for.
class QueryEvent : public SimEvent
{
public:
   QueryEvent(int which, uint32_t number) : mWhich(which), mNumber(number) {}
   void processEvent(SimObject*) override
   {
      // A heartbeat event carries a heartbeat sequence; the other events carry the query number
      // they were queued for.
      if (mWhich == kHeartbeatEvent)
         processHeartbeat(mNumber);
      else
         runTimer(static_cast<Timer>(mWhich), mNumber);
   }

private:
   int mWhich;
   uint32_t mNumber;
};

/// Runs the timer `delay` ms after the current tick (1: the next tick);
/// a timer already waiting is not queued twice.
void schedule(Timer which, uint32_t delay)
{
   State& q = state();
   uint32_t& id = q.timers[which];
   // A still-queued id means this timer is already pending; queuing it again would make it run
   // twice.
   if (id && Sim::isEventQueued(id))
      return;
   // The event records the current queryNumber, so runTimer's passes ignore it if a new query has
   // started by then.
   id = Sim::queueEvent(Sim::getRootGroup(), std::make_unique<QueryEvent>(which, q.queryNumber),
                        Sim::getTargetTime() + delay);
}

void cancelTimers()
{
   for (uint32_t& id : state().timers)
   {
      Sim::cancelEvent(id);
      id = 0;
   }
}

// ---- progress ---------------------------------------------------------------------------------

/// onServerQueryStatus; false when the script reshaped the query meanwhile.
template <class Fraction>
bool report(const char* status, const std::string& message, const Fraction& fraction)
{
   // Starting, stopping, cancelling or refreshing a query from inside onServerQueryStatus changes
   // the epoch, which tells the caller its pass must end.
   const uint32_t epoch = state().epoch;
   Con::callScriptFunction("onServerQueryStatus", status, message, fraction);
   return state().epoch == epoch;
}

/// Progress of a share `done` of `started`, scaled into [base, base + 0.5].
float fraction(float base, uint32_t started, size_t left)
{
   if (!started)
      return base;
   // Pings fill 0 to 0.5 and queries fill 0.5 to 1. Example: base 0.5 with 4 started and 1 left
   // gives 0.5 + 3/8 = 0.875. With nothing started the base is returned, which avoids dividing by
   // zero.
   return base + static_cast<float>(int64_t(started) - int64_t(left)) / static_cast<float>(2 * int64_t(started));
}

bool updateQueryProgress()
{
   State& q = state();
   // Query progress is reported only once no ping entry is left.
   if (!q.pings.empty())
      return true;
   return report("query", StrConvert::formatString("Querying servers: %d left...", int(q.queries.size())),
                 fraction(0.5f, q.queriesStarted, q.queries.size()));
}

bool updatePingProgress()
{
   State& q = state();
   if (q.pings.empty())
      return updateQueryProgress();
   const size_t left =
      static_cast<size_t>(std::count_if(q.pings.begin(), q.pings.end(), [](const PingEntry& p) { return !p.broadcast; }));
   const std::string message =
      left ? StrConvert::formatString("Pinging servers: %d left...", int(left)) : "Waiting for lan servers...";
   return report("ping", message, fraction(0.0f, q.pingsStarted, left));
}

// ---- the client's passes ----------------------------------------------------------------------

void sendRequest(uint8_t type, const NetAddress& to, uint32_t key)
{
   // A bare request is just the header. Its flags byte carries the query flags, which the server
   // echoes in its answer.
   Packet(type, state().filter.queryFlags, key).send(to);
}

void sendListRequest(const NetAddress& to, uint32_t key, uint8_t index, const Filter* filter)
{
   Packet p(MasterServerListRequest, state().filter.queryFlags, key);
   BitStream& s = p.stream();
   s.write(index);
   if (filter)
   {
      p.raw(filter->gameType);
      p.raw(filter->missionType);
      s.write(filter->minPlayers);
      s.write(filter->maxPlayers);
      s.write(filter->regionMask);
      // The version number is sent only when the filter asks for current versions only; otherwise
      // 0.
      s.write(uint32_t(filter->filterFlags & CurrentVersionOnly ? DemoGame::kVersionNumber : 0));
      s.write(filter->filterFlags);
      s.write(filter->maxBots);
      s.write(filter->minCPU);
   }
   else
   {
      // A re-request names only the packet.
      p.raw("");
      p.raw("");
      s.write(uint8_t(0));
      s.write(uint8_t(0));
      s.write(uint32_t(0));
      s.write(uint32_t(0));
      s.write(uint8_t(0));
      s.write(uint8_t(0));
      s.write(uint16_t(0));
   }
   s.write(uint8_t(0)); // no buddies
   p.send(to);
}

void processPings(uint32_t number)
{
   State& q = state();
   if (number != q.queryNumber || !q.active)
      return;
   const uint32_t time = now();
   // Read once per pass. While the list request is pending, pings run without progress reports and
   // info requests wait.
   const bool waitingForMaster = q.awaitingList;

   for (size_t i = 0; i < q.pings.size() && i < kConcurrentPings;)
   {
      PingEntry& p = q.pings[i];
      // Unsigned subtraction keeps the timeout test correct when the clock wraps.
      if (p.sent && time - p.sendTime <= kPingTimeout)
      {
         ++i;
         continue;
      }
      // Out of tries: the server is marked failed and finished, so later answers or list entries
      // for it are ignored in this query.
      if (p.tries <= 0)
      {
         const NetAddress address = p.address;
         if (!p.broadcast)
            Con::print("Ping to server %s timed out.", text(address).c_str());
         markFailed(address);
         finish(address);
         // The entry is erased and i stays the same, so the next entry moves into this slot. A
         // reshaped query ends the pass through the report's epoch check.
         q.pings.erase(q.pings.begin() + static_cast<ptrdiff_t>(i));
         if (!waitingForMaster && !updatePingProgress())
            return;
         continue;
      }
      --p.tries;
      p.sendTime = time;
      p.sent = true;
      // Each send gets a new key, so only the answer to the latest try matches.
      p.key = nextKey();
      if (p.broadcast)
         Con::print("LAN server ping: %s...", text(p.address).c_str());
      else
         Con::print("Pinging Server %s (%d)...", text(p.address).c_str(), p.tries);
      sendRequest(GamePingRequest, p.address, p.key);
      ++i;
   }

   // Info requests start only once every ping has finished and no master list is awaited.
   if (q.pings.empty() && !waitingForMaster)
   {
      for (size_t i = 0; i < q.queries.size() && i < kConcurrentQueries;)
      {
         PingEntry& p = q.queries[i];
         if (p.sent && time - p.sendTime <= kPingTimeout)
         {
            ++i;
            continue;
         }
         ServerInfo* si = findServer(p.address);
         // A query entry whose server has left the list is dropped without sending.
         if (!si)
         {
            q.queries.erase(q.queries.begin() + static_cast<ptrdiff_t>(i));
            q.listChanged = true;
            continue;
         }
         if (p.tries > 0)
         {
            p.key = nextKey();
            p.sendTime = time;
            p.sent = true;
            --p.tries;
            Con::print("Querying Server %s (%d)...", text(p.address).c_str(), p.tries);
            sendRequest(GameInfoRequest, p.address, p.key);
            si->status |= ServerInfo::Querying;
            q.listChanged = true;
            ++i;
         }
         else
         {
            Con::print("Query to server %s timed out.", text(p.address).c_str());
            si->status = ServerInfo::TimedOut;
            q.queries.erase(q.queries.begin() + static_cast<ptrdiff_t>(i));
            q.listChanged = true;
         }
      }
   }

   // Remaining work or a pending master list keeps the ping timer running every tick. Otherwise
   // the query ends and reports "done" with fraction "1".
   if (!q.pings.empty() || !q.queries.empty() || waitingForMaster)
   {
      schedule(PingTimer, 1);
      return;
   }
   q.active = false;
   const size_t found = q.servers.size();
   const std::string message = found == 0   ? std::string("No servers found.")
                               : found == 1 ? std::string("One server found.")
                                            : StrConvert::formatString("%d servers found.", int(found));
   report("done", message, "1");
}

void processPackets(uint32_t number)
{
   State& q = state();
   if (number != q.queryNumber || !q.active)
      return;
   const uint32_t time = now();
   for (size_t i = 0; i < q.missing.size();)
   {
      MissingPacket& m = q.missing[i];
      // A packet asked for at most 1000 ms ago is left to arrive.
      if (time - m.time <= kPacketTimeout)
      {
         ++i;
         continue;
      }
      if (m.tries <= 0)
      {
         Con::print("Server list packet #%d timed out.", m.index + 1);
         q.missing.erase(q.missing.begin() + static_cast<ptrdiff_t>(i));
         continue;
      }
      Con::print("Rerequesting server list packet #%d...", m.index + 1);
      --m.tries;
      m.time = time;
      m.key = nextKey();
      // The re-request names only the packet index and goes to listMaster. Its fresh key is the
      // one onListResponse then expects for that index.
      sendListRequest(q.listMaster, m.key, m.index, nullptr);
      ++i;
   }
   // Pinging begins only once no list packet is missing; until then the packet timer polls every
   // 30 ms.
   if (!q.missing.empty())
      schedule(PacketTimer, kPacketTimerPeriod);
   else
      processPings(number);
}

/// Chooses the master to ask: the first in the player's region, counted from
/// a place that changes with time, else the one at that place.
bool pickMaster()
{
   State& q = state();
   // Each chosen master starts with three tries and no request sent.
   q.masterTries = kMasterTries;
   q.masterAsked = false;
   q.masterKey = 0;
   const size_t count = q.masters.size();
   if (!count)
      return false;
   const uint32_t region = static_cast<uint32_t>(Con::getIntVar("$pref::Net::RegionMask"));
   // Example: 4 masters and current time 4003 give start 3, so indices 3, 0, 1, 2 are checked for
   // the region. If none matches, master 3 is used.
   const size_t start = Sim::getCurrentTime() % count;
   for (size_t i = 0; i < count; ++i)
   {
      const MasterInfo& m = q.masters[(start + i) % count];
      // The region preference is compared for equality, not tested as a mask bit.
      if (m.region == region)
      {
         Con::print("Found master server %s in same region.", text(m.address).c_str());
         q.master = m.address;
         return true;
      }
   }
   q.master = q.masters[start].address;
   Con::print("No master servers found in this region, trying %s.", text(q.master).c_str());
   return true;
}

void processMaster(uint32_t number)
{
   State& q = state();
   if (number != q.queryNumber || !q.active || !q.awaitingList)
      return;
   const uint32_t time = now();
   // A request goes out when none has been sent, or when the last one is over 2000 ms old.
   if (!q.masterAsked || time - q.masterTime > kMasterTimeout)
   {
      if (q.masterTries <= 0)
      {
         Con::print("Server list request to %s timed out.", text(q.master).c_str());
         // A master that has used up its tries is dropped from this query's list, so the next pick
         // cannot choose it again.
         auto dropped = findAddress(q.masters, q.master);
         if (dropped != q.masters.end())
            q.masters.erase(dropped);
         if (!pickMaster())
         {
            Con::error("There are no more master servers to try!");
            q.awaitingList = false;
            q.active = false;
            report("done", "No master servers found.", "0");
            return;
         }
         if (!report("update", "Switching master servers...", "0"))
            return;
      }
      --q.masterTries;
      q.masterTime = time;
      q.masterAsked = true;
      q.masterKey = nextKey();
      sendListRequest(q.master, q.masterKey, 255, &q.filter);
      Con::print("Requesting the server list from master server %s (%d tries left)...", text(q.master).c_str(),
                 q.masterTries);
      // The first request takes the tries from 3 to 2 and is not reported; a count below 2 means
      // this send was a retry.
      if (q.masterTries < kMasterTries - 1 && !report("update", "Retrying the master server...", "0"))
         return;
   }
   // Polls every tick while the list is awaited. Once onListResponse clears awaitingList, the next
   // run returns early and the chain ends.
   schedule(MasterTimer, 1);
}

void runTimer(Timer which, uint32_t number)
{
   switch (which)
   {
   case PingTimer: processPings(number); break;
   case MasterTimer: processMaster(number); break;
   case PacketTimer: processPackets(number); break;
   default: break;
   }
}

// ---- starting and ending queries --------------------------------------------------------------

/// A new query number with empty lists; the old query's timers end.
void startQuery()
{
   State& q = state();
   // Cancelling the timers and bumping queryNumber means no event or answer from the old query can
   // match the new one.
   cancelTimers();
   ++q.epoch;
   ++q.queryNumber;
   q.servers.clear();
   q.pings.clear();
   q.queries.clear();
   q.finished.clear();
   q.missing.clear();
   q.pingsStarted = q.queriesStarted = 0;
   q.awaitingList = false;
   q.gotFirstListPacket = false;
   q.masterAsked = false;
   q.listChanged = true;
   q.active = true;
}

void loadFavorites()
{
   const int32_t count = Con::getIntVar("$pref::Client::ServerFavoriteCount");
   // A negative count is reset to 0 in the pref itself.
   if (count < 0)
   {
      Con::setIntVar("$pref::Client::ServerFavoriteCount", 0);
      return;
   }
   for (int32_t i = 0; i < count; ++i)
   {
      const std::string entry = Con::getVar(StrConvert::formatString("$Pref::Client::ServerFavorite%d", i).c_str());
      const size_t tab = entry.find('\t');
      NetAddress address;
      // Entries are "name<TAB>address". An entry with no tab, an empty name or an address that
      // does not parse is skipped, and the name is cut to 24 bytes.
      if (tab == std::string::npos || tab == 0 || !Net::stringToAddress(std::string_view(entry).substr(tab + 1), address))
         continue;
      ServerInfo& si = findOrCreateServer(address);
      si.name = entry.substr(0, std::min(tab, kMaxServerName));
      si.favorite = true;
      addPing(address);
   }
}

void cancelQuery()
{
   State& q = state();
   if (!q.active)
      return;
   Con::print("Server query canceled.");
   ++q.epoch;
   q.missing.clear();
   // Servers still being pinged or queried that never returned an info answer are marked timed
   // out.
   for (const std::vector<PingEntry>* list : {&q.pings, &q.queries})
      for (const PingEntry& p : *list)
         if (ServerInfo* si = findServer(p.address); si && !(si->status & ServerInfo::Responded))
            si->status = ServerInfo::TimedOut;
   q.pings.clear();
   q.queries.clear();
   q.active = false;
   q.awaitingList = false;
   q.listChanged = true;
   cancelTimers();
}

void stopQuery()
{
   State& q = state();
   if (!q.active)
      return;
   q.missing.clear();
   // With no pings left, stopping is the same as cancelling, so the info queries in flight end
   // too. Otherwise pending pings are finished and dropped while info queries keep running on the
   // ping timer.
   if (q.pings.empty())
   {
      cancelQuery();
      return;
   }
   ++q.epoch;
   for (const PingEntry& p : q.pings)
      finish(p.address);
   q.pings.clear();
   schedule(PingTimer, 1);
}

// ---- heartbeats ---------------------------------------------------------------------------------

void sendHeartbeat()
{
   for (const MasterInfo& m : readMasters(true))
   {
      Con::print("Sending heartbeat to master server [%s]", text(m.address).c_str());
      // The heartbeat carries flags 0 and a key whose low half is zero.
      Packet(GameHeartbeat, 0, (state().queryNumber & 0xFFFF) << 16).send(m.address);
   }
}

void processHeartbeat(uint32_t sequence)
{
   // A stale sequence ends the chain. Start and stop each bump the sequence, so only the chain
   // started last reschedules itself.
   if (sequence != state().heartbeatSequence)
      return;
   sendHeartbeat();
   // The next beat comes 120000 ms later and carries the same sequence.
   Sim::queueEvent(Sim::getRootGroup(), std::make_unique<QueryEvent>(kHeartbeatEvent, sequence),
                   Sim::getCurrentTime() + kHeartbeatPeriod);
}

// ---- the server's answers ---------------------------------------------------------------------

uint8_t serverStatusBits()
{
   uint8_t status = 0;
   if (Con::getBoolVar("$Server::Dedicated"))
      status |= ServerInfo::Dedicated;
   // Any non-empty password pref marks the server as passworded.
   if (Con::getVar("$Pref::Server::Password")[0])
      status |= ServerInfo::Passworded;
   return status;
}

/// $Server::PlayerCount as the one byte the packets give it.
uint8_t playerCount()
{
   // Example: 300 players are sent as 255, and a negative count as 0.
   return static_cast<uint8_t>(std::clamp(Con::getIntVar("$Server::PlayerCount"), 0, 255));
}

void answerPing(const NetAddress& sender, uint8_t flags, uint32_t key)
{
   // No answer goes out while connections are refused, from a single-player server, or when the
   // request's flags ask for none.
   if (!connectionsAllowed() || StrUtil::equalsNoCase(Con::getVar("$Server::ServerType"), "SinglePlayer") ||
       (flags & NoAnswerFlag))
      return;
   Packet p(GamePingResponse, flags, key);
   p.string(kProtocolVersion);
   p.stream().write(uint32_t(DemoGame::kVersionNumber));
   // The name is cut to 24 bytes, as favourites' names are.
   p.string(std::string_view(Con::getVar("$Pref::Server::Name")).substr(0, kMaxServerName));
   p.send(sender);
}

void answerInfo(const NetAddress& sender, uint8_t flags, uint32_t key)
{
   if (!connectionsAllowed() || (flags & NoAnswerFlag))
      return;
   const std::string gameType = Con::getVar("$Server::GameType");
   const std::string missionType = Con::getVar("$Server::MissionType");
   const std::string missionName = Con::getVar("$Server::MissionName");
   const uint8_t status = serverStatusBits();
   const uint8_t players = playerCount();
   const uint8_t maxPlayers = static_cast<uint8_t>(Con::getIntVar("$Pref::Server::MaxPlayers"));
   const uint8_t bots = static_cast<uint8_t>(Con::getIntVar("$Server::BotCount"));
   const std::string info = Con::getVar("$Pref::Server::Info");
   // The script's onServerInfoQuery result is sent as a long string, cut to what the packet still
   // holds.
   const std::string serverState = Con::evalText("onServerInfoQuery();");

   Packet p(GameInfoResponse, flags, key);
   BitStream& s = p.stream();
   p.string(gameType);
   p.string(missionType);
   p.string(missionName);
   s.write(status);
   s.write(players);
   s.write(maxPlayers);
   s.write(bots);
   s.write(static_cast<uint16_t>(processorSpeed()));
   p.string(info);
   p.longString(serverState);
   p.send(sender);
}

void answerMaster(const NetAddress& sender, uint8_t flags, uint32_t key)
{
   if (!connectionsAllowed())
      return;
   const bool fromMaster = isMaster(sender);
   Con::print("Received info request from %s [%s].", fromMaster ? "a master server" : "a machine",
              text(sender).c_str());
   // The answer lists the players' ids: only the masters get it.
   if (!fromMaster)
      return;
   Packet p(GameMasterInfoResponse, flags, key);
   BitStream& s = p.stream();
   p.raw(Con::getVar("$Server::GameType"));
   p.raw(Con::getVar("$Server::MissionType"));
   s.write(static_cast<uint8_t>(Con::getIntVar("$Pref::Server::MaxPlayers")));
   s.write(static_cast<uint32_t>(Con::getIntVar("$Pref::Server::RegionMask")));
   s.write(uint32_t(DemoGame::kVersionNumber));
   s.write(serverStatusBits());
   s.write(static_cast<uint8_t>(Con::getIntVar("$Server::BotCount")));
   s.write(processorSpeed());
   const uint8_t players = playerCount();
   s.write(players);
   const std::string guidList = Con::getVar("$Server::GuidList");
   std::string_view ids(guidList);
   // One id is written per counted player, whether the list holds fewer ids or more.
   for (uint32_t i = 0; i < players; ++i)
   {
      // Tab-separated numbers; empty fields are skipped, missing ones are 0.
      while (!ids.empty() && ids.front() == '\t')
         ids.remove_prefix(1);
      // Example: "\t7\t\t9" with 3 players skips the tab and writes 7, skips two tabs and writes
      // 9, then finds nothing and writes 0.
      const size_t end = std::min(ids.find('\t'), ids.size());
      s.write(ids.empty() ? 0u : static_cast<uint32_t>(StrConvert::toInt(std::string(ids.substr(0, end)).c_str())));
      ids.remove_prefix(end);
   }
   p.send(sender);
}

// ---- the client's responses -------------------------------------------------------------------

void onGameTypes(const NetAddress& sender, BitStream& stream)
{
   // Only a configured master may replace the script's type lists. Both lists are read in full
   // before any callback runs, so a bad packet changes nothing.
   if (!isMaster(sender))
      return;
   Reader r(stream, RawStringsFlag);
   std::vector<std::string> lists[2];
   for (std::vector<std::string>& list : lists)
   {
      const uint8_t count = r.number<uint8_t>();
      for (uint32_t i = 0; i < count && r.ok(); ++i)
         list.push_back(r.raw());
   }
   if (!r.ok())
      return;
   Con::print("Received game type list from the master server.");
   Con::callScriptFunction("onClearGameTypes");
   for (const std::string& name : lists[0])
      Con::callScriptFunction("onAddGameType", name);
   Con::callScriptFunction("onClearMissionTypes");
   for (const std::string& name : lists[1])
      Con::callScriptFunction("onAddMissionType", name);
}

void onListResponse(const NetAddress& sender, uint32_t key, BitStream& stream)
{
   State& q = state();
   if (!q.active || q.kind != Kind::Master)
      return;
   Reader r(stream, 0);
   const uint8_t index = r.number<uint8_t>();
   const uint8_t total = r.number<uint8_t>();
   const uint16_t count = r.number<uint16_t>();
   // index must be below total, and 6 bytes per address (4 for the IP, 2 for the port) must remain
   // in the packet.
   if (!r.ok() || index >= total || r.bitsLeft() < uint64_t(count) * 6 * 8)
      return;
   // The key of the last request for this packet.
   uint32_t expected = q.masterKey;
   auto missing =
      std::find_if(q.missing.begin(), q.missing.end(), [&](const MissingPacket& m) { return m.index == index; });
   if (missing != q.missing.end())
      expected = missing->key;
   // A packet counts only if a request was sent and it carries the key of the latest request for
   // its index; answers to superseded requests are dropped.
   if (!q.masterAsked || key != expected)
      return;

   Con::print("Received server list packet %d of %d from the master server (%d servers).", index + 1, total, count);
   for (uint32_t i = 0; i < count; ++i)
   {
      NetAddress address;
      // Each address is read as 4 IP bytes followed by a 16-bit port.
      stream.readBytes(4, address.ip.data());
      address.port = r.number<uint16_t>();
      addPing(address);
   }
   // The first packet to arrive, whatever its index, ends the wait, fixes the master for
   // re-requests and marks every other index missing. Example: index 1 of 4 arriving first leaves
   // 0, 2 and 3 missing.
   if (!q.gotFirstListPacket)
   {
      q.gotFirstListPacket = true;
      q.awaitingList = false;
      q.listMaster = sender;
      const uint32_t time = now();
      for (uint32_t i = 0; i < total; ++i)
         if (i != index)
            q.missing.push_back({static_cast<uint8_t>(i), q.masterKey, time, kPacketTries});
      // The new entries are not due yet, so this only schedules the packet timer; with a total of
      // 1 nothing is missing and pinging starts at once.
      processPackets(q.queryNumber);
   }
   else if (missing != q.missing.end())
      q.missing.erase(missing);
}

void onPingResponse(const NetAddress& sender, uint8_t flags, uint32_t key, BitStream& stream)
{
   State& q = state();
   Reader r(stream, flags);
   const std::string version = r.string();
   const uint32_t versionNumber = r.number<uint32_t>();
   const std::string name = r.string();
   // An answer that arrives when no ping is outstanding is ignored.
   if (!r.ok() || q.pings.empty())
      return;

   auto entry = findAddress(q.pings, sender);
   if (entry == q.pings.end())
   {
      // An answer to our broadcast (it echoes the broadcast's key): ping the
      // server that answered.
      const bool answersBroadcast = std::any_of(q.pings.begin(), q.pings.end(), [&](const PingEntry& p) {
         return p.broadcast && p.sent && p.key == key;
      });
      if (answersBroadcast && !isFinished(sender))
         addPing(sender);
      return;
   }
   // A known server must echo the key of its latest ping.
   if (!entry->sent || entry->key != key)
      return;

   ServerInfo* si = findServer(sender);
   // A server being refreshed by querySingleServer (status Updating) bypasses the filter.
   const bool applyFilter = q.kind == Kind::Master && !(si && (si->status & ServerInfo::Updating));
   const bool waitingForMaster = q.awaitingList;
   const std::string address = text(sender);
   const uint32_t ping = now() - entry->sendTime;

   const char* filteredBy = nullptr;
   // A different protocol version marks the server failed without querying it. A filtered server
   // is instead removed from the list.
   if (version != kProtocolVersion)
   {
      Con::print("Server %s is a different version.", address.c_str());
      markFailed(sender);
   }
   else if (applyFilter && q.filter.maxPing && ping > q.filter.maxPing)
      filteredBy = "Server %s filtered out by maximum ping.";
   else if (applyFilter && (q.filter.filterFlags & CurrentVersionOnly) && versionNumber != uint32_t(DemoGame::kVersionNumber))
      filteredBy = "Server %s filtered out by version number.";
   else
   {
      ServerInfo& server = findOrCreateServer(sender);
      server.ping = ping;
      // A name already set, such as a favourite's, is kept over the name the server reports.
      if (server.name.empty())
         server.name = name;
      PingEntry query = *entry;
      query.key = 0;
      query.sent = false;
      query.tries = kQueryTries;
      if (auto old = findAddress(q.queries, sender); old != q.queries.end())
         q.queries.erase(old);
      // The copy keeps the address, but with sent cleared the info pass sends it as soon as
      // pinging is over; removing an older entry first keeps one query per server.
      q.queries.push_back(query);
      ++q.queriesStarted;
      q.listChanged = true;
   }
   if (filteredBy)
   {
      Con::print(filteredBy, address.c_str());
      if (si)
         removeServer(sender);
   }
   finish(sender);
   // finish makes later list entries and broadcast answers for this server be ignored in this
   // query.
   q.pings.erase(findAddress(q.pings, sender));
   if (!waitingForMaster)
      updatePingProgress();
}

void onInfoResponse(const NetAddress& sender, uint8_t flags, uint32_t key, BitStream& stream)
{
   State& q = state();
   Reader r(stream, flags);
   const std::string gameType = r.string();
   const std::string missionType = r.string();
   std::string missionName = r.string();
   const uint8_t status = r.number<uint8_t>();
   const uint8_t players = r.number<uint8_t>();
   const uint8_t maxPlayers = r.number<uint8_t>();
   const uint8_t bots = r.number<uint8_t>();
   const uint16_t cpu = r.number<uint16_t>();
   const std::string info = r.string();
   const std::string serverState = r.longString();
   if (!r.ok())
      return;

   auto entry = findAddress(q.queries, sender);
   // Only the answer to the server's latest info request is taken.
   if (entry == q.queries.end() || !entry->sent || entry->key != key)
      return;
   q.queries.erase(entry);
   // The entry is dropped and progress reported before any data is stored, so a script that
   // reshapes the query in that callback leaves the answer unused.
   if (!updateQueryProgress())
      return;
   ServerInfo* si = findServer(sender);
   if (!si)
      return;
   const bool refreshing = (si->status & ServerInfo::Updating) != 0;
   const bool applyFilter = !refreshing && q.kind == Kind::Master;
   const std::string address = text(sender);
   const Filter& f = q.filter;
   q.listChanged = true;

   // Each failing check logs the values and removes the server; the return then skips the
   // remaining fields.
   auto filteredOut = [&](const char* message, const char* filterValue = nullptr, const char* value = nullptr) {
      if (filterValue)
         Con::print(message, address.c_str(), filterValue, value);
      else
         Con::print(message, address.c_str());
      removeServer(sender);
   };

   si->gameType = gameType;
   if (applyFilter && !isAny(f.gameType) && !StrUtil::equalsNoCase(gameType, f.gameType))
      return filteredOut("Server %s filtered out by rules set. (%s:%s)", f.gameType.c_str(), gameType.c_str());
   si->missionType = missionType;
   if (applyFilter && !isAny(f.missionType) && !StrUtil::equalsNoCase(missionType, f.missionType))
      return filteredOut("Server %s filtered out by mission type. (%s:%s)", f.missionType.c_str(),
                         missionType.c_str());
   // The mission name is cut at the first ".mis": "Lake.mis" shows as "Lake".
   if (const size_t extension = missionName.find(".mis"); extension != std::string::npos)
      missionName.resize(extension);
   si->missionName = missionName;

   // The server's bits replace the status, clearing Querying and Updating; Responded is added only
   // after the flag filters pass.
   si->status = status;
   if (applyFilter && (f.filterFlags & DedicatedOnly) && !(status & ServerInfo::Dedicated))
      return filteredOut("Server %s filtered out by dedicated flag.");
   if (applyFilter && (f.filterFlags & NotPasswordedOnly) && (status & ServerInfo::Passworded))
      return filteredOut("Server %s filtered out by no-password flag.");
   si->status |= ServerInfo::Responded;

   si->playerCount = players;
   if (applyFilter && (players < f.minPlayers || players > f.maxPlayers))
      return filteredOut("Server %s filtered out by player count.");
   si->maxPlayers = maxPlayers;
   si->botCount = bots;
   if (applyFilter && bots > f.maxBots)
      return filteredOut("Server %s filtered out by maximum bot count.");
   si->cpuSpeed = cpu;
   if (applyFilter && cpu < f.minCPU)
      return filteredOut("Server %s filtered out by minimum CPU speed.");

   // The first answer stores info and state; after that, only a refresh can replace them.
   if (!si->hasState || (refreshing && si->state != info))
      si->info = info;
   if (!si->hasState || (refreshing && si->state != serverState))
   {
      si->state = serverState;
      si->hasState = true;
   }
}
} // namespace

// ---- entry points -------------------------------------------------------------------------------

void handleInfoPacket(const NetAddress& sender, uint8_t type, BitStream& stream)
{
   uint8_t flags = 0;
   uint32_t key = 0;
   stream.read(&flags);
   stream.read(&key);
   // A packet too short for flags and key is ignored before any handler sees it.
   if (stream.hasError())
      return;
   switch (type)
   {
   case MasterServerGameTypesResponse: onGameTypes(sender, stream); break;
   case MasterServerListResponse: onListResponse(sender, key, stream); break;
   case GameMasterInfoRequest: answerMaster(sender, flags, key); break;
   case GamePingRequest: answerPing(sender, flags, key); break;
   case GamePingResponse: onPingResponse(sender, flags, key, stream); break;
   case GameInfoRequest: answerInfo(sender, flags, key); break;
   case GameInfoResponse: onInfoResponse(sender, flags, key, stream); break;
   default: break; // requests to masters, and types this system does not use
   }
}

const std::vector<ServerInfo>& serverList()
{
   return state().servers;
}

bool isQueryActive()
{
   return state().active;
}

void reset()
{
   cancelTimers();
   State& q = state();
   // epoch and heartbeatSequence move forward instead of restarting, so a pass holding an older
   // epoch and any heartbeat event already queued both see a change.
   const uint32_t epoch = q.epoch;
   const uint32_t sequence = q.heartbeatSequence;
   q = State();
   q.epoch = epoch + 1;
   q.heartbeatSequence = sequence + 1;
}
} // namespace ServerQuery

using namespace ServerQuery;

// ---- script functions -------------------------------------------------------------------------

// The seven limits both query calls take after the game and mission types,
// minPlayers to filterFlags, from argument `first` on.
static void readFilterLimits(Filter& f, const Con::ArgReader& args, int first)
{
   // Each value is cast to its field's width without range checks.
   f.minPlayers = static_cast<uint8_t>(args.getInt(first));
   f.maxPlayers = static_cast<uint8_t>(args.getInt(first + 1));
   f.maxBots = static_cast<uint8_t>(args.getInt(first + 2));
   f.regionMask = static_cast<uint32_t>(args.getInt(first + 3));
   f.maxPing = static_cast<uint32_t>(args.getInt(first + 4));
   f.minCPU = static_cast<uint16_t>(args.getInt(first + 5));
   f.filterFlags = static_cast<uint8_t>(args.getInt(first + 6));
}

// queryLanServers(port, flags, gameType, missionType, minPlayers, maxPlayers, maxBots, regionMask, maxPing,
// minCPU, filterFlags): pings the local network's servers and the favourites; servers of every game and
// mission type are kept.
EngineFunction(queryLanServers, void, 11, 11)
{
   // startQuery runs first so that favourites land in the new query's lists. Arguments 2 and 3,
   // the types, are not read, so the LAN filter keeps "Any".
   startQuery();
   loadFavorites();
   State& q = state();
   q.kind = Kind::Lan;
   Filter& f = q.filter;
   f = Filter();
   f.queryFlags = static_cast<uint8_t>(args.getInt(1));
   readFilterLimits(f, args, 4);
   const int32_t port = args.getInt(0);
   // One broadcast entry per address family, both on the given port.
   addBroadcast(StrConvert::formatString("IP:BROADCAST:%d", port).c_str());
   addBroadcast(StrConvert::formatString("IPX:BROADCAST:%d", port).c_str());
   if (!report("start", "Querying LAN servers", "0"))
      return;
   processPings(q.queryNumber);
}

// queryMasterServer(flags, gameType, missionType, minPlayers, maxPlayers, maxBots, regionMask, maxPing,
// minCPU, filterFlags): asks a master server for its filtered list, then pings and queries every server.
EngineFunction(queryMasterServer, void, 10, 10)
{
   startQuery();
   State& q = state();
   // The start report comes before the filter is read; a script that reshapes the query there ends
   // this call.
   if (!report("start", "Querying master server", "0"))
      return;
   q.kind = Kind::Master;
   Filter& f = q.filter;
   f = Filter();
   f.queryFlags = static_cast<uint8_t>(args.getInt(0));
   f.gameType = args.text(1);
   f.missionType = args.text(2);
   readFilterLimits(f, args, 3);
   q.masters = readMasters(true);
   if (!pickMaster())
   {
      Con::error("No master servers found!");
      q.active = false;
      report("done", "No master servers found.", "0");
      return;
   }
   q.awaitingList = true;
   processMaster(q.queryNumber);
}

// querySingleServer(address, flags): pings and queries one server again.
EngineFunction(querySingleServer, void, 2, 2)
{
   NetAddress address;
   if (!Net::stringToAddress(args.text(0), address))
   {
      Con::error("querySingleServer: invalid address - %s", args.text(0));
      return;
   }
   State& q = state();
   // A refresh joins the existing query state rather than starting a new one. The lists stay, the
   // address is taken off finished so it can be pinged again, and the progress counters restart.
   ++q.epoch;
   q.active = true;
   q.filter.queryFlags = static_cast<uint8_t>(args.getInt(1));
   if (ServerInfo* si = findServer(address))
   {
      // Updating lets the answers skip the filter and replace info and state.
      si->status = ServerInfo::Updating;
      q.listChanged = true;
   }
   std::erase(q.finished, address);
   if (!report("start", "Refreshing server...", "0"))
      return;
   q.pingsStarted = q.queriesStarted = 0;
   addPing(address);
   processPings(q.queryNumber);
}

// cancelServerQuery(): ends the query; servers that did not answer are marked failed.
EngineFunction(cancelServerQuery, void, 0, 0)
{
   cancelQuery();
}

// stopServerQuery(): stops pinging; servers that answered are still queried.
EngineFunction(stopServerQuery, void, 0, 0)
{
   stopQuery();
}

// getServerCount(): entries of the server list.
EngineFunction(getServerCount, int32_t, 0, 0)
{
   return static_cast<int32_t>(serverList().size());
}

// setServerInfo(index): copies a server list entry into $ServerInfo::*; false past the end.
EngineFunction(setServerInfo, bool, 1, 1)
{
   const int32_t index = args.getInt(0);
   const std::vector<ServerInfo>& servers = serverList();
   if (index < 0 || static_cast<size_t>(index) >= servers.size())
      return false;
   const ServerInfo& si = servers[static_cast<size_t>(index)];
   Con::setIntVar("$ServerInfo::Status", static_cast<int32_t>(si.status));
   Con::setVar("$ServerInfo::Address", Net::addressToString(si.address).c_str());
   Con::setVar("$ServerInfo::Name", si.name.c_str());
   Con::setVar("$ServerInfo::GameType", si.gameType.c_str());
   Con::setVar("$ServerInfo::MissionName", si.missionName.c_str());
   Con::setVar("$ServerInfo::MissionType", si.missionType.c_str());
   Con::setVar("$ServerInfo::State", si.state.c_str());
   Con::setVar("$ServerInfo::Info", si.info.c_str());
   Con::setIntVar("$ServerInfo::PlayerCount", si.playerCount);
   Con::setIntVar("$ServerInfo::MaxPlayers", si.maxPlayers);
   Con::setIntVar("$ServerInfo::BotCount", si.botCount);
   Con::setIntVar("$ServerInfo::Version", static_cast<int32_t>(si.version));
   Con::setIntVar("$ServerInfo::Ping", static_cast<int32_t>(si.ping));
   Con::setIntVar("$ServerInfo::CPUSpeed", static_cast<int32_t>(si.cpuSpeed));
   Con::setBoolVar("$ServerInfo::Favorite", si.favorite);
   Con::setBoolVar("$ServerInfo::Dedicated", (si.status & ServerInfo::Dedicated) != 0);
   Con::setBoolVar("$ServerInfo::Password", (si.status & ServerInfo::Passworded) != 0);
   return true;
}

// startHeartbeat(): announces this server to the master servers now and every two minutes.
EngineFunction(startHeartbeat, void, 0, 0)
{
   // Bumping the sequence first makes any earlier chain stop at its next event; this call sends a
   // beat at once.
   processHeartbeat(++state().heartbeatSequence);
}

// stopHeartbeat(): ends the announcements.
EngineFunction(stopHeartbeat, void, 0, 0)
{
   // Only the sequence changes; the event already queued finds it stale and stops.
   ++state().heartbeatSequence;
}
