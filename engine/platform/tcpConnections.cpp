/*
 * Runs the engine's TCP connections as non-blocking sockets named by integer tags, reporting
 * progress as events. tcpListen and tcpConnect add sockets to one Layer. A host that is not a
 * dotted address is resolved by a background thread, and processConnections takes up its answers.
 * On each pass, processConnections also drains closed sockets, polls the others, then accepts,
 * finishes connects, flushes queued sends and reads. While a journal plays, results come from the
 * journal and sockets are left alone.
 */
#include "platform/tcpConnections.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "core/journal.h"
#include "core/strConvert.h"
#include "core/strUtil.h"
#include "platform/event.h"
#include "platform/eventSink.h"
#include "platform/platformNet.h"

namespace Net
{
namespace
{
// The number of pending connections the system holds for a listener before accept takes them.
constexpr int kListenBacklog = 4;
/// How long a closed connection may keep sending what it had queued.
constexpr auto kDrainTime = std::chrono::seconds(30);

using Clock = std::chrono::steady_clock;

// ---- name lookups ---------------------------------------------------------------------------
// One thread resolves host names in the order asked; the network step takes
// the answers up. A lookup whose connection was closed is dropped: still
// queued, it is never made; made, its answer finds no connection.

struct LookupResult
{
   // Matches the lookup field of the Connection that asked.
   uint64_t id = 0;
   bool found = false;
   std::array<uint8_t, 4> ip{};
};

// Shared by the game thread and the resolver thread; every field is read and written under mutex.
struct LookupQueue
{
   std::mutex mutex;
   std::condition_variable wake;
   std::deque<std::pair<uint64_t, std::string>> requests;
   std::vector<LookupResult> results;
   bool stopping = false;
};

// Resolves one request at a time with the lock released, so the game thread can queue, cancel and
// take results meanwhile. It returns only when stopping is set. A lookup already under way still
// finishes and pushes its result before the thread sees the flag.
void resolveLoop(std::shared_ptr<LookupQueue> queue)
{
   std::unique_lock lock(queue->mutex);
   for (;;)
   {
      queue->wake.wait(lock, [&] { return queue->stopping || !queue->requests.empty(); });
      if (queue->stopping)
         return;
      // The request is moved out before unlocking, because the deque may change while the host
      // resolves.
      auto [id, host] = std::move(queue->requests.front());
      queue->requests.pop_front();
      lock.unlock();
      LookupResult result;
      result.id = id;
      result.found = resolveHost(host, result.ip);
      lock.lock();
      queue->results.push_back(result);
   }
}

class Resolver
{
public:
   ~Resolver() { stop(); }

   // The thread starts with the first request.
   void request(uint64_t id, std::string host)
   {
      if (!mQueue)
      {
         mQueue = std::make_shared<LookupQueue>();
         // Detached: a lookup the system is slow to answer must not hold up
         // the game's exit. The thread keeps the queue alive until it ends.
         std::thread(resolveLoop, mQueue).detach();
      }
      std::lock_guard lock(mQueue->mutex);
      mQueue->requests.emplace_back(id, std::move(host));
      mQueue->wake.notify_one();
   }

   // Removes only requests still queued. A lookup already running completes, and takeLookupResults
   // drops its answer because no Resolving connection carries that id.
   void cancel(uint64_t id)
   {
      if (!mQueue)
         return;
      std::lock_guard lock(mQueue->mutex);
      std::erase_if(mQueue->requests, [id](const auto& r) { return r.first == id; });
   }

   // Swaps the whole list out under the lock, leaving an empty one for the thread to fill.
   std::vector<LookupResult> takeResults()
   {
      std::vector<LookupResult> out;
      if (mQueue)
      {
         std::lock_guard lock(mQueue->mutex);
         out.swap(mQueue->results);
      }
      return out;
   }

