/*
 * Tests the connection protocol's headers, sequence wrap and acknowledgements on their own, the
 * interface's MD5 block step, and then whole client–server connections in one process. The
 * protocol tests build headers bit by bit and inspect what a recording subclass is told. The
 * loopback tests join interfaces through an in-memory wire queue, step time with a replaceable
 * clock, and use a connection that numbers its messages so that loss, resending and in-order
 * arrival can be counted. Setting an interface's wire end to null makes that peer deaf and
 * unserviced, which is how the tests kill a peer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/simFixture.h"
#include "console/simObjectPtr.h"
#include "sim/netConnection.h"
#include "sim/netInterface.h"
#include "support/consoleCapture.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// ---- the protocol alone --------------------------------------------------------------------

/// Records what the protocol hands its connection.
class RecordingProtocol : public ConnectionProtocol
{
public:
   // Keeps only the bytes written so far, from the buffer start to the current position.
   void transmit(BitStream& stream) override { sent.emplace_back(stream.getBuffer(), stream.getBuffer() + stream.getPosition()); }
   // Counts each call; the sequencing test expects one per accepted packet.
   void noteAlive() override { ++alive; }
   void onDelivery(bool received) override { deliveries.push_back(received); }
   void onDataPacket(BitStream&) override { ++dataPackets; }

   std::vector<Bytes> sent;
   std::vector<bool> deliveries;
   int alive = 0;
   int dataPackets = 0;
};

// Writes the header in the order the protocol reads it: a set flag, the link bit, 9-bit sequence
// and ack, 2-bit type, 3-bit ack byte count, then a mask of 8 bits per ack byte. The fields up to
// the count take 1 + 1 + 9 + 9 + 2 = 22 bits.
Bytes header(uint32_t link, uint32_t seq, uint32_t ack, uint32_t type, uint32_t ackBytes, uint32_t mask)
{
   uint8_t buffer[16] = {};
   BitStream s(buffer, sizeof(buffer));
   s.putFlag(true);
   s.putFlag(link & 1);
   s.putInt(static_cast<int32_t>(seq), 9);
   s.putInt(static_cast<int32_t>(ack), 9);
   s.putInt(static_cast<int32_t>(type), 2);
   s.putInt(static_cast<int32_t>(ackBytes), 3);
   // With ackBytes 0 the mask takes no bits.
   s.putInt(static_cast<int32_t>(mask), ackBytes * 8);
   return Bytes(buffer, buffer + s.getPosition());
}

void receive(ConnectionProtocol& protocol, Bytes bytes)
{
   // The vector is taken by value so the stream reads from a copy that lives for the whole call.
   BitStream s(bytes.data(), static_cast<uint32_t>(bytes.size()));
   protocol.receivePacket(s);
}
} // namespace

TEST(ConnectionProtocol, APingHeaderHasTheDocumentedBytes)
{
   RecordingProtocol p;
   p.outSeq = 3;
   p.inSeq = p.ackFloor = 5;
   p.sendPingPacket();
   ASSERT_EQ(p.sent.size(), 1u);
   EXPECT_EQ(p.sent[0], (Bytes{0x0D, 0x28, 0x10, 0x00}));
   // A ping leaves outSeq unchanged, unlike a data packet.
   EXPECT_EQ(p.outSeq, 3u); // pings take no sequence

   // The ack byte count follows the distance from the floor.
   const struct
   {
      uint32_t distance;
      uint8_t count;
   } cases[] = {{0, 0}, {1, 1}, {8, 1}, {9, 2}, {32, 4}};
   for (const auto& c : cases)
   {
      RecordingProtocol q;
      q.inSeq = 40;
      q.ackFloor = 40 - c.distance;
      q.sendAckPacket();
      BitStream s(q.sent[0].data(), static_cast<uint32_t>(q.sent[0].size()));
      // Skips the 22 bits before the ack byte count.
      s.setBitPosition(22);
      EXPECT_EQ(s.getInt(3), c.count) << c.distance;
   }
}

TEST(ConnectionProtocol, SequencesWrapAndPacketsTooFarAheadAreDropped)
{
   RecordingProtocol p;
   // Sequences are 9 bits, so 3 received after 510 means 515: 3 + 512.
   p.inSeq = 510;
   p.ackedSeq = p.outSeq = 0;
   receive(p, header(0, 3, 0, ConnectionProtocol::DataPacket, 0, 0));
   EXPECT_EQ(p.inSeq, 515u);
   EXPECT_EQ(p.dataPackets, 1);
   // Only the newest bit of inMask is set because the four numbers skipped on the way to 515 were
   // never received.
   EXPECT_EQ(p.inMask, 1u); // five places up: nothing was received in between

   // (515 + 32) & 511 is 35, i.e. 32 places ahead after the wrap, which the protocol drops.
   receive(p, header(0, (515 + 32) & 511, 0, ConnectionProtocol::DataPacket, 0, 0)); // 32 ahead
   receive(p, header(1, 516, 0, ConnectionProtocol::DataPacket, 0, 0));               // other link
   receive(p, header(0, 516, 0, 3, 0, 0));                                           // no such type
   receive(p, header(0, 516, 7, ConnectionProtocol::DataPacket, 0, 0));               // acks the unsent
   EXPECT_EQ(p.inSeq, 515u);
   EXPECT_EQ(p.dataPackets, 1);
   receive(p, header(0, 516, 0, ConnectionProtocol::PingPacket, 0, 0));
   EXPECT_EQ(p.inSeq, 516u);
   EXPECT_EQ(p.dataPackets, 1);
   // The accepted ping is answered by one ack packet, and that ack takes no sequence either.
   ASSERT_EQ(p.sent.size(), 1u); // the ping is answered with an ack
   EXPECT_EQ(p.outSeq, 0u);
   // A truncated header is ignored.
   receive(p, Bytes{0x01, 0x00});
   // Only the data packet and the ping counted as alive; the four refused packets and the
   // truncated one did not.
   EXPECT_EQ(p.alive, 2);
}

TEST(ConnectionProtocol, AcknowledgementsResolveEachPacketOnceInOrder)
{
   RecordingProtocol p;
   p.outSeq = 4;
   // Table entries give, for packets 2 and 4, the floor to adopt once each is known delivered.
   p.ackSequenceTable[2] = 7;
   p.ackSequenceTable[4] = 9;
   // Packets 2 and 4 arrived, 1 and 3 did not.
   receive(p, header(0, 1, 4, ConnectionProtocol::AckPacket, 1, 0b0101));
   EXPECT_EQ(p.deliveries, (std::vector<bool>{false, true, false, true}));
   EXPECT_TRUE(p.established);
   // The floor comes from the table entry of the newest delivered packet, 4, giving 9.
   EXPECT_EQ(p.ackFloor, 9u);
   EXPECT_EQ(p.ackedSeq, 4u);
   // ackedSeq is already 4, so the repeated ack resolves nothing further.
   receive(p, header(0, 1, 4, ConnectionProtocol::AckPacket, 1, 0b0101)); // again: nothing new
   EXPECT_EQ(p.deliveries.size(), 4u);
}

TEST(NetInterface, TheDigestStepIsMd5)
{
   // One padded block of "" and of "abc" give the RFC 1321 test digests.
   struct Case
   {
      uint32_t block[16];
      const char* hex;
   };
   const Case cases[] = {
      {{0x80}, "d41d8cd98f00b204e9800998ecf8427e"},
      {{0x80636261, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 24, 0}, "900150983cd24fb0d6963f7d28e17f72"},
   };
   for (const Case& c : cases)
   {
      uint32_t out[4];
      NetInterface::md5Block(c.block, out);
      char hex[33];
      // Each output word is written lowest byte first, so the hex reads in the digest's byte
      // order.
      for (int i = 0; i < 16; ++i)
         std::snprintf(hex + 2 * i, 3, "%02x", (out[i / 4] >> (8 * (i % 4))) & 0xFF);
      EXPECT_STREQ(hex, c.hex);
   }
}

// ---- two interfaces in one process -------------------------------------------------------------

namespace
{
// The tests' clock in milliseconds; SetUp resets it and the tests advance it by hand.
uint32_t sNow = 100000;
uint32_t testClock()
{
   return sNow;
}

/// Packets travel through a queue between interfaces; a dead interface
/// drops what is sent to it.
struct Wire
{
   struct Packet
   {
      NetAddress from, to;
      Bytes bytes;
   };
   std::deque<Packet> packets;
   std::map<uint16_t, NetInterface*> ends;
   std::vector<Packet> log;

   // Delivers queued packets in order, including those sent by handlers during this pump; the
   // guard bounds the loop if two ends keep answering each other.
   void pump()
   {
      for (int guard = 0; guard < 10000 && !packets.empty(); ++guard)
      {
         Packet p = std::move(packets.front());
         packets.pop_front();
         auto end = ends.find(p.to.port);
         // A port with no entry or a null entry drops the packet, which is how a dead peer
         // behaves.
         if (end != ends.end() && end->second)
            end->second->onDatagram(p.from, p.bytes);
      }
   }
};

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
   // Registers itself on its port on the wire so pump can deliver to it.
   WireInterface(Wire& wire, uint16_t port) : mWire(wire), mSelf(local(port)) { wire.ends[port] = this; }
   // Clears its port on destruction so the wire never delivers to a destroyed interface.
   ~WireInterface() override { mWire.ends[mSelf.port] = nullptr; }
   Net::Error sendto(const NetAddress& to, std::span<const uint8_t> bytes) override
   {
      // The log keeps every packet ever sent, including ones a dead end will drop, so tests can
      // count sends.
      mWire.packets.push_back({mSelf, to, Bytes(bytes.begin(), bytes.end())});
      mWire.log.push_back(mWire.packets.back());
      return Net::Error::NoError;
   }
   const NetAddress& self() const { return mSelf; }

private:
   Wire& mWire;
   NetAddress mSelf;
};
} // namespace

/// A connection that may be made by a peer and numbers its payload messages;
/// lost messages are sent again and the receiver hands them on in order.
class NumberedConnection : public NetConnection
{
   DECLARE_CONOBJECT(NumberedConnection, NetConnection);

   bool acceptsRemoteCreation() const override { return true; }
   // Records 1 on the side that started the handshake and 2 on the side that accepted it.
   void onLinkUp(bool initiator) override { linkedUp = initiator ? 1 : 2; }
   void onPeerDisconnect(const char* reason) override { disconnectReason = reason; }
   void onPingTimeout() override { ++sPingTimeouts; }
   // Moves up to four numbers into the note so a loss can put them back; the count fits in 3 bits
   // and each number in 16.
   void writePayload(BitStream& stream, PacketNote& note) override
   {
      while (!toSend.empty() && note.payload.size() < 4)
      {
         ++written;
         note.payload.push_back(toSend.front());
         toSend.pop_front();
      }
      stream.putInt(static_cast<int32_t>(note.payload.size()), 3);
      for (uint32_t number : note.payload)
         stream.putInt(static_cast<int32_t>(number), 16);
   }
   // Numbers may arrive out of order or twice; the map collects them and only an unbroken run from
   // nextInOrder is moved to arrived.
   void readPayload(BitStream& stream) override
   {
      const int32_t count = stream.getInt(3);
      for (int32_t i = 0; i < count; ++i)
         pending[static_cast<uint32_t>(stream.getInt(16))] = true;
      while (pending.count(nextInOrder))
      {
         pending.erase(nextInOrder);
         arrived.push_back(nextInOrder++);
      }
   }
   void payloadDelivered(PacketNote& note) override { resolved += note.payload.size(); }
   // Lost numbers go back to the end of toSend to be written again; sDrained counts only losses
   // reported while the connection is being removed.
   void payloadLost(PacketNote& note) override
   {
      resolved += note.payload.size();
      sDrained += isRemoved() ? note.payload.size() : 0;
      for (uint32_t number : note.payload)
         toSend.push_back(number);
      ++losses;
   }

   int linkedUp = 0;
   std::string disconnectReason;
   std::deque<uint32_t> toSend;
   std::map<uint32_t, bool> pending;
   std::vector<uint32_t> arrived;
   uint32_t nextInOrder = 0;
   size_t written = 0;
   size_t resolved = 0;
   int losses = 0;
   // Static so they can be read after the connection that changed them is deleted.
   static inline size_t sDrained = 0;
   static inline int sPingTimeouts = 0;
};
IMPLEMENT_CONOBJECT(NumberedConnection);

namespace
{
class NetLoopback : public SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      // The interface reads time only through this clock, so every wait in these tests is driven
      // by sNow.
      NetInterface::setClock(testClock);
      sNow = 100000;
   }
   void TearDown() override
   {
      for (WireInterface* side : {&client, &server})
      {
         // The lists are copied into SimObjectPtrs first because deleting a connection changes
         // them, and a pointer that has gone null is skipped.
         std::vector<SimObjectPtr<NetConnection>> left(side->connections().begin(), side->connections().end());
         left.insert(left.end(), side->pendingConnections().begin(), side->pendingConnections().end());
         for (SimObjectPtr<NetConnection>& c : left)
            if (c)
               c->deleteSelf();
      }
      // Restores the interface's own clock.
      NetInterface::setClock(nullptr);
      SimFixture::TearDown();
   }

   /// Steps the clock in 500 ms steps, servicing the live sides and the wire.
   void run(uint32_t ms)
   {
      // A call for 0 ms does nothing, and any other call runs at least one 500 ms step.
      for (uint32_t t = 0; t < ms; t += 500)
      {
         sNow += 500;
         // A side whose wire end was cleared is not serviced, so a killed peer also stops sending.
         for (WireInterface* side : {&client, &server})
            if (wire.ends[side->self().port])
               side->serviceConnections();
         wire.pump();
      }
   }

   NumberedConnection* connect()
   {
      auto* c = new NumberedConnection;
      c->registerSelf();
      c->address = server.self();
      // One pump runs the whole handshake because each reply is queued and delivered in the same
      // pump.
      client.beginHandshake(c);
      wire.pump();
      return c;
   }

   NumberedConnection* serverSide() const
   {
      return server.connections().empty() ? nullptr : dynamic_cast<NumberedConnection*>(server.connections()[0]);
   }

   Wire wire;
   WireInterface client{wire, 5001};
   WireInterface server{wire, 5002};
};
} // namespace

TEST_F(NetLoopback, TheHandshakeLinksBothEnds)
{
   NumberedConnection* c = connect();
   ASSERT_EQ(client.connections().size(), 1u);
   NumberedConnection* s = serverSide();
   ASSERT_NE(s, nullptr);
   EXPECT_EQ(c->linkedUp, 1);
   EXPECT_EQ(s->linkedUp, 2);
   EXPECT_TRUE(client.pendingConnections().empty());
   // 26, 30, 32, 36 and nothing else.
   std::vector<uint8_t> types;
   for (const Wire::Packet& p : wire.log)
      types.push_back(p.bytes[0]);
   EXPECT_EQ(types, (std::vector<uint8_t>{26, 30, 32, 36}));
   // The connect packet carries enough to give this exact size.
   EXPECT_EQ(wire.log[1].bytes.size(), 21u);

   // Rates and pings: data flows both ways and pings are answered; the
   // server takes the slower delay and the smaller size of the two maxima.
   c->maxRate = {200, 300, true};
   c->maybeSendData(true);
   wire.pump();
   s->maybeSendData(true);
   wire.pump();
   EXPECT_TRUE(c->established);
   // A side counts as established only once its own packet is acknowledged, which needs a later
   // packet from the peer.
   EXPECT_FALSE(s->established); // its packet is acknowledged by the next one from the client
   EXPECT_EQ(s->currentRate.updateDelay, 200u);
   EXPECT_EQ(s->currentRate.packetSize, 200u);
   run(10000);
   // Steady traffic both ways leaves the client with no pending ping.
   EXPECT_EQ(c->pingSendCount, 0u);
   EXPECT_TRUE(s->established);

   // A disconnect with the wrong sequence is ignored; the right one ends it.
   SimObjectPtr<NumberedConnection> alive(c);
   // The first disconnect has sequence 7 and is ignored; the second, with 0, removes the
   // connection.
   for (uint32_t sequence : {7u, 0u})
   {
      uint8_t buffer[64] = {};
      BitStream out(buffer, sizeof(buffer));
      out.write(static_cast<uint8_t>(NetInterface::Disconnect));
      out.write(sequence);
      out.writeString("bye");
      client.onDatagram(server.self(), Bytes(buffer, buffer + out.getPosition()));
   }
   EXPECT_FALSE(alive);
   EXPECT_TRUE(client.connections().empty());
}

TEST_F(NetLoopback, SimulatedLossResolvesEveryNoteOnceAndResentMessagesArriveInOrder)
{
   NumberedConnection* c = connect();
   NumberedConnection* s = serverSide();
   ASSERT_NE(s, nullptr);
   // 30% of packets each way are dropped, so numbers must be resent and reordered before all 200
   // arrive.
   c->simulatedPacketLoss = 0.3f;
   s->simulatedPacketLoss = 0.3f;
   for (uint32_t i = 0; i < 200; ++i)
      c->toSend.push_back(i);
   int sent = 0;
   // Stops at 400 rounds so a stall fails the assertion below instead of hanging.
   for (int round = 0; round < 400 && s->arrived.size() < 200; ++round)
   {
      sNow += 20;
      c->maybeSendData(true);
      s->maybeSendData(true);
      wire.pump();
      ++sent;
   }
   ASSERT_EQ(s->arrived.size(), 200u);
   for (uint32_t i = 0; i < 200; ++i)
      ASSERT_EQ(s->arrived[i], i);
   EXPECT_GT(c->losses, 0);
   // Every message sent is resolved exactly once: delivered, lost, or still in
   // flight, which deleting the connection drains as losses.
   size_t inFlight = 0;
   for (const NetConnection::PacketNote& note : c->notifyQueue)
      inFlight += note.payload.size();
   // Every number written is either resolved or still in a note waiting for its ack.
   EXPECT_EQ(c->resolved + inFlight, c->written);
   NumberedConnection::sDrained = 0;
   c->deleteSelf();
   // Deleting the connection resolves each pending note as a loss, so the drained count equals
   // what was in flight.
   EXPECT_EQ(NumberedConnection::sDrained, inFlight);
   EXPECT_TRUE(client.connections().empty());
   // The client's disconnect reaches the server, which drops its link to the client.
   EXPECT_EQ(s->remoteConnection, nullptr);
}

TEST_F(NetLoopback, ConnectRequestsForClassesThatRefuseCreateNothing)
{
   ConsoleCapture capture;
   for (const char* className : {"NetConnection", "FileObject", "", "NoSuchClass"})
   {
      SCOPED_TRACE(className);
      uint32_t digest[4];
      // A correct digest for the client address and sequence 9 means only the class name can cause
      // the refusal.
      server.computeDigest(client.self(), 9, digest);
      uint8_t buffer[128] = {};
      BitStream out(buffer, sizeof(buffer));
      out.write(static_cast<uint8_t>(NetInterface::ConnectRequest));
      out.write(9u);
      for (uint32_t word : digest)
         out.write(word);
      out.writeString(className);
      out.write(0u);
      out.write(kClassSetCheckValues[0]);
      // The log is cleared but the check is on the queue, which must stay empty because the server
      // sends nothing.
      wire.log.clear();
      server.onDatagram(client.self(), Bytes(buffer, buffer + out.getPosition()));
      EXPECT_TRUE(server.connections().empty());
      EXPECT_TRUE(wire.packets.empty()); // no reply at all
   }
}

TEST_F(NetLoopback, CheckMaxRateClampsThePreferencesAndWritesThemBack)
{
   auto* c = new NumberedConnection;
   c->registerSelf();
   // All three preferences start out of range so the clamp has to change each of them.
   Con::evalText("$pref::Net::PacketSize = 1000; $pref::Net::PacketRateToClient = 0; "
                 "$pref::Net::PacketRateToServer = 0;");
   c->checkMaxRate();
   // The clamped values are written back: 1000 becomes 450, the client rate rises to 1 and the
   // server rate to 8.
   EXPECT_EQ(std::string(Con::evalText("return $pref::Net::PacketSize SPC $pref::Net::PacketRateToClient SPC "
                                       "$pref::Net::PacketRateToServer;")),
             "450 1 8");
   EXPECT_EQ(c->maxRate.updateDelay, 1024u);
   EXPECT_EQ(c->maxRate.packetSize, 450u);
   // A rate of 0 set after the clamp does not reach a division.
   Con::evalText("$pref::Net::PacketRateToServer = 0;");
   // As a connection to the server, maybeSendData reads the server rate, now 0.
   c->typeFlags |= NetConnection::ConnectionToServer;
   c->maybeSendData();
   c->deleteSelf();
   // Sets the preferences to in-range values for whatever runs next.
   Con::evalText("$pref::Net::PacketSize = 200; $pref::Net::PacketRateToClient = 10; "
                 "$pref::Net::PacketRateToServer = 32;");
}

TEST_F(NetLoopback, AKilledPeerTimesOutAfterItsPings)
{
   NumberedConnection::sPingTimeouts = 0;
   NumberedConnection* c = connect();
   SimObjectPtr<NumberedConnection> alive(c);
   // The server neither receives nor is serviced from here on.
   wire.ends[5002] = nullptr; // the server is gone
   // Fifteen timeout periods are not enough to give up, but three more are; exactly one timeout is
   // reported.
   run(15 * NetConnection::kPingTimeout);
   EXPECT_TRUE(alive);
   run(3 * NetConnection::kPingTimeout);
   EXPECT_FALSE(alive);
   EXPECT_EQ(NumberedConnection::sPingTimeouts, 1);
   // Restored so the fixture's teardown and the server's destructor see a live end.
   wire.ends[5002] = &server;
}

TEST_F(NetLoopback, AnUnansweredHandshakeStopsAfterFiveRequests)
{
   wire.ends[5002] = nullptr;
   NumberedConnection* c = connect();
   SimObjectPtr<NumberedConnection> alive(c);
   // After five unanswered requests the connection is removed within these 30 seconds.
   run(30000);
   EXPECT_FALSE(alive);
   size_t requests = 0;
   for (const Wire::Packet& p : wire.log)
      requests += p.bytes[0] == NetInterface::ConnectChallengeRequest;
   EXPECT_EQ(requests, 5u);
   wire.ends[5002] = &server;
}

TEST_F(NetLoopback, ASoakOfClientsDeadPeersAndJunkEndsInExactlyTheTimeOutsOfTheDead)
{
   NumberedConnection::sPingTimeouts = 0;
   std::vector<std::unique_ptr<WireInterface>> clients;
   std::vector<NumberedConnection*> connections;
   // Each client gets its own port from 6001 and queues 50 numbers; the server must accept all
   // eight handshakes.
   for (uint16_t i = 0; i < 8; ++i)
   {
      clients.push_back(std::make_unique<WireInterface>(wire, static_cast<uint16_t>(6001 + i)));
      auto* c = new NumberedConnection;
      c->registerSelf();
      c->address = server.self();
      clients.back()->beginHandshake(c);
      wire.pump();
      connections.push_back(c);
      for (uint32_t n = 0; n < 50; ++n)
         c->toSend.push_back(n);
   }
   ASSERT_EQ(server.connections().size(), 8u);
   // The first four clients are killed: they hear nothing and are no longer serviced.
   for (uint16_t i = 0; i < 4; ++i)
      wire.ends[static_cast<uint16_t>(6001 + i)] = nullptr; // killed

   uint32_t junk = 7;
   for (int step = 0; step < 200; ++step)
   {
      sNow += 500;
      // A bounded flood each step: junk from strangers, and truncated
      // handshake packets from the clients' own addresses.
      for (int j = 0; j < 6; ++j)
      {
         // A linear congruential step, so the flood is the same on every run.
         junk = junk * 1103515245u + 12345u;
         const bool stranger = j < 3;
         // Strangers send 0 to 39 bytes from ports 7000 to 7049; the clients' ports get 1 to 8
         // bytes whose first byte is forced to an even value from 26 to 36.
         Bytes bytes(stranger ? junk % 40 : 1 + junk % 8);
         for (uint8_t& b : bytes)
            b = static_cast<uint8_t>((junk = junk * 1103515245u + 12345u) >> 16);
         if (!stranger)
            bytes[0] = static_cast<uint8_t>(26 + 2 * (junk % 6));
         server.onDatagram(local(static_cast<uint16_t>(stranger ? 7000 + junk % 50 : 6001 + junk % 8)), bytes);
      }
      // Only the four live clients send and service.
      for (size_t i = 4; i < 8; ++i)
      {
         connections[i]->maybeSendData();
         clients[i]->serviceConnections();
      }
      // Copied because sending or a timeout may remove a connection from the server's list while
      // it is walked.
      for (NetConnection* s : std::vector<NetConnection*>(server.connections()))
         s->maybeSendData();
      server.serviceConnections();
      wire.pump();
   }
   // Junk from known addresses must neither kill a live connection nor spare a dead one: four
   // timeouts, four survivors, each with all 50 numbers in order.
   EXPECT_EQ(NumberedConnection::sPingTimeouts, 4);
   ASSERT_EQ(server.connections().size(), 4u);
   for (NetConnection* s : server.connections())
   {
      auto* numbered = dynamic_cast<NumberedConnection*>(s);
      ASSERT_NE(numbered, nullptr);
      ASSERT_EQ(numbered->arrived.size(), 50u);
      for (uint32_t n = 0; n < 50; ++n)
         ASSERT_EQ(numbered->arrived[n], n);
   }
   // Each extra client's connections are deleted while its interface still exists; the fixture's
   // teardown only covers client and server.
   for (auto& client : clients)
   {
      std::vector<SimObjectPtr<NetConnection>> left(client->connections().begin(), client->connections().end());
      for (SimObjectPtr<NetConnection>& c : left)
         if (c)
            c->deleteSelf();
   }
}
