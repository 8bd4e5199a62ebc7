/*
 * Receives and classifies datagrams, keeps the pending, connected and address-table lists, and
 * runs the connection handshake. The initiator sends a challenge request, gets back a digest of
 * its address, the sequence and a process secret, and echoes that digest with its class name and
 * join request; the acceptor recomputes the digest, so it keeps no state before a request proves
 * it got the challenge response at that address. Accepted connections enter the table that routes
 * connection packets by sender address. serviceConnections, on a fixed period, resends or times
 * out pending handshakes and drives each connection's pings.
 */
#include "sim/netInterface.h"

#include <algorithm>
#include <cstring>

#include "console/consoleBinding.h"
#include "console/simManager.h"
#include "console/simObjectPtr.h"
#include "core/journal.h"
#include "platform/platform.h"
#include "sim/netConnection.h"

// Cleared by the destructor when it is this interface.
NetInterface* NetInterface::sInstance = nullptr;

namespace
{
uint32_t virtualClock()
{
   return ::virtualMilliseconds();
}

// Replaceable through setClock; now() reads every time through it.
uint32_t (*sClock)() = virtualClock;

uint32_t bucketOf(const NetAddress& address)
{
   // The four address bytes packed into one word, taken modulo the bucket count. The port takes no
   // part, so all connections from one host share a bucket and findConnection compares the full
   // address.
   const uint32_t value = static_cast<uint32_t>(address.ip[0]) | static_cast<uint32_t>(address.ip[1]) << 8 |
                          static_cast<uint32_t>(address.ip[2]) << 16 | static_cast<uint32_t>(address.ip[3]) << 24;
   return value % NetInterface::kTableBuckets;
}

/// Reads a little-endian 32-bit word; the stream's error flag tells failure.
uint32_t readWord(BitStream& stream)
{
   // Callers check hasError after their reads rather than the value returned.
   uint32_t value = 0;
   stream.read(&value);
   return value;
}
} // namespace

NetInterface::NetInterface() = default;

NetInterface::~NetInterface()
{
   // Connections outlive no interface: they forget it.
   for (NetConnection* c : mPending)
      c->netInterface = nullptr;
   for (NetConnection* c : mConnections)
      c->netInterface = nullptr;
   if (sInstance == this)
      sInstance = nullptr;
}

uint32_t NetInterface::now()
{
   return sClock();
}

void NetInterface::setClock(uint32_t (*clock)())
{
   // A null clock restores the default.
   sClock = clock ? clock : virtualClock;
}

Net::Error NetInterface::sendto(const NetAddress& address, std::span<const uint8_t> bytes)
{
   return Net::sendto(address, bytes);
}

// Information packets are ignored unless a derived interface handles them.
void NetInterface::onInfoPacket(const NetAddress&, uint8_t, BitStream&) {}

void NetInterface::send(const NetAddress& address, BitStream& stream)
{
   sendto(address, std::span<const uint8_t>(stream.getBuffer(), stream.getPosition()));
}

// ---- classification -----------------------------------------------------------------------------

void NetInterface::onDatagram(const NetAddress& sender, std::span<const uint8_t> data)
{
   // An empty or oversized datagram is dropped before any byte is read.
   if (data.empty() || data.size() > BitStream::kPacketSize)
      return;
   // A private copy: handlers send replies through the shared packet stream.
   uint8_t bytes[BitStream::kPacketSize];
   std::memcpy(bytes, data.data(), data.size());
   BitStream stream(bytes, static_cast<uint32_t>(data.size()));
   // A set low bit marks a connection packet; it goes only to a table entry for that exact sender,
   // otherwise it is dropped.
   if (bytes[0] & 1)
   {
      if (NetConnection* connection = findConnection(sender))
         connection->receivePacket(stream);
      return;
   }
   const uint8_t type = bytes[0];
   // The remaining kinds carry their type in the whole first byte, so reading resumes after it.
   stream.setBitPosition(8);
   // Every type up to LastInfoPacket is an information packet; unknown handshake types fall
   // through the switch unanswered.
   if (type <= LastInfoPacket)
   {
      onInfoPacket(sender, type, stream);
      return;
   }
   switch (type)
   {
   case ConnectChallengeRequest: handleChallengeRequest(sender, stream); break;
   case ConnectChallengeResponse: handleChallengeResponse(sender, stream); break;
   case ConnectRequest: handleConnectRequest(sender, stream); break;
   case ConnectReject: handleConnectReject(sender, stream); break;
   case ConnectAccept: handleConnectAccept(sender, stream); break;
   case Disconnect: handleDisconnect(sender, stream); break;
   default: break;
   }
}

