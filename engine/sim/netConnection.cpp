/*
 * Implements the sequenced packet layer and the connection object built on it. Sending runs
 * maybeSendData, then buildSendPacketHeader, the rate fields and writePayload, then transmit or a
 * delayed simulation event, and ends in sendBytes, which hands the bytes to the interface or
 * straight to the paired local connection's receivePacket. Receiving runs receivePacket, which
 * resolves acknowledged packets one at a time through onDelivery against notifyQueue (one
 * PacketNote per data packet sent, oldest first) and then passes new data to onDataPacket. Rate
 * changes ride on data packets and are flagged again when the packet carrying them is lost.
 */
#include "sim/netConnection.h"

#include <algorithm>
#include <cstring>

#include "console/consoleBinding.h"
#include "console/simEvents.h"
#include "console/simManager.h"
#include "sim/netInterface.h"
#include "sim/netStringTable.h"

IMPLEMENT_CONOBJECT(NetConnection);

bool ConnectionProtocol::sLogging = false;
// Set only by connectLocal and cleared by unlink when that connection goes away.
NetConnection* NetConnection::sServerConnection = nullptr;

namespace
{
// Indexed by the received packet type for log lines; receivePacket has already rejected types
// above AckPacket.
const char* const kPacketTypeNames[] = {"DataPacket", "PingPacket", "AckPacket"};

// The rate preferences, bound to $pref::Net::* when the class is set up.
int32_t sPacketRateToServer = 32;
// Defaults only: checkMaxRate clamps the client rate to 1..32 and the size to 100..450 and writes
// the results back.
int32_t sPacketRateToClient = 10;
int32_t sPacketSize = 200;

// 511: the bits of a sequence that travel on the wire.
constexpr uint32_t kSequenceMask = (1u << ConnectionProtocol::kSequenceBits) - 1;
// The most lateness, in clock units (milliseconds with the default clock), that maybeSendData
// carries into the next due time.
constexpr uint32_t kMaxSendCredit = 1000;

// Clamped for this use only; unlike checkMaxRate it leaves the preference as it was set.
int32_t clampedRateToServer()
{
   return std::clamp(sPacketRateToServer, 8, 32);
}

/// A 9-bit number widened to the sequence just at or after the reference.
uint32_t widen(uint32_t low, uint32_t reference)
{
   // Keeps the reference's upper bits and takes the low 9 bits from the wire; a result below the
   // reference means the sequence wrapped, so one period of 512 is added. With reference 510, low
   // 5 gives 5, which is below 510, so 517; low 510 gives 510.
   uint32_t value = low | (reference & ~kSequenceMask);
   if (value < reference)
      value += kSequenceMask + 1;
   return value;
}

/// Sends packet bytes when the simulated latency has passed.
class DelayedPacketEvent : public SimEvent
{
public:
   // Copies the bytes, because the span points into the shared packet stream that later sends
   // reuse.
   explicit DelayedPacketEvent(std::span<const uint8_t> bytes) : mBytes(bytes.begin(), bytes.end()) {}
   // Runs on the connection the event was queued for; the bytes leave through sendBytes with the
   // header they already carry.
   void processEvent(SimObject* target) override { static_cast<NetConnection*>(target)->sendBytes(mBytes); }

private:
   std::vector<uint8_t> mBytes;
};
} // namespace

// ---- ConnectionProtocol -------------------------------------------------------------------------