   // Sets stopping and drops pending requests, then lets go of the queue. The thread holds its own
   // shared_ptr, so the queue is freed when the thread returns. A later request starts a fresh
   // queue and thread.
   void stop()
   {
      if (!mQueue)
         return;
      {
         std::lock_guard lock(mQueue->mutex);
         mQueue->stopping = true;
         mQueue->requests.clear();
      }
      mQueue->wake.notify_one();
      mQueue.reset();
   }

private:
   std::shared_ptr<LookupQueue> mQueue;
};

// ---- connections ----------------------------------------------------------------------------

enum class Phase
{
   Listening,
   Resolving, // waiting for its name lookup
   Connecting,
   Refused, // the connect failed at once: the failure is reported by the next step
   Connected,
};

/// Bytes the socket did not take yet, in order.
struct SendQueue
{
   std::vector<uint8_t> bytes;
   // Bytes before start were already sent; flush removes them once enough pile up.
   size_t start = 0;

   size_t size() const { return bytes.size() - start; }
   bool empty() const { return size() == 0; }
   void append(std::span<const uint8_t> more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
   /// Sends what the socket takes; false when the connection failed.
   bool flush(NetSocket socket)
   {
      while (!empty())
      {
         size_t sent = 0;
         // Each send starts at start. A partial send only advances start, and the loop tries the
         // rest again.
         const Error error = send(socket, std::span(bytes).subspan(start), &sent);
         // The socket's buffer is full; the rest waits for a later writable poll.
         if (error == Error::WouldBlock)
            break;
         if (error != Error::NoError)
            return false;
         start += sent;
      }
      // An emptied queue is reset. One more than half sent has its sent prefix erased. Example:
      // with 1000 bytes and start 600, 600 are erased and 400 remain at start 0; with start 300,
      // nothing moves.
      if (empty())
      {
         bytes.clear();
         start = 0;
      }
      else if (start > bytes.size() / 2)
      {
         bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(start));
         start = 0;
      }
      return true;
   }
};

struct Connection
{
   NetSocket socket = InvalidSocket;
   // Connections made by accept keep this default phase.
   Phase phase = Phase::Connected;
   uint16_t port = 0; // where a resolved name connects to
   // Id of the pending name lookup while Resolving. Ids count up from 1 through Layer::lastLookup.
   uint64_t lookup = 0;
   SendQueue queue;
};

/// A closed connection still sending what it had queued.
struct Draining
{
   NetSocket socket = InvalidSocket;
   SendQueue queue;
   Clock::time_point deadline;
};

// Every open connection by tag, closed sockets still draining, and the resolver. One static
// instance serves the process.
struct Layer
{
   std::map<int32_t, Connection> connections;
   std::vector<Draining> draining;
   int32_t lastTag = 0;
   uint64_t lastLookup = 0;
   Resolver resolver;