// ---- connection lists ---------------------------------------------------------------------------

NetConnection* NetInterface::findConnection(const NetAddress& address) const
{
   // Only network connections enter the table, so a local pair never matches an address.
   for (NetConnection* c : mTable[bucketOf(address)])
      if (c->address == address)
         return c;
   return nullptr;
}

NetConnection* NetInterface::findPending(const NetAddress& address, uint32_t sequence) const
{
   // Both address and sequence must match, so replies to an earlier attempt are ignored.
   for (NetConnection* c : mPending)
      if (c->address == address && c->handshakeSequence == sequence)
         return c;
   return nullptr;
}

void NetInterface::addConnection(NetConnection* connection)
{
   connection->netInterface = this;
   // Repeated calls add the connection once to each list.
   if (std::find(mConnections.begin(), mConnections.end(), connection) == mConnections.end())
      mConnections.push_back(connection);
   if (connection->isNetworkConnection())
   {
      std::vector<NetConnection*>& bucket = mTable[bucketOf(connection->address)];
      if (std::find(bucket.begin(), bucket.end(), connection) == bucket.end())
         bucket.push_back(connection);
   }
}

void NetInterface::removePending(NetConnection* connection)
{
   std::erase(mPending, connection);
   // Reset so later handshake replies no longer find it in an awaiting state.
   connection->pendingState = NetConnection::NotPending;
}

void NetInterface::forget(NetConnection* connection)
{
   // Called from the connection's unlink; it leaves every list and bucket.
   std::erase(mPending, connection);
   std::erase(mConnections, connection);
   for (std::vector<NetConnection*>& bucket : mTable)
      std::erase(bucket, connection);
}

// ---- the digest ---------------------------------------------------------------------------------