void ConnectionProtocol::buildSendPacketHeader(BitStream& stream, PacketType type)
{
   // Only data packets take a new sequence; pings and acks repeat the last one, and the receiver's
   // duplicate check lets them through without rereading data.
   if (type == DataPacket)
      ++outSeq;
   // Bytes of mask needed to cover every received sequence the peer is not yet known to have seen
   // acknowledged: inSeq 40 and ackFloor 30 give (10 + 7) >> 3 = 2 bytes, 16 bits. receivePacket
   // keeps ackFloor within kAckWindow of inSeq, so this stays at most 4, as the 3-bit field and
   // the receiver's check require.
   const uint32_t ackBytes = (inSeq - ackFloor + 7) >> 3;
   // The marker comes first; onDatagram routes the packet to a connection by it.
   stream.putFlag(true);
   // The receiver drops any packet whose link bit differs from its own linkNumber's low bit.
   stream.putFlag(linkNumber & 1);
   stream.putInt(static_cast<int32_t>(outSeq), kSequenceBits);
   stream.putInt(static_cast<int32_t>(inSeq), kSequenceBits);
   stream.putInt(type, 2);
   stream.putInt(static_cast<int32_t>(ackBytes), 3);
   stream.putInt(static_cast<int32_t>(inMask), ackBytes * 8);
   if (sLogging)
      Con::print("build hdr %d %d", outSeq, type);
   // Remembers how far this packet acknowledged the peer; once it is acknowledged, receivePacket
   // moves ackFloor there. A slot is reused after 32 packets, and windowFull stops data at 30
   // outstanding.
   if (type == DataPacket)
      ackSequenceTable[outSeq % kAckWindow] = inSeq;
}

void ConnectionProtocol::sendHeaderOnly(PacketType type)
{
   // Sixteen bytes are enough for a header with no data behind it.
   uint8_t buffer[16];
   BitStream stream(buffer, sizeof(buffer));
   buildSendPacketHeader(stream, type);
   if (sLogging)
      Con::print(type == PingPacket ? "send ping %d" : "send ack %d", outSeq);
   transmit(stream);
}

void ConnectionProtocol::sendPingPacket()
{
   sendHeaderOnly(PingPacket);
}

void ConnectionProtocol::sendAckPacket()
{
   sendHeaderOnly(AckPacket);
}

void ConnectionProtocol::receivePacket(BitStream& stream)
{
   stream.getFlag(); // the connection-packet marker
   const bool link = stream.getFlag();
   const auto seqLow = static_cast<uint32_t>(stream.getInt(kSequenceBits));
   const auto ackLow = static_cast<uint32_t>(stream.getInt(kSequenceBits));
   const auto type = static_cast<uint32_t>(stream.getInt(2));
   const auto ackBytes = static_cast<uint32_t>(stream.getInt(3));
   // Everything is checked before the mask width is used: a failed read, a link-bit mismatch, a
   // mask over 4 bytes or the unused type 3 drops the packet.
   if (stream.hasError() || link != ((linkNumber & 1) != 0) || ackBytes > 4 || type > AckPacket)
      return;
   const auto ackMask = static_cast<uint32_t>(stream.getInt(ackBytes * 8));
   if (stream.hasError())
      return;

   // The widened sequence is at least inSeq; equal means a repeat or a ping or ack, and more than
   // 31 ahead would not fit the 32-bit mask.
   const uint32_t seq = widen(seqLow, inSeq);
   if (seq > inSeq + 31)
      return;
   // The highest of our own packets the peer acknowledges; anything past outSeq was never sent.
   const uint32_t highest = widen(ackLow, ackedSeq);
   if (highest > outSeq)
      return;

   if (sLogging)
   {
      for (uint32_t skipped = inSeq + 1; skipped < seq; ++skipped)
         Con::print("Not recv %d", skipped);
      Con::print("Recv %d %s", seq, kPacketTypeNames[type]);
   }
   // Shifts the received mask so bit n means sequence seq - n arrived; a jump of 32 or more clears
   // it. Only data packets set bit 0, so pings and acks are never reported back as received.
   const uint32_t distance = seq - inSeq;
   inMask = distance >= 32 ? 0 : inMask << distance;
   if (type == DataPacket)
      inMask |= 1;

   // Each of our packets newly covered is resolved once, in order, by bit (highest - s) of the
   // peer's mask: with ackedSeq 7 and highest 10, s = 8, 9 and 10 read bits 2, 1 and 0. onDelivery
   // pops one note per step, matching the one note pushed per data packet.
   for (uint32_t s = ackedSeq + 1; s <= highest; ++s)
   {
      const uint32_t back = highest - s;
      const bool received = back < 32 && ((ackMask >> back) & 1) != 0;
      if (sLogging)
         Con::print("Ack %d %d", s, received ? 1 : 0);
      if (received)
      {
         // The peer now holds the acknowledgement that packet carried, so sequences up to that
         // point need not be reported again.
         ackFloor = ackSequenceTable[s % kAckWindow];
         if (!established)
         {
            // Set before the call so onFirstAck runs once per connection.
            established = true;
            onFirstAck();
         }
      }
      onDelivery(received);
   }
   // Keeps the mask span within kAckWindow: seq 100 with ackFloor 50 moves ackFloor to 68.
   if (static_cast<int32_t>(seq - ackFloor) > static_cast<int32_t>(kAckWindow))
      ackFloor = seq - kAckWindow;
   ackedSeq = highest;

   // A data packet repeating inSeq is a duplicate whose payload is not read again.
   const bool newData = type == DataPacket && seq != inSeq;
   inSeq = seq;
   // A ping is answered at once with an ack-only packet.
   if (type == PingPacket)
      sendAckPacket();
   // Comes after all checks, so only valid packets postpone the ping time-out.
   noteAlive();
   if (newData)
      onDataPacket(stream);
}

