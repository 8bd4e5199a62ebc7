#pragma once
// The game port's packet sorter. Every datagram that arrives is classified by
// its first byte: connection packets (bit 0 set) go to the connection with
// that address, information packets (types 0 to 22) to onInfoPacket, and the
// handshake packets to the four-way handshake that creates connections
// (challenge request, challenge response with a digest of the requester's
// address, connect request, accept or reject). Packets come from anyone:
// anything malformed, unexpected or unknown is dropped without a word.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/bitStream.h"
#include "platform/event.h"
#include "platform/platformNet.h"

class NetConnection;

class NetInterface
{
public:
   enum PacketType : uint8_t
   {
      LastInfoPacket = 22,
      ConnectChallengeRequest = 26,
      ConnectChallengeResponse = 30,
      ConnectRequest = 32,
      ConnectReject = 34,
      ConnectAccept = 36,
      Disconnect = 38,
   };
   static constexpr uint32_t kTimerPeriod = 1500;
   static constexpr uint32_t kHandshakeResendPeriod = 2500;
   static constexpr uint32_t kHandshakeSends = 5;
   static constexpr uint32_t kTableBuckets = 127;

   NetInterface();
   virtual ~NetInterface();
   NetInterface(const NetInterface&) = delete;
   NetInterface& operator=(const NetInterface&) = delete;

   /// The application's interface; script-made connections use it.
   static NetInterface* get() { return sInstance; }
   static void set(NetInterface* netInterface) { sInstance = netInterface; }

   /// The clock of the protocol (the virtual milliseconds unless a test set
   /// another one).
   static uint32_t now();
   static void setClock(uint32_t (*clock)());

   /// One received datagram.
   void onDatagram(const NetAddress& sender, std::span<const uint8_t> data);
   virtual void onInfoPacket(const NetAddress& sender, uint8_t packetType, BitStream& stream);
   /// Sends bytes to an address (the game port, or a test's transport).
   virtual Net::Error sendto(const NetAddress& address, std::span<const uint8_t> bytes);

   /// Starts the handshake of a connection with its address set.
   void beginHandshake(NetConnection* connection);
   /// Handshake resends and time-outs, pings and ping time-outs; at most
   /// once every 1500 ms.
   void serviceConnections();

   bool allowsConnections() const { return mAllowConnections; }
   void setAllowConnections(bool allow) { mAllowConnections = allow; }

   // ---- connections ----------------------------------------------------------------------
   /// The network connection with that address, or none.
   NetConnection* findConnection(const NetAddress& address) const;
   NetConnection* findPending(const NetAddress& address, uint32_t sequence) const;
   void addConnection(NetConnection* connection);
   /// Forgets the connection wherever it is listed.
   void forget(NetConnection* connection);
   const std::vector<NetConnection*>& connections() const { return mConnections; }
   const std::vector<NetConnection*>& pendingConnections() const { return mPending; }

   /// The challenge digest of an address and handshake sequence.
   void computeDigest(const NetAddress& address, uint32_t sequence, uint32_t digest[4]);
   /// One MD5 compression step on the initial state (RFC 1321), without
   /// padding; the state words after adding the initial values.
   static void md5Block(const uint32_t block[16], uint32_t out[4]);

   // ---- handshake senders ----------------------------------------------------------------
   void sendConnectChallengeRequest(NetConnection* connection);
   void sendConnectRequest(NetConnection* connection);
   void sendConnectAccept(NetConnection* connection);
   void sendConnectReject(NetConnection* connection, const char* reason);

private:
   void handleChallengeRequest(const NetAddress& sender, BitStream& stream);
   void handleChallengeResponse(const NetAddress& sender, BitStream& stream);
   void handleConnectRequest(const NetAddress& sender, BitStream& stream);
   void handleConnectAccept(const NetAddress& sender, BitStream& stream);
   void handleConnectReject(const NetAddress& sender, BitStream& stream);
   void handleDisconnect(const NetAddress& sender, BitStream& stream);
   void removePending(NetConnection* connection);
   void send(const NetAddress& address, BitStream& stream);
   void makeRandomData();

   std::vector<NetConnection*> mPending;
   std::vector<NetConnection*> mConnections;
   std::vector<NetConnection*> mTable[kTableBuckets];
   uint32_t mLastTimerCheck = 0;
   bool mAllowConnections = true;
   bool mRandomReady = false;
   uint32_t mRandomData[12] = {};

   static NetInterface* sInstance;
};
