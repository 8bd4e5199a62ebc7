// The receive path of the game port on hostile datagrams. Each run links a
// client and a server interface in memory (handshake done, one data packet
// each way), then hands the input, split at 0xFF 0xFE markers into several
// datagrams, to the server as if from the client and to the client as if
// from the server, with a fixed clock; replies go back over the same wire.
// Nothing may read outside a packet or use a connection that was deleted.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <span>
#include <vector>

#include "console/consoleObject.h"
#include "console/simManager.h"
#include "console/simObjectPtr.h"
#include "fuzzSupport.h"
#include "sim/netConnection.h"
#include "sim/netInterface.h"

namespace
{
using Bytes = std::vector<uint8_t>;

uint32_t sNow = 50000;
uint32_t fuzzClock()
{
   return sNow;
}

struct Datagram
{
   NetAddress from, to;
   Bytes bytes;
};
std::deque<Datagram> sWire;

NetAddress local(uint16_t port)
{
   NetAddress a;
   a.ip = {127, 0, 0, 1};
   a.port = port;
   return a;
}

class WireInterface : public NetInterface
{
public:
   explicit WireInterface(uint16_t port) : self(local(port)) {}
   Net::Error sendto(const NetAddress& to, std::span<const uint8_t> bytes) override
   {
      if (sWire.size() < 256)
         sWire.push_back({self, to, Bytes(bytes.begin(), bytes.end())});
      return Net::Error::NoError;
   }
   NetAddress self;
};
} // namespace

/// Accepts creation and carries a little payload both ways.
class FuzzConnection : public NetConnection
{
   DECLARE_CONOBJECT(FuzzConnection, NetConnection);
   bool acceptsRemoteCreation() const override { return true; }
   void writePayload(BitStream& stream, PacketNote& note) override
   {
      note.payload.push_back(7);
      stream.writeString("payload text");
   }
   void readPayload(BitStream& stream) override
   {
      char text[256];
      stream.readString(text);
   }
};
IMPLEMENT_CONOBJECT(FuzzConnection);

namespace
{
void pump(WireInterface& a, WireInterface& b)
{
   for (int guard = 0; guard < 512 && !sWire.empty(); ++guard)
   {
      Datagram d = std::move(sWire.front());
      sWire.pop_front();
      WireInterface& to = d.to.port == a.self.port ? a : b;
      to.onDatagram(d.from, d.bytes);
   }
   sWire.clear();
}

void deleteAll(WireInterface& side)
{
   std::vector<SimObjectPtr<NetConnection>> left(side.connections().begin(), side.connections().end());
   left.insert(left.end(), side.pendingConnections().begin(), side.pendingConnections().end());
   for (SimObjectPtr<NetConnection>& c : left)
      if (c)
         c->deleteSelf();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startEngine();
   FuzzSupport::startObjects();
   NetInterface::setClock(fuzzClock);
   sNow = 50000;
   WireInterface client(1001), server(1002);

   auto* connection = new FuzzConnection;
   connection->registerSelf();
   connection->address = server.self;
   client.beginHandshake(connection);
   pump(client, server);
   if (SimObjectPtr<NetConnection> c = connection; c && !server.connections().empty())
   {
      c->maybeSendData(true);
      pump(client, server);
      server.connections()[0]->maybeSendData(true);
      pump(client, server);
   }

   std::span<const uint8_t> input(data, size);
   while (!input.empty())
   {
      size_t end = 0;
      while (end + 1 < input.size() && !(input[end] == 0xFF && input[end + 1] == 0xFE))
         ++end;
      if (end + 1 >= input.size())
         end = input.size();
      const std::span<const uint8_t> datagram = input.first(end);
      server.onDatagram(client.self, datagram);
      client.onDatagram(server.self, datagram);
      pump(client, server);
      sNow += 700;
      server.serviceConnections();
      client.serviceConnections();
      pump(client, server);
      input = input.subspan(std::min(input.size(), end + 2));
   }

   deleteAll(client);
   deleteAll(server);
   NetInterface::setClock(nullptr);
   return 0;
}