// ---- NetConnection ------------------------------------------------------------------------------

NetConnection::NetConnection()
{
   // Joins the application's interface by default; connect and enlist may set another.
   netInterface = NetInterface::get();
}

NetConnection::~NetConnection()
{
   // onRemove runs unlink too; by then the queue is empty and the links are null, so a second run
   // undoes nothing more.
   unlink();
}

void NetConnection::classConsoleInit()
{
   Con::bindVar("pref::Net::PacketRateToServer", TypeS32, &sPacketRateToServer);
   Con::bindVar("pref::Net::PacketRateToClient", TypeS32, &sPacketRateToClient);
   Con::bindVar("pref::Net::PacketSize", TypeS32, &sPacketSize);
}

void NetConnection::onRemove()
{
   unlink();
   Parent::onRemove();
}

void NetConnection::unlink()
{
   // Packets still in flight will never be resolved now: they count as lost.
   while (!notifyQueue.empty())
   {
      // The note leaves the queue before payloadLost sees it.
      PacketNote note = std::move(notifyQueue.front());
      notifyQueue.pop_front();
      payloadLost(note);
   }
   if (netInterface)
      netInterface->forget(this);
   if (remoteConnection)
   {
      // Detaches the other half of a local pair so it no longer forwards bytes to this object.
      remoteConnection->remoteConnection = nullptr;
      remoteConnection = nullptr;
   }
   if (sServerConnection == this)
      sServerConnection = nullptr;
   // Gives back the hold on each tag sent to the peer while the string table still exists.
   if (NetStringTable* table = NetStringTable::get())
      for (uint32_t id : sentTags)
         table->releaseTag(id, false);
   sentTags.clear();
}

void NetConnection::writeJoinRequest(BitStream& stream)
{
   stream.write(classGroup);
   // A group of 4 or more sends 0; checkJoinRequest refuses such groups whatever value follows.
   stream.write(classGroup < 4 ? kClassSetCheckValues[classGroup] : 0u);
}

bool NetConnection::checkJoinRequest(BitStream& stream, std::string& error)
{
   uint32_t group = 0, checkValue = 0;
   stream.read(&group);
   stream.read(&checkValue);
   // The group is checked below 4 before it indexes the table; the peer's group must equal this
   // class's group.
   if (stream.hasError() || group != classGroup || classGroup >= 4 || checkValue != kClassSetCheckValues[classGroup])
   {
      error = "CHR_INVALID";
      return false;
   }
   return true;
}

void NetConnection::enlist()
{
   // Without an interface the connection stays off every list.
   if (netInterface)
      netInterface->addConnection(this);
}

std::string NetConnection::getAddressText() const
{
   return isLocalConnection() ? "local" : Net::addressToString(address);
}

// ---- packets ------------------------------------------------------------------------------------

void NetConnection::noteAlive()
{
   // Any valid packet resets the retry count and restarts the time-out from now.
   pingSendCount = 0;
   lastPingSendTime = NetInterface::now();
}

