#pragma once
// The remote console: any number of plain-text TCP connections that log in
// with one of two passwords and then either type console lines (full
// access) or only read the console's output (listen-only). Served once per
// main-loop pass; idle until a script gives it a port (telnetSetParameters).
#include <cstdint>
#include <string>
#include <string_view>

#include "console/telnetServer.h"

class RemoteConsoleServer
{
public:
   /// Client states: failed password tries so far, then the access level.
   enum ClientState
   {
      TriedNone = 0,
      TriedOnce = 1,
      TriedTwice = 2,
      TooManyTries = 3,
      FullAccess = 4,
      ListenOnly = 5,
   };

   /// Longest typed line; a client that types past it without a line end is
   /// dropped.
   static constexpr size_t kMaxLineLength = 511;
   static constexpr size_t kReceiveBlock = 256;
   /// Connections at the password prompt beyond which a new one is closed
   /// at once; logged-in clients do not count.
   static constexpr size_t kMaxWaitingAtPrompt = 16;

   struct RemoteConsoleClient : TelnetConnection
   {
      using TelnetConnection::TelnetConnection;

      std::string typedLine;
      int state = TriedNone;
      /// Echo not sent yet: it goes out when the received block is done.
      std::string echo;
      /// The rest of a block that came with a wrong password: it waits, as
      /// unread input would, until the next try is allowed.
      std::string heldInput;
   };

   RemoteConsoleServer();
   ~RemoteConsoleServer();
   RemoteConsoleServer(const RemoteConsoleServer&) = delete;
   RemoteConsoleServer& operator=(const RemoteConsoleServer&) = delete;

   /// The process-wide server, none before create and after destroy.
   static RemoteConsoleServer* get();
   static void create();
   static void destroy();

   /// Port -1 or 0 stops listening. Closing or moving the port closes every
   /// client; a changed password closes the clients that logged in with the
   /// old one. An empty password disables its access level.
   void setParameters(int port, std::string_view adminPassword, std::string_view watchPassword);
   /// Accepts waiting connections and serves every client's input.
   void process();

   int getPort() const { return server.getPort(); }
   bool isListening() const { return server.isListening(); }
   size_t getClientCount() const { return server.connections().size(); }
   size_t getWaitingAtPrompt() const { return server.countWaitingAtPrompt(); }

private:
   static void outputListener(int level, const char* text);
   /// Every connection of this server was made by acceptClient.
   static RemoteConsoleClient& clientOf(TelnetConnection& connection)
   {
      return static_cast<RemoteConsoleClient&>(connection);
   }
   void sendToClients(const char* text);
   std::unique_ptr<TelnetConnection> acceptClient(Net::NetSocket socket, const NetAddress& remote);
   void serveClient(RemoteConsoleClient& client);
   /// Handles received bytes; false when the client was closed or has to
   /// wait before its next password try.
   bool handleInput(RemoteConsoleClient& client, std::string_view bytes);
   /// Ends a line typed by the client; false when the client was closed.
   bool endLine(RemoteConsoleClient& client);
   void checkPassword(RemoteConsoleClient& client, const std::string& line);
   void submitLine(const std::string& line);

   TelnetServer server{{.serviceName = "Telnet console",
                        .connectionWord = "Telnet",
                        .maxWaitingAtPrompt = kMaxWaitingAtPrompt}};
   std::string adminPassword;
   std::string watchPassword;
};
