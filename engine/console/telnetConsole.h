#pragma once
// The remote console: any number of plain-text TCP connections that log in
// with one of two passwords and then either type console lines (full
// access) or only read the console's output (listen-only). Served once per
// main-loop pass; idle until a script gives it a port (telnetSetParameters).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platformNet.h"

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
   static constexpr int kListenBacklog = 4;

   struct RemoteConsoleClient
   {
      explicit RemoteConsoleClient(Net::NetSocket s) : socket(s) {}
      ~RemoteConsoleClient();
      RemoteConsoleClient(const RemoteConsoleClient&) = delete;
      RemoteConsoleClient& operator=(const RemoteConsoleClient&) = delete;

      void close();

      Net::NetSocket socket;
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

   int getPort() const { return listenPort; }
   bool isListening() const { return listenSocket != Net::InvalidSocket; }
   size_t getClientCount() const { return clients.size(); }

private:
   static void outputListener(int level, const char* text);
   void sendToClients(const char* text);
   void acceptClient();
   void serveClient(RemoteConsoleClient& client);
   /// Ends a line typed by the client; false when the client was closed.
   bool endLine(RemoteConsoleClient& client, std::string& echo);
   void submitLine(const std::string& line);

   Net::NetSocket listenSocket = Net::InvalidSocket;
   int listenPort = -1;
   std::string adminPassword;
   std::string watchPassword;
   /// Newest first.
   std::vector<std::unique_ptr<RemoteConsoleClient>> clients;
};
