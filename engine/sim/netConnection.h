#pragma once
// A connection to a peer over the game's UDP port, or the other half of an
// in-process pair for local play.
//
// ConnectionProtocol numbers data packets (9 bits on the wire, widened by the
// receiver), acknowledges the peer's packets with a bit mask and tells the
// connection which of its own packets arrived or were lost. NetConnection
// adds the handshake state, packet-rate negotiation, keep-alive pings and
// time-outs, round-trip measurement and the simulated loss and latency of
// test set-ups. What a data packet carries after its rate fields is written
// and read by the payload operations, which the base class leaves empty.
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "console/simGroup.h"
#include "core/bitStream.h"
#include "math/mRandomLCG.h"
#include "platform/event.h"

class NetInterface;

class ConnectionProtocol
{
public:
   enum PacketType
   {
      DataPacket = 0,
      PingPacket = 1,
      AckPacket = 2,
   };
   static constexpr uint32_t kSequenceBits = 9;
   static constexpr uint32_t kAckWindow = 32;
   /// No data packet is sent while this many are unacknowledged.
   static constexpr uint32_t kMaxPacketWindow = 30;

   virtual ~ConnectionProtocol() = default;

   /// Reads a connection packet; bad or stale packets are ignored silently.
   virtual void receivePacket(BitStream& stream);
   virtual void transmit(BitStream& stream) = 0;
   /// A valid packet arrived.
   virtual void noteAlive() = 0;
   virtual void onFirstAck() {}
   /// The oldest unresolved data packet arrived (true) or was lost.
   virtual void onDelivery(bool received) = 0;
   virtual void onDataPacket(BitStream& stream) = 0;

   /// Writes the header; a data packet takes the next sequence.
   void buildSendPacketHeader(BitStream& stream, PacketType type);
   void sendPingPacket();
   void sendAckPacket();
   bool windowFull() const { return outSeq - ackedSeq >= kMaxPacketWindow; }

   /// The protocol's log lines (DNetSetLogging).
   static bool sLogging;

   uint32_t ackSequenceTable[kAckWindow] = {};
   uint32_t inSeq = 0;
   uint32_t ackedSeq = 0;
   uint32_t outSeq = 0;
   uint32_t inMask = 0;
   uint32_t linkNumber = 0;
   uint32_t ackFloor = 0;
   bool established = false;

private:
   void sendHeaderOnly(PacketType type);
};

class NetConnection : public SimGroup, public ConnectionProtocol
{
   DECLARE_CONOBJECT(NetConnection, SimGroup);

public:
   enum TypeFlags : uint32_t
   {
      ConnectionToServer = 1,
      LocalConnection = 4,
      NetworkConnection = 8,
   };
   enum PendingState
   {
      NotPending = 0,
      AwaitingChallengeResponse = 1,
      AwaitingConnectResponse = 3,
   };
   struct Rate
   {
      uint32_t updateDelay = 102;
      uint32_t packetSize = 200;
      bool changed = false;
   };
   /// One per data packet sent, oldest first.
   struct PacketNote
   {
      uint32_t sendTime = 0;
      bool rateChanged = false;
      bool maxRateChanged = false;
      /// Payload bookkeeping of subclasses.
      std::vector<uint32_t> payload;
   };

   static constexpr uint32_t kPingRetryCount = 15;
   static constexpr uint32_t kPingTimeout = 4500;

   NetConnection();
   ~NetConnection() override;
   static void classConsoleInit();

   void onRemove() override;

