#pragma once
// What the remote console and the script debugger share: a port that
// scripts open and close, the connections accepted on it, and the password
// check at the prompt. Each server speaks its own protocol on top.
#include <cstddef>
#include <cstdint>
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

   const NetAddress& address() const { return mAddress; }

private:
   Net::NetSocket mSocket;
   NetAddress mAddress;
};

class TelnetServer
{
public:
   /// serviceName starts the server's warnings ("Telnet console: unable to
   /// listen on port 23."); connectionWord starts its connection log line
   /// ("Telnet connection from 127.0.0.1").
   TelnetServer(std::string_view serviceName, std::string_view connectionWord);
   /// Closes the port and every connection.
   ~TelnetServer();
   TelnetServer(const TelnetServer&) = delete;
   TelnetServer& operator=(const TelnetServer&) = delete;

   static constexpr int kListenBacklog = 4;

   /// Port -1 or 0 closes the port; any other port (re)opens it, with a
   /// warning when that fails.
   void listen(int port);
   int getPort() const { return mPort; }
   bool isListening() const { return mListenSocket != Net::InvalidSocket; }

   /// A connection waiting on the port, made non-blocking; InvalidSocket
   /// when nobody waits.
   Net::NetSocket accept(NetAddress& remote);
   /// The log line a server writes for a connection it takes.
   void logConnection(const NetAddress& remote) const;

   /// Takes a connection in front of the others (newest first).
   void add(std::unique_ptr<TelnetConnection> connection);
   const std::vector<std::unique_ptr<TelnetConnection>>& connections() const { return mConnections; }
   /// Frees the connections closed during this pass.
   void removeClosed();

   /// Whole-text comparison whose time does not depend on where the texts
   /// differ. An empty password never matches: it disables what it guards.
   static bool passwordMatches(std::string_view typed, std::string_view password);

private:
   void closeListenSocket();

   std::string mServiceName;
   std::string mConnectionWord;
   Net::NetSocket mListenSocket = Net::InvalidSocket;
   int mPort = -1;
   std::vector<std::unique_ptr<TelnetConnection>> mConnections;
};
