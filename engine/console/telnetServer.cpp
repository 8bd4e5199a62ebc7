/*
 * Runs the TCP side shared by the remote consoles: one listening socket, a newest-first list of
 * connections, login deadlines, and per-address runs of wrong passwords that delay reconnects and
 * get logged in batches. Each main-loop pass calls beginPass, which closes connections whose login
 * time ran out and accepts new ones through the owner's factory. The owner then checks
 * mayReadInput before reading a connection and reports loginSucceeded or loginFailed. endPass
 * drops closed connections and writes the summaries that are due. Time comes from a replaceable
 * millisecond clock (setClock).
 */
#include "console/telnetServer.h"

#include <algorithm>
#include <chrono>

#include "console/console.h"
#include "core/strConvert.h"

namespace
{
// Milliseconds since the first call, cut to 32 bits, so the value wraps after about 49.7 days;
// reached copes with that.
uint32_t realClock()
{
   static const auto start = std::chrono::steady_clock::now();
   const auto elapsed = std::chrono::steady_clock::now() - start;
   return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

uint32_t (*sClock)() = realClock;

/// Whether a time has come; correct across the clock's wrap.
bool reached(uint32_t now, uint32_t time)
{
   // Example: now = 5 just after a wrap and time = 0xFFFFFFF0 gives a difference of 21, which is
   // not negative, so the time counts as reached.
   return static_cast<int32_t>(now - time) >= 0;
}

uint32_t addressKey(const NetAddress& address)
{
   return (uint32_t(address.ip[0]) << 24) | (uint32_t(address.ip[1]) << 16) | (uint32_t(address.ip[2]) << 8) |
          address.ip[3];
}

std::string addressText(uint32_t key)
{
   return StrConvert::formatString("%u.%u.%u.%u", key >> 24, (key >> 16) & 0xFF, (key >> 8) & 0xFF, key & 0xFF);
}
} // namespace

// ---- TelnetConnection -------------------------------------------------------------

TelnetConnection::TelnetConnection(Net::NetSocket socket, const NetAddress& address)
   : mSocket(socket), mAddress(address)
{
}

TelnetConnection::~TelnetConnection()
{
   // close is safe to repeat, so an explicit close before destruction does no harm.
   close();
}

void TelnetConnection::close()
{
   if (mSocket != Net::InvalidSocket)
      Net::closeSocket(mSocket);
   // Reset so that a second close, or the destructor, does not close the handle again.
   mSocket = Net::InvalidSocket;
}

void TelnetConnection::send(std::string_view text) const
{
   // Does nothing on a closed connection or for empty text.
   if (mSocket != Net::InvalidSocket && !text.empty())
      Net::send(mSocket, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Net::Error TelnetConnection::receive(std::span<uint8_t> buffer, size_t& bytesRead) const
{
   bytesRead = 0;
   // A closed connection reports an error with zero bytes, which readers treat as a lost
   // connection.
   if (mSocket == Net::InvalidSocket)
      return Net::Error::UnknownError;
   return Net::recv(mSocket, buffer, bytesRead);
}

bool TelnetConnection::waitForInput(uint32_t timeoutMs) const
{
   return Net::waitForRead(mSocket, timeoutMs);
}

bool TelnetConnection::peerHasClosed() const
{
   return Net::peerHasClosed(mSocket);
}

// ---- TelnetServer -------------------------------------------------------------------

TelnetServer::TelnetServer(const Settings& settings) : mSettings(settings)
{
}

TelnetServer::~TelnetServer()
{
   // Order matters: stop accepting, close everyone, then count those that never logged in so the
   // forced summary below includes them.
   closeListenSocket();
   closeAll();
   forgetClosed();
   writeSummaries(true);
}

void TelnetServer::closeListenSocket()
{
   if (mListenSocket != Net::InvalidSocket)
      Net::closeSocket(mListenSocket);
   mListenSocket = Net::InvalidSocket;
}

void TelnetServer::closeAll()
{
   for (const auto& connection : mConnections)
      connection->close();
}

void TelnetServer::forgetClosed()
{
   for (const auto& connection : mConnections)
      if (!connection->isOpen() && !connection->isLoggedIn())
         countNeverLoggedIn(connection->address());
   std::erase_if(mConnections, [](const auto& connection) { return !connection->isOpen(); });
}

void TelnetServer::countNeverLoggedIn(const NetAddress& address)
{
   ++mNeverLoggedIn;
   mLastNeverLoggedIn = address;
}

void TelnetServer::listen(int port)
{
   // Same port and already listening keeps existing clients; a port whose earlier open failed is
   // tried again.
   if (port == mPort && isListening())
      return;
   // Whoever came in through the old port leaves with it.
   closeListenSocket();
   closeAll();
   mPort = port;
   // The port is still stored, so a later call with the same port reopens rather than returning
   // early.
   if (port == -1 || port == 0)
      return;
   if (Net::isValidPort(port))
      mListenSocket = Net::openListenPort(static_cast<uint16_t>(port), Net::maxListenBacklog());
   if (mListenSocket == Net::InvalidSocket)
      Con::warn("%s: unable to listen on port %d.", mSettings.serviceName.c_str(), port);
}

uint32_t TelnetServer::loginTimeout()
{
   const char* text = Con::getVar("$Pref::Net::LoginTimeout");
   if (!text || !*text)
      return kDefaultLoginTimeoutMs;
   const double seconds = StrConvert::toFloat(text);
   // Nonsense gets the default rather than no deadline at all.
   if (!(seconds > 0.0))
      return kDefaultLoginTimeoutMs;
   // Capped at one day; e.g. "2.5" gives 2500 ms.
   return static_cast<uint32_t>(std::min(seconds, 86400.0) * 1000.0);
}

uint32_t TelnetServer::retryDelay(uint32_t failures)
{
   if (failures == 0)
      return 0;
   uint32_t delay = kFirstRetryDelayMs;
   // Doubles for each failure after the first and stops at the cap; e.g. 3 failures give four
   // times kFirstRetryDelayMs.
   for (uint32_t i = 1; i < failures && delay < kMaxRetryDelayMs; ++i)
      delay *= 2;
   return std::min(delay, kMaxRetryDelayMs);
}

void TelnetServer::beginPass(const ConnectionFactory& factory)
{
   const uint32_t time = now();
   // Expired logins are closed before accepting, so the new connections below are not checked
   // against deadlines in this pass.
   for (const auto& connection : mConnections)
      if (connection->isOpen() && !connection->isLoggedIn() && reached(time, connection->mLoginDeadline))
         connection->close();

   if (!isListening())
      return;
   // Everything that waits, so that a burst does not hold a real client
   // back for many passes; bounded, so that a flood cannot stall the game.
   uint32_t timeout = 0;
   for (size_t accepted = 0; accepted < kMaxAcceptsPerPass; ++accepted)
   {
      NetAddress remote;
      const Net::NetSocket socket = Net::accept(mListenSocket, &remote);
      if (socket == Net::InvalidSocket)
         return;
      Net::setBlocking(socket, false);

      std::unique_ptr<TelnetConnection> connection;
      // A limit of 0 means no limit; the factory may also decline, as the debugger does while a
      // logged-in peer holds its place.
      if (mSettings.maxWaitingAtPrompt == 0 || countWaitingAtPrompt() < mSettings.maxWaitingAtPrompt)
         connection = factory(socket, remote);
      if (!connection)
      {
         // A declined socket counts as a connection that never logged in, for the summary.
         Net::closeSocket(socket);
         countNeverLoggedIn(remote);
         continue;
      }
      // Read at most once per pass, and only when something was accepted.
      if (timeout == 0)
         timeout = loginTimeout();
      connection->mLoginDeadline = time + timeout;
      if (mSettings.delayByAddress)
         if (const FailureBurst* burst = findBurst(addressKey(remote)))
            connection->mNextAttemptAt = burst->lastFailureAt + retryDelay(burst->failures);
      mConnections.insert(mConnections.begin(), std::move(connection));
   }
}

void TelnetServer::endPass()
{
   forgetClosed();
   writeSummaries(false);
}

size_t TelnetServer::countWaitingAtPrompt() const
{
   return static_cast<size_t>(std::count_if(mConnections.begin(), mConnections.end(), [](const auto& connection) {
      return connection->isOpen() && !connection->isLoggedIn();
   }));
}

void TelnetServer::closeLoggedInWith(int access)
{
   // Without this guard every connection still at the prompt would match and be closed.
   if (access == TelnetConnection::kNotLoggedIn)
      return;
   for (const auto& connection : mConnections)
      if (connection->access() == access)
         connection->close();
}

bool TelnetServer::mayReadInput(const TelnetConnection& connection) const
{
   // Logged-in clients are always read; others only once their retry delay has passed.
   return connection.isLoggedIn() || reached(now(), connection.mNextAttemptAt);
}

void TelnetServer::loginSucceeded(TelnetConnection& connection, int access)
{
   const NetAddress& remote = connection.address();
   Con::print("%s connection from %i.%i.%i.%i", mSettings.connectionWord.c_str(), remote.ip[0], remote.ip[1], remote.ip[2],
              remote.ip[3]);
   connection.mAccess = access;
}

void TelnetServer::loginFailed(TelnetConnection& connection)
{
   const uint32_t time = now();
   const uint32_t key = addressKey(connection.address());
   FailureBurst* burst = findBurst(key);
   if (!burst)
   {
      if (mBursts.size() >= kMaxTrackedAddresses)
      {
         // Report the stalest burst early rather than grow without bound.
         auto stalest = std::min_element(mBursts.begin(), mBursts.end(), [time](const auto& a, const auto& b) {
            // Unsigned ages stay correct across a clock wrap; with this comparator min_element
            // picks the largest age, i.e. the stalest burst.
            return time - a.lastFailureAt > time - b.lastFailureAt;
         });
         reportBurst(*stalest, time);
         mBursts.erase(stalest);
      }
      mBursts.push_back(FailureBurst{key, 0, 0, time, time});
      burst = &mBursts.back();
   }
   ++burst->failures;
   ++burst->unreported;
   burst->lastFailureAt = time;

   ++connection.mFailedLogins;
   // The connection's own delay grows with its own failures, e.g. its second wrong password waits
   // twice kFirstRetryDelayMs.
   connection.mNextAttemptAt = time + retryDelay(static_cast<uint32_t>(connection.mFailedLogins));
}

TelnetServer::FailureBurst* TelnetServer::findBurst(uint32_t address)
{
   for (FailureBurst& burst : mBursts)
      if (burst.address == address)
         return &burst;
   return nullptr;
}

void TelnetServer::reportBurst(FailureBurst& burst, uint32_t time) const
{
   // The count is cleared and the report time set even when nothing was pending, so the long-burst
   // timer restarts.
   if (burst.unreported > 0)
      Con::warn("%s: %u wrong password%s from %s.", mSettings.serviceName.c_str(), burst.unreported,
                burst.unreported == 1 ? "" : "s", addressText(burst.address).c_str());
   burst.unreported = 0;
   burst.reportedAt = time;
}

void TelnetServer::writeSummaries(bool force)
{
   const uint32_t time = now();
   std::erase_if(mBursts, [&](FailureBurst& burst) {
      // A burst ends, and is reported and removed, once kLogIntervalMs pass without a new failure,
      // or on shutdown.
      const bool over = force || reached(time, burst.lastFailureAt + kLogIntervalMs);
      // A guesser who never pauses is still reported now and then.
      if (over || reached(time, burst.reportedAt + kLongBurstReportMs))
         reportBurst(burst, time);
      return over;
   });

   if (mNeverLoggedIn == 0)
      return;
   // The first summary goes out at once; after that at most one per kLogIntervalMs unless forced.
   if (!force && mSummaryWritten && !reached(time, mLastSummaryAt + kLogIntervalMs))
      return;
   const NetAddress& last = mLastNeverLoggedIn;
   if (mNeverLoggedIn == 1)
      Con::print("%s: 1 connection closed without logging in (from %i.%i.%i.%i).", mSettings.serviceName.c_str(), last.ip[0],
                 last.ip[1], last.ip[2], last.ip[3]);
   else
      Con::print("%s: %u connections closed without logging in (the last from %i.%i.%i.%i).", mSettings.serviceName.c_str(),
                 mNeverLoggedIn, last.ip[0], last.ip[1], last.ip[2], last.ip[3]);
   mNeverLoggedIn = 0;
   mSummaryWritten = true;
   mLastSummaryAt = time;
}

bool TelnetServer::passwordMatches(std::string_view typed, std::string_view password)
{
   // An empty password never matches; after the length check every byte is compared with no early
   // exit, so the time taken does not depend on where the first difference lies.
   if (password.empty() || typed.size() != password.size())
      return false;
   unsigned difference = 0;
   for (size_t i = 0; i < typed.size(); ++i)
      difference |= static_cast<unsigned char>(typed[i]) ^ static_cast<unsigned char>(password[i]);
   return difference == 0;
}

uint32_t TelnetServer::now()
{
   return sClock();
}

void TelnetServer::setClock(uint32_t (*clock)())
{
   // Null restores the real clock.
   sClock = clock ? clock : realClock;
}