   // ---- handlers (the base ones do nothing) ---------------------------------------------
   virtual bool acceptsRemoteCreation() const { return false; }
   virtual void onPingTimeout() {}
   virtual void onHandshakeTimeout() {}
   virtual void onPeerDisconnect(const char* reason) { (void)reason; }
   virtual void onRefused(const char* reason) { (void)reason; }
   virtual void onLinkUp(bool isInitiator) { (void)isInitiator; }
   virtual void onAcceptFailed(const char* reason) { (void)reason; }
   /// The class group and that group's class-set check value.
   virtual void writeJoinRequest(BitStream& stream);
   virtual bool checkJoinRequest(BitStream& stream, std::string& error);
   virtual void writeJoinAccept(BitStream& stream) { (void)stream; }
   virtual bool checkJoinAccept(BitStream& stream, std::string& error)
   {
      (void)stream;
      (void)error;
      return true;
   }
   /// Joins the interface's connection list (and its table, for network
   /// connections).
   virtual void enlist();
   virtual void readPayload(BitStream& stream) { (void)stream; }
   virtual void writePayload(BitStream& stream, PacketNote& note)
   {
      (void)stream;
      (void)note;
   }
   virtual void payloadDelivered(PacketNote& note) { (void)note; }
   virtual void payloadLost(PacketNote& note) { (void)note; }
   virtual void onPayloadError(const char* text) { (void)text; }

   // ---- ConnectionProtocol ---------------------------------------------------------------
   void transmit(BitStream& stream) override;
   void noteAlive() override;
   void onDelivery(bool received) override;
   void onDataPacket(BitStream& stream) override;

   // ---- sending --------------------------------------------------------------------------
   /// Sends a data packet when the rate allows it (always when forced) and
   /// the window is not full.
   void maybeSendData(bool force = false);
   /// Sends a ping when one is due; false when the connection timed out and
   /// was deleted.
   bool checkPing(uint32_t now);
   /// Clamps the rate preferences (writing them back) and derives the
   /// maximum rate from them.
   void checkMaxRate();
   /// Pairs with a new connection of the same class in this process; "" on
   /// success, else the error. Both are deleted on failure, this one too.
   std::string connectLocal();
   /// Sends raw packet bytes now (the simulated-latency event's end).
   void sendBytes(std::span<const uint8_t> bytes);

   bool isNetworkConnection() const { return typeFlags & NetworkConnection; }
   bool isLocalConnection() const { return typeFlags & LocalConnection; }
   bool isConnectionToServer() const { return typeFlags & ConnectionToServer; }
   std::string getAddressText() const;
   /// The client's connection made by connectLocal, or none.
   static NetConnection* getServerConnection() { return sServerConnection; }

   uint32_t typeFlags = 0;
   NetAddress address;
   NetConnection* remoteConnection = nullptr;
   uint32_t classGroup = 0;
   uint32_t handshakeSequence = 0;
   int32_t pendingState = NotPending;
   uint32_t connectSendCount = 0;
   uint32_t connectLastSendTime = 0;
   uint32_t addressDigest[4] = {};
   Rate currentRate;
   Rate maxRate;
   float roundTripTime = 0.0f;
   float packetLoss = 0.0f;
   uint32_t simulatedLatency = 0;
   float simulatedPacketLoss = 0.0f;
   uint32_t pingSendCount = 0;
   uint32_t pingRetryCount = kPingRetryCount;
   uint32_t lastPingSendTime = 0;
   uint32_t lastUpdateTime = 0;
   uint32_t sendDelayCredit = 0;
   std::deque<PacketNote> notifyQueue;
   /// The interface the connection belongs to (the application's by default).
   NetInterface* netInterface = nullptr;
   /// Remote commands packed for the peer, oldest first; delivering them is
   /// the payload's business.
   std::deque<std::vector<uint8_t>> remoteCommands;
   /// The tagged strings the peer knows by a small id (index = small id).
   std::vector<uint32_t> sentTags;
   std::vector<uint32_t> receivedTags;

private:
   void unlink();

   MRandomLCG mLossRandom{1376312589};
   std::string mPayloadError;
   static NetConnection* sServerConnection;
};

// The class-set check value of each class group: both peers of a connection
// must name the same one for the group they carry.
constexpr uint32_t kGameClassSetCheckValue = 0x6E657430;
constexpr uint32_t kCommunityClassSetCheckValue = 0x6E657431;
constexpr uint32_t kGroup3ClassSetCheckValue = 0x6E657432;
constexpr uint32_t kGroup4ClassSetCheckValue = 0x6E657433;
constexpr uint32_t kClassSetCheckValues[4] = {kGameClassSetCheckValue, kCommunityClassSetCheckValue,
                                              kGroup3ClassSetCheckValue, kGroup4ClassSetCheckValue};