void NetInterface::md5Block(const uint32_t block[16], uint32_t out[4])
{
   static constexpr uint32_t kSines[64] = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
      0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
      0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
      0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
      0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
      0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
      0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
   static constexpr uint32_t kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
   static constexpr uint32_t kInitial[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
   // Each call starts from the fixed initial words, so a digest covers a single 16-word block with
   // nothing chained before it.
   uint32_t a = kInitial[0], b = kInitial[1], c = kInitial[2], d = kInitial[3];
   for (uint32_t i = 0; i < 64; ++i)
   {
      uint32_t f, g;
      const uint32_t round = i / 16;
      switch (round)
      {
      // Each of the four 16-step rounds picks its own mixing function and word order; in the
      // second round step 16 reads word (5 × 16 + 1) % 16 = 1.
      case 0: f = (b & c) | (~b & d); g = i; break;
      case 1: f = (d & b) | (~d & c); g = (5 * i + 1) % 16; break;
      case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
      default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
      }
      const uint32_t sum = a + f + kSines[i] + block[g];
      const uint32_t shift = kShifts[round][i % 4];
      a = d;
      d = c;
      c = b;
      // Rotates left; every shift lies between 4 and 23, so the right shift by 32 - shift is
      // always defined.
      b = b + ((sum << shift) | (sum >> (32 - shift)));
   }
   // The initial words are added back to give the digest.
   out[0] = a + kInitial[0];
   out[1] = b + kInitial[1];
   out[2] = c + kInitial[2];
   out[3] = d + kInitial[3];
}

void NetInterface::makeRandomData()
{
   // The secret behind every digest: from the system's secure source, never
   // from anything a peer could guess. A journal keeps it so that playback
   // answers challenges the same way.
   uint8_t bytes[sizeof(mRandomData)] = {};
   Journal* journal = Journal::get();
   // During journal playback the recorded secret is used; otherwise a new one is drawn and
   // recorded when a journal is being written.
   if (!(journal && journal->isReading() && journal->read(bytes)))
   {
      Net::secureRandomBytes(bytes);
      if (journal && journal->isWriting())
         journal->write(bytes);
   }
   // 48 bytes taken four at a time, least significant byte first, make 12 words.
   for (size_t i = 0; i < 12; ++i)
      mRandomData[i] = static_cast<uint32_t>(bytes[4 * i]) | static_cast<uint32_t>(bytes[4 * i + 1]) << 8 |
                       static_cast<uint32_t>(bytes[4 * i + 2]) << 16 | static_cast<uint32_t>(bytes[4 * i + 3]) << 24;
   mRandomReady = true;
}

// Made on first use, so an interface that never answers a challenge never draws a secret.
void NetInterface::computeDigest(const NetAddress& address, uint32_t sequence, uint32_t digest[4])
{
   if (!mRandomReady)
      makeRandomData();
   uint32_t block[16];
   // Words 0 to 3 hold the address kind, the packed address bytes, the port and the sequence; the
   // 12 secret words fill words 4 to 15. Equal inputs give the same digest, which lets a connect
   // request be checked without a stored challenge.
   block[0] = address.kind;
   block[1] = static_cast<uint32_t>(address.ip[0]) << 24 | static_cast<uint32_t>(address.ip[1]) << 16 |
              static_cast<uint32_t>(address.ip[2]) << 8 | static_cast<uint32_t>(address.ip[3]);
   block[2] = address.port;
   block[3] = sequence;
   std::memcpy(block + 4, mRandomData, sizeof(mRandomData));
   md5Block(block, digest);
}

// ---- handshake ----------------------------------------------------------------------------------

void NetInterface::beginHandshake(NetConnection* connection)
{
   Con::print("Adding a pending connection");
   connection->netInterface = this;
   if (std::find(mPending.begin(), mPending.end(), connection) == mPending.end())
      mPending.push_back(connection);
   connection->connectSendCount = 0;
   // The send count restarts for this attempt's challenge retries.
   connection->linkNumber = now();
   connection->pendingState = NetConnection::AwaitingChallengeResponse;
   sendConnectChallengeRequest(connection);
}

void NetInterface::sendConnectChallengeRequest(NetConnection* connection)
{
   BitStream& out = acquirePacketStream();
   out.write(static_cast<uint8_t>(ConnectChallengeRequest));
   out.write(connection->handshakeSequence);
   send(connection->address, out);
   Con::print("Sending Connect challenge Request");
   // The count and time drive the resends in serviceConnections.
   ++connection->connectSendCount;
   connection->connectLastSendTime = now();
}

void NetInterface::handleChallengeRequest(const NetAddress& sender, BitStream& stream)
{
   const uint32_t sequence = readWord(stream);
   if (stream.hasError())
      return;
   Con::print("Got Connect challenge Request from %s", Net::addressToString(sender).c_str());
   // Checked after the read, so a refused challenge still shows in the console log but gets no
   // answer.
   if (!mAllowConnections)
      return;
   uint32_t digest[4];
   // Answered without creating any connection or storing anything.
   computeDigest(sender, sequence, digest);
   BitStream& out = acquirePacketStream();
   out.write(static_cast<uint8_t>(ConnectChallengeResponse));
   out.write(sequence);
   for (uint32_t word : digest)
      out.write(word);
   send(sender, out);
}

void NetInterface::handleChallengeResponse(const NetAddress& sender, BitStream& stream)
{
   const uint32_t sequence = readWord(stream);
   uint32_t digest[4];
   for (uint32_t& word : digest)
      word = readWord(stream);
   if (stream.hasError())
      return;
   Con::print("Got Connect challenge Response");
   NetConnection* connection = findPending(sender, sequence);
   // Only a pending connection still awaiting this reply takes the digest.
   if (!connection || connection->pendingState != NetConnection::AwaitingChallengeResponse)
      return;
   std::memcpy(connection->addressDigest, digest, sizeof(digest));
   connection->pendingState = NetConnection::AwaitingConnectResponse;
   // The connect request gets its own full set of resends.
   connection->connectSendCount = 0;
   Con::print("Sending Connect Request");
   sendConnectRequest(connection);
}

void NetInterface::sendConnectRequest(NetConnection* connection)
{
   BitStream& out = acquirePacketStream();
   out.write(static_cast<uint8_t>(ConnectRequest));
   // Field order matches the reads in handleConnectRequest: type, sequence, four digest words,
   // class name, then the join request.
   out.write(connection->handshakeSequence);
   for (uint32_t word : connection->addressDigest)
      out.write(word);
   out.writeString(connection->getClassName());
   connection->writeJoinRequest(out);
   send(connection->address, out);
   ++connection->connectSendCount;
   connection->connectLastSendTime = now();
}

void NetInterface::sendConnectAccept(NetConnection* connection)
{
   BitStream& out = acquirePacketStream();
   out.write(static_cast<uint8_t>(ConnectAccept));
   out.write(connection->handshakeSequence);
   connection->writeJoinAccept(out);
   send(connection->address, out);
}

void NetInterface::sendConnectReject(NetConnection* connection, const char* reason)
{
   BitStream& out = acquirePacketStream();
   out.write(static_cast<uint8_t>(ConnectReject));
   out.write(connection->handshakeSequence);
   out.writeString(reason);
   send(connection->address, out);
}

void NetInterface::handleConnectRequest(const NetAddress& sender, BitStream& stream)
{
   // Checked before any read, so a refused request is not even logged.
   if (!mAllowConnections)
      return;
   Con::print("Got Connect Request");
   const uint32_t sequence = readWord(stream);
   uint32_t digest[4];
   for (uint32_t& word : digest)
      word = readWord(stream);
   char className[256] = "";
   stream.readString(className);
   if (stream.hasError())
      return;

   // A known connection with the same sequence means the accept went missing; it is resent before
   // the digest check, creating nothing.
   if (NetConnection* existing = findConnection(sender); existing && existing->handshakeSequence == sequence)
   {
      sendConnectAccept(existing);
      return;
   }
   uint32_t expected[4];
   computeDigest(sender, sequence, expected);
   // A wrong digest is dropped silently.
   if (std::memcmp(digest, expected, sizeof(digest)) != 0)
      return;
   if (NetConnection* existing = findConnection(sender))
   {
      // An older request cannot displace a newer connection from the same address; an older
      // connection is deleted and replaced.
      if (existing->handshakeSequence > sequence)
         return;
      existing->deleteSelf();
   }

   // The peer names the class: only a connection class is ever constructed,
   // and only one that agrees to be made from outside lives on.
   AbstractClassRep* record = AbstractClassRep::findClassRep(className);
   // The class named by the peer must derive from NetConnection before anything is constructed.
   if (!record || !record->isDerivedFrom(NetConnection::getStaticClassRep()))
      return;
   auto* connection = dynamic_cast<NetConnection*>(record->createInstance());
   if (!connection)
      return;
   // Classes that refuse remote creation are deleted unregistered.
   if (!connection->acceptsRemoteCreation())
   {
      delete connection;
      return;
   }
   if (!connection->registerSelf())
   {
      delete connection;
      return;
   }
   // From here on the connection is registered, so it is removed with deleteSelf.
   Sim::getRootGroup()->addMember(connection);
   SimObjectPtr<NetConnection> alive(connection);
   connection->netInterface = this;
   connection->address = sender;
   connection->typeFlags |= NetConnection::NetworkConnection;
   // Address and sequence are set first, since a reject sent below uses them.
   connection->handshakeSequence = sequence;
   std::string error;
   if (!connection->checkJoinRequest(stream, error) || stream.hasError())
   {
      // A refusal without its own text is reported as CHR_INVALID.
      if (error.empty())
         error = "CHR_INVALID";
      sendConnectReject(connection, error.c_str());
      connection->deleteSelf();
      return;
   }
   connection->typeFlags |= NetConnection::NetworkConnection;
   // The handler may delete the connection; only a survivor is enlisted.
   connection->onLinkUp(false);
   if (!alive)
      return;
   // Enlisted before the accept goes out, so the peer's first connection packets find it in the
   // table.
   connection->enlist();
   connection->linkNumber = sequence;
   sendConnectAccept(connection);
}

void NetInterface::handleConnectAccept(const NetAddress& sender, BitStream& stream)
{
   const uint32_t sequence = readWord(stream);
   if (stream.hasError())
      return;
   NetConnection* connection = findPending(sender, sequence);
   // Only a pending connection awaiting the connect reply takes the accept.
   if (!connection || connection->pendingState != NetConnection::AwaitingConnectResponse)
      return;
   std::string error;
   SimObjectPtr<NetConnection> alive(connection);
   if (!connection->checkJoinAccept(stream, error) || stream.hasError())
   {
      // The handler may delete the connection; only a survivor is unlisted and deleted here.
      connection->onAcceptFailed(error.c_str());
      if (!alive)
         return;
      removePending(connection);
      connection->deleteSelf();
      return;
   }
   // Leaves the pending list before onLinkUp runs.
   removePending(connection);
   connection->typeFlags |= NetConnection::NetworkConnection;
   connection->onLinkUp(true);
   if (!alive)
      return;
   connection->enlist();
   // Both sides end with the handshake sequence as their link number, so their link bits agree.
   connection->linkNumber = sequence;
}

void NetInterface::handleConnectReject(const NetAddress& sender, BitStream& stream)
{
   const uint32_t sequence = readWord(stream);
   if (stream.hasError())
      return;
   NetConnection* connection = findPending(sender, sequence);
   // A reject is taken in either awaiting state, during the challenge step or the connect step.
   if (!connection || (connection->pendingState != NetConnection::AwaitingChallengeResponse &&
                       connection->pendingState != NetConnection::AwaitingConnectResponse))
      return;
   // Leaves the pending list before the handler sees the refusal.
   removePending(connection);
   char reason[256] = "";
   stream.readString(reason);
   SimObjectPtr<NetConnection> alive(connection);
   connection->onRefused(reason);
   if (alive)
      connection->deleteSelf();
}

void NetInterface::handleDisconnect(const NetAddress& sender, BitStream& stream)
{
   NetConnection* connection = findConnection(sender);
   if (!connection)
      return;
   const uint32_t sequence = readWord(stream);
   char reason[256] = "";
   stream.readString(reason);
   // The sequence must match the current session, so a disconnect meant for an earlier connection
   // at this address does nothing.
   if (stream.hasError() || sequence != connection->handshakeSequence)
      return;
   SimObjectPtr<NetConnection> alive(connection);
   connection->onPeerDisconnect(reason);
   if (alive)
      connection->deleteSelf();
}

// ---- timers -------------------------------------------------------------------------------------

void NetInterface::serviceConnections()
{
   const uint32_t time = now();
   // Runs at most once per kTimerPeriod; the unsigned difference survives a clock wrap.
   if (time - mLastTimerCheck < kTimerPeriod)
      return;
   mLastTimerCheck = time;

   // Copies: handlers and deletions change the lists while they are walked.
   std::vector<SimObjectPtr<NetConnection>> pending(mPending.begin(), mPending.end());
   for (SimObjectPtr<NetConnection>& walk : pending)
   {
      NetConnection* connection = walk;
      // Skips connections deleted or no longer pending since the copy was made.
      if (!connection || std::find(mPending.begin(), mPending.end(), connection) == mPending.end())
         continue;
      if (connection->pendingState != NetConnection::AwaitingChallengeResponse &&
          connection->pendingState != NetConnection::AwaitingConnectResponse)
         continue;
      if (time - connection->connectLastSendTime < kHandshakeResendPeriod)
         continue;
      // Below kHandshakeSends the packet of the current step is sent again; past it the handshake
      // times out.
      if (connection->connectSendCount < kHandshakeSends)
      {
         if (connection->pendingState == NetConnection::AwaitingChallengeResponse)
            sendConnectChallengeRequest(connection);
         else
            sendConnectRequest(connection);
         continue;
      }
      connection->onHandshakeTimeout();
      // The time-out handler may delete the connection; only a survivor is unlisted and deleted
      // here.
      if (!walk)
         continue;
      removePending(connection);
      connection->deleteSelf();
   }

   // checkPing may delete a connection, which the copied pointers reveal to later steps.
   std::vector<SimObjectPtr<NetConnection>> all(mConnections.begin(), mConnections.end());
   for (SimObjectPtr<NetConnection>& walk : all)
      if (NetConnection* connection = walk)
         connection->checkPing(time);
}

// ---- script functions ---------------------------------------------------------------------------

// allowConnections(bool): whether challenges and connect requests are answered.
EngineFunction(allowConnections, void, 1, 1)
{
   // With no interface the setting is dropped.
   if (NetInterface* netInterface = NetInterface::get())
      netInterface->setAllowConnections(args.getBool(0));
}