   // Example: after tag INT32_MAX the next candidate is 1, and any candidate still in use is
   // skipped.
   int32_t add(Connection connection)
   {
      // Tags are never handed out twice while the game runs, so an object
      // that kept an old tag cannot reach a newer connection.
      do
         lastTag = lastTag == INT32_MAX ? 1 : lastTag + 1;
      while (connections.contains(lastTag));
      connections.emplace(lastTag, std::move(connection));
      return lastTag;
   }
   Connection* find(int32_t tag)
   {
      auto it = connections.find(tag);
      return it == connections.end() ? nullptr : &it->second;
   }
   /// Forgets the connection and closes its socket.
   void drop(int32_t tag)
   {
      // A still-queued lookup is cancelled so it is never made. Unsent queued bytes are discarded
      // with the connection.
      auto it = connections.find(tag);
      if (it == connections.end())
         return;
      if (it->second.phase == Phase::Resolving)
         resolver.cancel(it->second.lookup);
      closeSocket(it->second.socket);
      connections.erase(it);
   }
};

Layer& layer()
{
   static Layer sLayer;
   return sLayer;
}

// Returns the journal only while it is being read back; null when recording or when there is no
// journal.
Journal* playingJournal()
{
   Journal* journal = Journal::get();
   return journal && journal->isReading() ? journal : nullptr;
}

/// The result of an operation as the journal keeps it: read back while
/// playing (fallback when the journal ends), written while recording.
int32_t journaled(int32_t result)
{
   // The result is returned unchanged whether or not it was written.
   if (Journal* journal = Journal::get(); journal && journal->isWriting())
      journal->write(result);
   return result;
}

// Called only after playingJournal returned non-null. When the read fails, the fallback is
// returned.
int32_t replayed(int32_t fallback)
{
   int32_t value = fallback;
   if (!playingJournal()->read(&value))
      return fallback;
   return value;
}

// Reports a state change of the connection with this tag as an event.
void submitNotify(int32_t tag, uint32_t state)
{
   ConnectedNotifyRecord record;
   record.state = state;
   record.tag = static_cast<uint32_t>(tag);
   Platform::submitEvent(Event(record));
}

/// Starts the connect of a socket; a failure is reported by the next step,
/// the way a refusal from the other side is.
Phase startConnect(NetSocket socket, const std::array<uint8_t, 4>& ip, uint16_t port)
{
   NetAddress address;
   address.ip = ip;
   address.port = port;
   const Error error = connect(socket, address);
   // A non-blocking connect normally answers WouldBlock while in progress, so both outcomes count
   // as Connecting.
   return error == Error::NoError || error == Error::WouldBlock ? Phase::Connecting : Phase::Refused;
}

void takeLookupResults(Layer& l)
{
   for (const LookupResult& result : l.resolver.takeResults())
   {
      int32_t tag = kNoTag;
      // Searches all connections for the one Resolving with this lookup id. The tag stays kNoTag
      // when none matches.
      for (auto& [t, c] : l.connections)
         if (c.phase == Phase::Resolving && c.lookup == result.id)
            tag = t;
      Connection* connection = l.find(tag);
      if (!connection)
         continue; // closed while the lookup ran
      if (!result.found)
      {
         // The tag is dropped before the event is sent, so handlers already find it gone.
         l.drop(tag);
         submitNotify(tag, ConnectedNotifyRecord::DNSFailed);
         continue;
      }
      // DNSResolved is sent even when the connect fails at once. That Refused phase is reported
      // later in the same processConnections call, because the refused list is gathered after this
      // step.
      connection->phase = startConnect(connection->socket, result.ip, connection->port);
      submitNotify(tag, ConnectedNotifyRecord::DNSResolved);
   }
}

// Takes at most kMaxAcceptsPerPass waiting connections per call. Each gets a new tag and an accept
// event carrying the listener's tag and the peer address.
void acceptWaiting(Layer& l, int32_t listenTag)
{
   for (int i = 0; i < kMaxAcceptsPerPass; ++i)
   {
      Connection* listener = l.find(listenTag);
      if (!listener)
         return; // closed by a handler
      NetAddress peer;
      const NetSocket socket = accept(listener->socket, &peer);
      if (socket == InvalidSocket)
         return;
      // Accepted sockets are made non-blocking like every other socket here.
      setBlocking(socket, false);
      Connection accepted;
      accepted.socket = socket;
      const int32_t tag = l.add(std::move(accepted));
      ConnectedAcceptRecord record;
      record.listenTag = static_cast<uint32_t>(listenTag);
      record.connectionTag = static_cast<uint32_t>(tag);
      record.peer = peer;
      Platform::submitEvent(Event(record));
   }
}

// The tag must name a present connection. A connectResult of WouldBlock leaves it Connecting for a
// later pass. Any error drops it and reports ConnectFailed.
void finishConnect(Layer& l, int32_t tag)
{
   Connection* connection = l.find(tag);
   const Error result = connectResult(connection->socket);
   if (result == Error::WouldBlock)
      return;
   if (result == Error::NoError)
   {
      connection->phase = Phase::Connected;
      submitNotify(tag, ConnectedNotifyRecord::Connected);
      return;
   }
   l.drop(tag);
   submitNotify(tag, ConnectedNotifyRecord::ConnectFailed);
}

// Reads chunks of at most kMaxReceive bytes, each sent as one receive event, until the socket has
// nothing more or about kMaxReceivePerPass bytes were taken. A read of zero bytes means the peer
// closed and is reported as Disconnected.
void receiveWaiting(Layer& l, int32_t tag)
{
   size_t taken = 0;
   while (taken < kMaxReceivePerPass)
   {
      Connection* connection = l.find(tag);
      if (!connection)
         return; // closed by a handler
      uint8_t buffer[kMaxReceive];
      size_t got = 0;
      const Error error = recv(connection->socket, buffer, got);
      if (error == Error::WouldBlock)
         return;
      if (error != Error::NoError || got == 0)
      {
         l.drop(tag);
         submitNotify(tag, ConnectedNotifyRecord::Disconnected);
         return;
      }
      taken += got;
      ConnectedReceiveRecord record;
      record.tag = static_cast<uint32_t>(tag);
      record.data.assign(buffer, buffer + got);
      Platform::submitEvent(Event(std::move(record)));
   }
}

// Polls all draining sockets for writability in one call, then walks them backwards so an erase
// does not shift the indices still to visit. A socket is closed when it fails, passes its
// deadline, fails a flush or empties its queue.
void serviceDraining(Layer& l)
{
   if (l.draining.empty())
      return;
   std::vector<SocketPoll> polls(l.draining.size());
   for (size_t i = 0; i < polls.size(); ++i)
   {
      polls[i].socket = l.draining[i].socket;
      polls[i].wantWrite = true;
   }
   pollSockets(polls);
   const Clock::time_point now = Clock::now();
   for (size_t i = polls.size(); i-- > 0;)
   {
      Draining& d = l.draining[i];
      bool done = polls[i].failed || now > d.deadline;
      if (!done && polls[i].writable)
         done = !d.queue.flush(d.socket) || d.queue.empty();
      if (done)
      {
         closeSocket(d.socket);
         l.draining.erase(l.draining.begin() + static_cast<std::ptrdiff_t>(i));
      }
   }
}
} // namespace

// Opens a non-blocking listener on port at the address in $Pref::Net::BindAddress, and returns its
// tag or kNoTag. The result is journaled, and a playing journal supplies it instead.
int32_t tcpListen(int32_t port)
{
   if (playingJournal())
      return replayed(kNoTag);
   Layer& l = layer();
   const NetSocket socket = openSocket();
   Error error = socket == InvalidSocket ? Error::UnknownError : Error::NoError;
   if (error == Error::NoError)
      error = bind(socket, static_cast<uint16_t>(port), Con::getVar("$Pref::Net::BindAddress"));
   if (error == Error::NoError)
      error = listen(socket, kListenBacklog);
   if (error == Error::NoError)
      error = setBlocking(socket, false);
   if (error != Error::NoError)
   {
      // errno is saved before closeSocket can change it.
      const int code = errno;
      if (socket != InvalidSocket)
         closeSocket(socket);
      Con::print("Connect error: %d", code);
      return journaled(kNoTag);
   }
   Connection listener;
   listener.socket = socket;
   listener.phase = Phase::Listening;
   return journaled(l.add(std::move(listener)));
}

int32_t tcpConnect(std::string_view address)
{
   if (StrUtil::startsWithNoCase(address, "ipx:"))
      return kNoTag;
   if (StrUtil::startsWithNoCase(address, "ip:"))
      address.remove_prefix(3);
   const size_t colon = address.find(':');
   const std::string_view host = address.substr(0, colon);
   uint16_t port = kDefaultGamePort;
   if (colon != std::string_view::npos)
      port = static_cast<uint16_t>(StrConvert::toInt(std::string(address.substr(colon + 1)).c_str()));
   if (StrUtil::equalsNoCase(host, "broadcast"))
      return kNoTag;
   if (playingJournal())
      return replayed(kNoTag);

   Layer& l = layer();
   Connection connection;
   connection.socket = openSocket();
   if (connection.socket == InvalidSocket || setBlocking(connection.socket, false) != Error::NoError)
   {
      Con::print("Connect error: %d", errno);
      closeSocket(connection.socket);
      return journaled(kNoTag);
   }
   std::array<uint8_t, 4> ip{};
   if (parseDottedAddress(host, ip))
      connection.phase = startConnect(connection.socket, ip, port);
   else
   {
      connection.phase = Phase::Resolving;
      connection.port = port;
      // Lookup ids start at 1 and are not reused.
      connection.lookup = ++l.lastLookup;
      l.resolver.request(connection.lookup, std::string(host));
   }
   // The tag is returned before the outcome is known; the outcome arrives later as notify events.
   return journaled(l.add(std::move(connection)));
}

// A connected socket with unsent bytes moves to the draining list, freeing its tag now while the
// bytes keep going for up to kDrainTime. Any other connection is closed at once, cancelling a
// pending lookup.
void tcpClose(int32_t tag)
{
   if (playingJournal())
      return;
   Layer& l = layer();
   Connection* connection = l.find(tag);
   if (!connection)
      return;
   if (connection->phase == Phase::Connected && !connection->queue.empty())
   {
      l.draining.push_back(Draining{connection->socket, std::move(connection->queue), Clock::now() + kDrainTime});
      l.connections.erase(tag);
      return;
   }
   l.drop(tag);
}

// Refuses the whole send when it would push the queue past kMaxQueuedSend. Otherwise the bytes are
// queued and a flush is tried. Bytes the socket did not take wait for a later writable poll, and
// the call still returns kSendOK.
int32_t tcpSend(int32_t tag, std::span<const uint8_t> bytes)
{
   if (playingJournal())
      return replayed(kSendFailed);
   Connection* connection = layer().find(tag);
   if (!connection || connection->phase != Phase::Connected)
      return journaled(kSendFailed);
   SendQueue& queue = connection->queue;
   if (queue.size() + bytes.size() > kMaxQueuedSend)
   {
      Con::warn("Connection %d: %u bytes wait to be sent already; %u more are dropped.", tag,
                static_cast<unsigned>(queue.size()), static_cast<unsigned>(bytes.size()));
      return journaled(kSendFailed);
   }
   // Behind queued bytes, or what the socket does not take now, waits its turn.
   queue.append(bytes);
   // A failed flush returns kSendFailed but leaves the connection in place.
   return journaled(queue.flush(connection->socket) ? kSendOK : kSendFailed);
}

// Draining runs first, then lookup results, so connects started for resolved names take part in
// this pass's poll.
void processConnections()
{
   if (playingJournal())
      return;
   Layer& l = layer();
   serviceDraining(l);
   takeLookupResults(l);

   // Handlers may close, open and adopt connections: each is found again by
   // its tag before it is touched.
   std::vector<int32_t> refused;
   // tags and polls are filled in step, so polls[i] belongs to tags[i].
   std::vector<int32_t> tags;
   std::vector<SocketPoll> polls;
   for (auto& [tag, c] : l.connections)
   {
      if (c.phase == Phase::Refused)
         refused.push_back(tag);
      else if (c.phase != Phase::Resolving)
      {
         SocketPoll poll;
         poll.socket = c.socket;
         // Writability is asked only while a connect is pending or bytes wait to be sent.
         poll.wantWrite = c.phase == Phase::Connecting || !c.queue.empty();
         polls.push_back(poll);
         tags.push_back(tag);
      }
   }
   // Refused connections are reported before the poll and never get a poll entry.
   for (int32_t tag : refused)
   {
      l.drop(tag);
      submitNotify(tag, ConnectedNotifyRecord::ConnectFailed);
   }
   pollSockets(polls);
   for (size_t i = 0; i < tags.size(); ++i)
   {
      Connection* connection = l.find(tags[i]);
      // Skips an entry whose tag was dropped by a handler earlier in this pass, or whose
      // connection now holds another socket.
      if (!connection || connection->socket != polls[i].socket)
         continue;
      switch (connection->phase)
      {
      case Phase::Listening:
         if (polls[i].readable)
            acceptWaiting(l, tags[i]);
         break;
      case Phase::Connecting:
         if (polls[i].writable || polls[i].failed)
            finishConnect(l, tags[i]);
         break;
      case Phase::Connected:
         if (polls[i].writable && !connection->queue.flush(connection->socket))
            connection->queue = SendQueue{}; // the read below reports the loss
         if (polls[i].readable)
            receiveWaiting(l, tags[i]);
         break;
      case Phase::Resolving:
      case Phase::Refused: break;
      }
   }
}

// Closes every socket, including draining ones whose unsent bytes are lost, and stops the
// resolver. This also runs while a journal plays.
void shutdownConnections()
{
   Layer& l = layer();
   for (auto& [tag, c] : l.connections)
      closeSocket(c.socket);
   l.connections.clear();
   for (Draining& d : l.draining)
      closeSocket(d.socket);
   l.draining.clear();
   l.resolver.stop();
}

size_t openConnectionCount()
{
   return layer().connections.size();
}

// Returns 0 for a missing or non-listening tag. Otherwise it is the bound local port, for example
// the one the system chose when tcpListen was given 0.
uint16_t listeningPort(int32_t tag)
{
   const Connection* connection = layer().find(tag);
   return connection && connection->phase == Phase::Listening ? getLocalPort(connection->socket) : 0;
}
} // namespace Net
