#pragma once
// What the remote console and the script debugger share: a port that
// scripts open and close, the connections accepted on it, and the rules for
// logging in. Each server speaks its own protocol on top.
//
// Anyone who reaches the port may connect, so a connection that has not
// logged in is held to a deadline, waits longer after each wrong password,
// and counts against a cap; failures are counted per address and logged in
// summaries, not line by line.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platformNet.h"

/// One accepted connection. A server derives from it to keep the state its
/// protocol needs per connection.
class TelnetConnection
{
public:
   /// Access level of a connection that has not logged in yet.
   static constexpr int kNotLoggedIn = 0;

   TelnetConnection(Net::NetSocket socket, const NetAddress& address);
   virtual ~TelnetConnection();
   TelnetConnection(const TelnetConnection&) = delete;
   TelnetConnection& operator=(const TelnetConnection&) = delete;

   bool isOpen() const { return mSocket != Net::InvalidSocket; }
   /// Closes the socket at once; the server frees the connection at the end
   /// of its pass, because a script run from a request may close
   /// connections while that request is still being served.
   void close();
   /// Results are ignored: a peer that went away is noticed, and closed, by
   /// the next receive.
   void send(std::string_view text) const;
   /// One non-blocking receive; bytesRead == 0 with NoError means the peer
   /// closed the connection.
   Net::Error receive(std::span<uint8_t> buffer, size_t& bytesRead) const;
   /// Sleeps until the connection has something to read or the time is up.
   bool waitForInput(uint32_t timeoutMs) const;
   /// True once the peer has hung up, even with its last input unread.
   bool peerHasClosed() const;

   const NetAddress& address() const { return mAddress; }
   bool isLoggedIn() const { return mAccess != kNotLoggedIn; }
   /// The server's own number for the password the connection logged in
   /// with; kNotLoggedIn before.
   int access() const { return mAccess; }

private:
   friend class TelnetServer;

   Net::NetSocket mSocket;
   NetAddress mAddress;
   int mAccess = kNotLoggedIn;
   int mFailedLogins = 0;
   uint32_t mLoginDeadline = 0;
   /// After a wrong password the connection's input is left unread until
   /// then.
   uint32_t mNextAttemptAt = 0;
};

class TelnetServer
{
public:
   struct Settings
   {
      /// Starts the server's log lines ("Telnet console: unable to listen
      /// on port 23.").
      std::string serviceName;
      /// Starts the line logged for each login ("Telnet connection from
      /// 127.0.0.1").
      std::string connectionWord;
      /// Connections waiting at the password prompt beyond which a new one
      /// is closed at once; 0 leaves the choice to the server.
      size_t maxWaitingAtPrompt = 0;
      /// A server that closes a connection after one wrong password makes
      /// the next connection from that address wait instead.
      bool delayByAddress = false;
   };

   /// Time a connection has to log in when $Pref::Net::LoginTimeout (in
   /// seconds) does not say.
   static constexpr uint32_t kDefaultLoginTimeoutMs = 30000;
   /// The wait after the first wrong password; it doubles with each further
   /// one up to the cap.
   static constexpr uint32_t kFirstRetryDelayMs = 1000;
   static constexpr uint32_t kMaxRetryDelayMs = 16000;
   /// Bounds the time one pass spends on a flood of connections.
   static constexpr size_t kMaxAcceptsPerPass = 64;
   /// Connections that never log in and wrong passwords are logged at most
   /// this often; a burst of wrong passwords ends after this much quiet.
   static constexpr uint32_t kLogIntervalMs = 60000;
   /// A burst of wrong passwords that does not end is reported this often.
   static constexpr uint32_t kLongBurstReportMs = 10 * kLogIntervalMs;
   /// Addresses whose wrong passwords are being counted.
   static constexpr size_t kMaxTrackedAddresses = 256;

   explicit TelnetServer(const Settings& settings);
   /// Logs what is still counted, closes the port and every connection.
   ~TelnetServer();
   TelnetServer(const TelnetServer&) = delete;
   TelnetServer& operator=(const TelnetServer&) = delete;

   /// Port -1 or 0 closes the port, another port moves it there; either
   /// closes the connections made through the old one. The port already
   /// listened on changes nothing.
   void listen(int port);
   int getPort() const { return mPort; }
   bool isListening() const { return mListenSocket != Net::InvalidSocket; }

   /// Makes the object for an accepted connection, or none to turn it away.
   using ConnectionFactory = std::function<std::unique_ptr<TelnetConnection>(Net::NetSocket, const NetAddress&)>;
   /// The start of each pass: closes connections whose time to log in is
   /// up, then accepts the connections waiting on the port (a bounded
   /// number).
   void beginPass(const ConnectionFactory& factory);
   /// The end of each pass: frees closed connections and writes the log
   /// summaries that are due.
   void endPass();

   /// Newest first.
   const std::vector<std::unique_ptr<TelnetConnection>>& connections() const { return mConnections; }
   size_t countWaitingAtPrompt() const;
   /// Closes the connections that logged in with that access level (its
   /// password changed).
   void closeLoggedInWith(int access);

   /// False while a connection waits out the delay after a wrong password:
   /// its input stays unread.
   bool mayReadInput(const TelnetConnection& connection) const;
   /// Records a login and writes its log line.
   void loginSucceeded(TelnetConnection& connection, int access);
   /// Counts a wrong password and starts the connection's wait.
   void loginFailed(TelnetConnection& connection);

   /// Whole-text comparison whose time does not depend on where the texts
   /// differ. An empty password never matches: it disables what it guards.
   static bool passwordMatches(std::string_view typed, std::string_view password);

   /// The servers' clock in milliseconds; tests install their own (nullptr
   /// restores the real one).
   static uint32_t now();
   static void setClock(uint32_t (*clock)());

private:
   /// Wrong passwords from one address with less than a minute between
   /// them.
   struct FailureBurst
   {
      uint32_t address = 0;
      uint32_t failures = 0;
      /// Failures not in the log yet.
      uint32_t unreported = 0;
      uint32_t reportedAt = 0;
      uint32_t lastFailureAt = 0;
   };

   void closeListenSocket();
   void closeAll();
   /// Frees closed connections, counting those that never logged in.
   void forgetClosed();
   void countNeverLoggedIn(const NetAddress& address);
   static uint32_t retryDelay(uint32_t failures);
   static uint32_t loginTimeout();
   FailureBurst* findBurst(uint32_t address);
   void reportBurst(FailureBurst& burst, uint32_t time) const;
   /// force: also what is not due yet (the server goes away).
   void writeSummaries(bool force);

   Settings mSettings;
   Net::NetSocket mListenSocket = Net::InvalidSocket;
   int mPort = -1;
   std::vector<std::unique_ptr<TelnetConnection>> mConnections;

   std::vector<FailureBurst> mBursts;
   uint32_t mNeverLoggedIn = 0;
   NetAddress mLastNeverLoggedIn;
   bool mSummaryWritten = false;
   uint32_t mLastSummaryAt = 0;
};
