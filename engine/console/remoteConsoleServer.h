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

   struct RemoteConsoleClient : TelnetConnection
   {
      using TelnetConnection::TelnetConnection;

      std::string typedLine;
      int state = TriedNone;
   };

   RemoteConsoleServer();
   ~RemoteConsoleServer();
   RemoteConsoleServer(const RemoteConsoleServer&) = delete;
   RemoteConsoleServer& operator=(const RemoteConsoleServer&) = delete;

   /// The process-wide server, none before create and after destroy.
   static RemoteConsoleServer* get();
   static void create();
   static void destroy();

   /// Port -1 or 0 stops listening. An empty password disables its access
   /// level.
   void setParameters(int port, std::string_view adminPassword, std::string_view watchPassword);
   /// Accepts one waiting connection and serves every client's input.
   void process();

   int getPort() const { return server.getPort(); }
   bool isListening() const { return server.isListening(); }
   size_t getClientCount() const { return server.connections().size(); }

private:
   static void outputListener(int level, const char* text);
   /// Every connection of this server was made by acceptClient.
   static RemoteConsoleClient& clientOf(TelnetConnection& connection)
   {
      return static_cast<RemoteConsoleClient&>(connection);
   }
   void sendToClients(const char* text);
   void acceptClient();
   void serveClient(RemoteConsoleClient& client);
   /// Ends a line typed by the client; false when the client was closed.
   bool endLine(RemoteConsoleClient& client, std::string& echo);
   void submitLine(const std::string& line);

   TelnetServer server{"Telnet console", "Telnet"};
   std::string adminPassword;
   std::string watchPassword;
};