void NetConnection::onDelivery(bool received)
{
   // An acknowledgement with no packet note left (a hostile peer) does nothing.
   if (notifyQueue.empty())
      return;
   PacketNote note = std::move(notifyQueue.front());
   notifyQueue.pop_front();
   if (received)
   {
      // Half the old value plus half the new sample: 100 and a 60 sample give 80.
      roundTripTime = (roundTripTime + static_cast<float>(NetInterface::now() - note.sendTime)) * 0.5f;
      payloadDelivered(note);
      return;
   }
   // The rate fields that packet carried never arrived, so they are flagged to go out on the next
   // data packet.
   if (note.rateChanged)
      currentRate.changed = true;
   if (note.maxRateChanged)
      maxRate.changed = true;
   payloadLost(note);
}

void NetConnection::onDataPacket(BitStream& stream)
{
   // Cleared per packet so only this packet's error is reported.
   mPayloadError.clear();
   // Read into locals and applied only when the whole rate section was read without error.
   Rate current = currentRate, peerMax;
   const bool hasCurrent = stream.getFlag();
   if (hasCurrent)
   {
      current.updateDelay = static_cast<uint32_t>(stream.getInt(10));
      current.packetSize = static_cast<uint32_t>(stream.getInt(10));
   }
   const bool hasMax = stream.getFlag();
   if (hasMax)
   {
      peerMax.updateDelay = static_cast<uint32_t>(stream.getInt(10));
      peerMax.packetSize = static_cast<uint32_t>(stream.getInt(10));
   }
   if (stream.hasError())
      return;
   if (hasCurrent)
   {
      currentRate.updateDelay = current.updateDelay;
      currentRate.packetSize = current.packetSize;
   }
   if (hasMax)
   {
      // The negotiated rate takes the slower delay and smaller size of the two maxima: peer 32/450
      // and ours 102/200 give 102/200, flagged changed so it is sent back and both sides agree.
      const uint32_t delay = std::max(peerMax.updateDelay, maxRate.updateDelay);
      const uint32_t size = std::min(peerMax.packetSize, maxRate.packetSize);
      if (delay != currentRate.updateDelay || size != currentRate.packetSize)
      {
         currentRate.updateDelay = delay;
         currentRate.packetSize = size;
         currentRate.changed = true;
      }
   }
   // Any error text left in mPayloadError by the read is passed to onPayloadError after it.
   readPayload(stream);
   if (!mPayloadError.empty())
      onPayloadError(mPayloadError.c_str());
}

void NetConnection::maybeSendData(bool force)
{
   const uint32_t time = NetInterface::now();
   // A client rate of 32 gives a 32 delay, 8 gives 128; other connections use the negotiated
   // delay.
   const uint32_t delay =
      isConnectionToServer() ? 1024u / static_cast<uint32_t>(clampedRateToServer()) : currentRate.updateDelay;
   if (!force)
   {
      // Lateness becomes credit: last 1000, delay 32, credit 0 make 1032 due; a send at 1040
      // leaves credit 8, so the next falls due at 1040 + 32 - 8 = 1064 and the average rate holds.
      // A forced send skips timing and keeps the credit.
      const int64_t due = static_cast<int64_t>(lastUpdateTime) + delay - sendDelayCredit;
      if (static_cast<int64_t>(time) < due)
         return;
      sendDelayCredit = static_cast<uint32_t>(std::min<int64_t>(time - due, kMaxSendCredit));
   }
   // Not even a forced packet goes out while the window is full; the peer's acks reopen it.
   if (windowFull())
      return;

   BitStream& stream = acquirePacketStream(currentRate.packetSize);
   buildSendPacketHeader(stream, DataPacket);
   lastUpdateTime = time;
   // Pushed once the header has taken the packet's sequence, keeping notes in send order; the rate
   // flags are captured before they are cleared below, so a loss can flag them again.
   notifyQueue.push_back({time, currentRate.changed, maxRate.changed, {}});
   PacketNote& note = notifyQueue.back();
   if (stream.putFlag(currentRate.changed))
   {
      stream.putInt(static_cast<int32_t>(currentRate.updateDelay), 10);
      stream.putInt(static_cast<int32_t>(currentRate.packetSize), 10);
      currentRate.changed = false;
   }
   if (stream.putFlag(maxRate.changed))
   {
      stream.putInt(static_cast<int32_t>(maxRate.updateDelay), 10);
      stream.putInt(static_cast<int32_t>(maxRate.packetSize), 10);
      maxRate.changed = false;
   }
   // The payload may keep bookkeeping in note.payload for payloadDelivered and payloadLost.
   writePayload(stream, note);

   // Test settings: a dropped packet keeps its note and shows up as a missing
   // acknowledgement; a late one leaves through a simulation event.
   if (simulatedPacketLoss > 0.0f && mLossRandom.randF() < simulatedPacketLoss)
      return;
   // The packet counts as sent now: its note and sequence stand while the copied bytes wait for
   // the event's due time.
   if (simulatedLatency > 0)
   {
      Sim::queueEvent(this,
                      std::make_unique<DelayedPacketEvent>(
                         std::span<const uint8_t>(stream.getBuffer(), stream.getPosition())),
                      Sim::getCurrentTime() + simulatedLatency);
      return;
   }
   transmit(stream);
}

