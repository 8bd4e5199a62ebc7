// Server queries on hostile information packets. Each run starts a client
// query that is under way (the first input byte picks a local query with a
// favourite, or a master query whose first list packet has arrived), then
// hands the rest, split at 0xFF 0xFE markers into datagrams, to the game
// port as if from the favourite server, from the master and from a stranger;
// the same process answers requests as a server. The clock and the
// simulation advance 300 ms between datagrams so that retries, time-outs and
// the master's and list packets' timers run. Keys are deterministic: the
// query is number 1, its requests count up from 0x10000.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "console/console.h"
#include "console/consoleObject.h"
#include "console/simBase.h"
#include "console/simEvents.h"
#include "console/simManager.h"
#include "core/strConvert.h"
#include "fuzzSupport.h"
#include "game/demoNetInterface.h"
#include "game/net/serverQuery.h"

namespace
{
uint32_t sNow = 50000;
uint32_t fuzzClock()
{
   return sNow;
}

NetAddress ipAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port)
{
   NetAddress address;
   address.ip = {a, b, c, d};
   address.port = port;
   return address;
}

/// The game port; what it sends is counted, not sent.
class QuietInterface : public DemoNetInterface
{
public:
   Net::Error sendto(const NetAddress&, std::span<const uint8_t>) override
   {
      ++sent;
      return Net::Error::NoError;
   }
   size_t sent = 0;
};

void advance(uint32_t ms)
{
   sNow += ms;
   Sim::advanceTime(ms);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startEngine();
   if (FuzzSupport::startObjects())
   {
      Con::evalText(R"(
         $Pref::Master0 = "2:127.0.0.2:6000";
         $pref::Net::RegionMask = 2;
         $pref::Client::ServerFavoriteCount = 1;
         $Pref::Client::ServerFavorite0 = "Favourite" TAB "127.0.0.1:5002";
         $Server::GameType = "ctf";
         $Server::PlayerCount = 3;
         $Server::GuidList = "11\t22";
         $Pref::Server::Name = "Fuzz";
      )");
   }
   const NetAddress server = ipAddress(127, 0, 0, 1, 5002);
   const NetAddress master = ipAddress(127, 0, 0, 2, 6000);
   const NetAddress stranger = ipAddress(127, 0, 0, 3, 28000);

   Sim::resetEventQueue();
   ServerQuery::reset();
   NetInterface::setClock(fuzzClock);
   sNow = 50000;
   QuietInterface port;
   NetInterface* previous = NetInterface::get();
   NetInterface::set(&port);

   std::span<const uint8_t> input(data, size);
   const uint8_t mode = input.empty() ? 0 : input[0];
   input = input.subspan(input.empty() ? 0 : 1);
   if (mode & 1)
   {
      Con::evalText("queryMasterServer(2, \"any\", \"any\", 0, 255, 255, 0, 0, 0, 0);");
      // The first of two list packets, naming the favourite server.
      const uint8_t list[] = {8, 2, 0x00, 0x00, 0x01, 0x00, 0, 2, 1, 0, 127, 0, 0, 1, 0x8A, 0x13};
      port.onDatagram(master, list);
   }
   else
      Con::evalText(StrConvert::formatString("queryLanServers(5002, %d, \"\", \"\", 0, 255, 255, 0, 0, 0, 0);",
                                             (mode & 2) ? 0 : 2)
                       .c_str());
   advance(10);

   while (!input.empty())
   {
      size_t end = 0;
      while (end + 1 < input.size() && !(input[end] == 0xFF && input[end + 1] == 0xFE))
         ++end;
      if (end + 1 >= input.size())
         end = input.size();
      const std::span<const uint8_t> datagram = input.first(end);
      for (const NetAddress& from : {server, master, stranger})
         port.onDatagram(from, datagram);
      advance(300);
      input = input.subspan(std::min(input.size(), end + 2));
   }
   // Every retry and time-out runs out.
   for (int i = 0; i < 40; ++i)
      advance(300);

   ServerQuery::reset();
   NetInterface::set(previous);
   NetInterface::setClock(nullptr);
   return 0;
}