void NetConnection::transmit(BitStream& stream)
{
   // Sends only the written part of the buffer, up to the stream's position.
   sendBytes(std::span<const uint8_t>(stream.getBuffer(), stream.getPosition()));
}

void NetConnection::sendBytes(std::span<const uint8_t> bytes)
{
   // A network connection without an interface drops the bytes.
   if (isNetworkConnection())
   {
      if (netInterface)
         netInterface->sendto(address, bytes);
      return;
   }
   // Bytes over kPacketSize, or a connection with neither flag, send nothing.
   if (isLocalConnection() && remoteConnection && bytes.size() <= BitStream::kPacketSize)
   {
      // A copy: the other half may answer through the shared packet stream.
      uint8_t copy[BitStream::kPacketSize];
      std::memcpy(copy, bytes.data(), bytes.size());
      BitStream stream(copy, static_cast<uint32_t>(bytes.size()));
      remoteConnection->receivePacket(stream);
   }
}

bool NetConnection::checkPing(uint32_t now)
{
   // Local pairs never time out.
   if (!isNetworkConnection())
      return true;
   // Unsigned difference, so a clock wrap still gives the elapsed time.
   if (now - lastPingSendTime < kPingTimeout)
      return true;
   // With 15 retries and 4500 per wait, the default clock reaches the time-out 16 × 4500 = 72000
   // ms after the last valid packet.
   if (pingSendCount >= pingRetryCount)
   {
      // The handler may delete the connection; the pointer tells whether deleteSelf is still
      // needed.
      SimObjectPtr<NetConnection> alive(this);
      onPingTimeout();
      if (alive)
         deleteSelf();
      return false;
   }
   lastPingSendTime = now;
   ++pingSendCount;
   sendPingPacket();
   return true;
}

void NetConnection::checkMaxRate()
{
   // Written back so the preferences themselves show the clamped values.
   sPacketRateToServer = std::clamp(sPacketRateToServer, 8, 32);
   sPacketRateToClient = std::clamp(sPacketRateToClient, 1, 32);
   sPacketSize = std::clamp(sPacketSize, 100, 450);
   // Rate 10 gives 1024 / 10 = 102 and size 200, the Rate defaults; only a different result is
   // flagged for sending.
   const auto delay = static_cast<uint32_t>(1024 / sPacketRateToClient);
   const auto size = static_cast<uint32_t>(sPacketSize);
   if (delay != maxRate.updateDelay || size != maxRate.packetSize)
   {
      maxRate.updateDelay = delay;
      maxRate.packetSize = size;
      maxRate.changed = true;
   }
}

std::string NetConnection::connectLocal()
{
   std::string error;
   // A new instance of this object's own class.
   NetConnection* other = dynamic_cast<NetConnection*>(classRecord()->createInstance());
   // The instance must accept remote creation and register; otherwise the unregistered instance is
   // deleted directly.
   bool ok = other && other->acceptsRemoteCreation() && other->registerSelf();
   // Watches both, since the handlers below may delete either.
   SimObjectPtr<NetConnection> self(this), peer(ok ? other : nullptr);
   if (!ok)
   {
      delete other;
      other = nullptr;
   }
   if (ok)
   {
      Sim::getRootGroup()->addMember(other);
      typeFlags |= LocalConnection;
      other->typeFlags |= LocalConnection;
      remoteConnection = other;
      other->remoteConnection = this;

      // The request passes through the shared packet stream as over the network: written, rewound
      // to bit 0 and read by the other half; the accept is then written to a newly acquired stream
      // and read back the same way.
      BitStream& request = acquirePacketStream();
      writeJoinRequest(request);
      request.setBitPosition(0);
      ok = other->checkJoinRequest(request, error);
      if (ok)
      {
         BitStream& accept = acquirePacketStream();
         other->writeJoinAccept(accept);
         accept.setBitPosition(0);
         ok = checkJoinAccept(accept, error);
      }
   }
   if (ok)
   {
      // This side started the pairing, so it alone is told it is the initiator.
      onLinkUp(true);
      if (peer)
         peer->onLinkUp(false);
      // Either handler may have deleted one of the pair.
      ok = self && peer;
   }
   if (ok)
   {
      enlist();
      other->enlist();
      // Both sides get link number 0, so each accepts the other's link bit.
      handshakeSequence = other->handshakeSequence = 0;
      linkNumber = other->linkNumber = 0;
      other->assignName("LocalClientConnection");
      // The new connection becomes getServerConnection's answer.
      sServerConnection = other;
      return "";
   }
   if (peer)
      peer->deleteSelf();
   if (self)
      deleteSelf();
   return error.empty() ? "Unknown Error" : error;
}

// ---- script methods -----------------------------------------------------------------------------

// connect(address): starts the handshake with the peer at that address.
EngineMethod(NetConnection, connect, void, 1, 1)
{
   NetAddress address;
   if (!Net::stringToAddress(args.text(0), address))
   {
      Con::error("NetConnection::connect: invalid address - %s", args.text(0));
      return;
   }
   object->address = address;
   // The connection's own interface, else the application's; with neither nothing is sent.
   if (NetInterface* netInterface = object->netInterface ? object->netInterface : NetInterface::get())
      netInterface->beginHandshake(object);
}

// connectLocal(): "" when paired with a new connection in this process, else
// the error (both connections are gone then).
EngineMethod(NetConnection, connectLocal, const char*, 0, 0)
{
   return Con::textResult(object->connectLocal());
}

// getAddress(): "local" for a local pair, else the peer's address.
EngineMethod(NetConnection, getAddress, const char*, 0, 0)
{
   return Con::textResult(object->getAddressText());
}

// getPing(): the smoothed round-trip time in milliseconds.
EngineMethod(NetConnection, getPing, int32_t, 0, 0)
{
   // The fraction of a millisecond is dropped.
   return static_cast<int32_t>(object->roundTripTime);
}

// getPacketLoss(): the packet loss in percent.
EngineMethod(NetConnection, getPacketLoss, int32_t, 0, 0)
{
   // The loss fraction times 100, truncated: 0.257 gives 25.
   return static_cast<int32_t>(100.0f * object->packetLoss);
}

// setSimulatedNetParams(loss, latency): loss 0 to 1, latency in ms.
EngineMethod(NetConnection, setSimulatedNetParams, void, 2, 2)
{
   object->simulatedPacketLoss = args.getFloat(0);
   // A negative latency becomes 0, which turns the latency simulation off.
   object->simulatedLatency = static_cast<uint32_t>(std::max(args.getInt(1), 0));
}

// checkMaxRate(): clamps the rate preferences and takes them as the maximum rate.
EngineMethod(NetConnection, checkMaxRate, void, 0, 0)
{
   object->checkMaxRate();
}

// DNetSetLogging(bool): the protocol's log lines on or off.
EngineFunction(DNetSetLogging, void, 1, 1)
{
   ConnectionProtocol::sLogging = args.getBool(0);
}
