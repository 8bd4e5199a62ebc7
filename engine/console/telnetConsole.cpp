#include "console/telnetConsole.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "console/console.h"
#include "core/strConvert.h"
#include "game/gameInterface.h"
#include "platform/event.h"

namespace
{
RemoteConsoleServer* sServer = nullptr;

// The banner goes out with its terminating zero byte, as clients expect.
constexpr char kBanner[] = "Korvex Telnet Remote Console\r\n\r\nEnter Password:";
constexpr std::string_view kBannerWithZero(kBanner, sizeof(kBanner));
constexpr std::string_view kWrongPassword = "Nope... try agian.\r\nEnter Password:";
constexpr std::string_view kTooManyTries = "Too many tries... cya.";
constexpr std::string_view kConnected = "Connected.\r\n";

/// Whole-text comparison whose time does not depend on where the texts
/// differ. An empty password never matches: it disables its access level.
bool passwordMatches(std::string_view typed, std::string_view password)
{
   if (password.empty() || typed.size() != password.size())
      return false;
   unsigned difference = 0;
   for (size_t i = 0; i < typed.size(); ++i)
      difference |= static_cast<unsigned char>(typed[i]) ^ static_cast<unsigned char>(password[i]);
   return difference == 0;
}

// Send results are ignored: a client that went away is noticed, and closed,
// by its next receive.
void sendText(Net::NetSocket socket, std::string_view text)
{
   if (socket == Net::InvalidSocket || text.empty())
      return;
   Net::send(socket, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}
} // namespace

RemoteConsoleServer::RemoteConsoleClient::~RemoteConsoleClient()
{
   close();
}

void RemoteConsoleServer::RemoteConsoleClient::close()
{
   if (socket != Net::InvalidSocket)
      Net::closeSocket(socket);
   socket = Net::InvalidSocket;
}

RemoteConsoleServer::RemoteConsoleServer()
{
   Con::addOutputListener(outputListener);
}

RemoteConsoleServer::~RemoteConsoleServer()
{
   Con::removeOutputListener(outputListener);
   if (listenSocket != Net::InvalidSocket)
      Net::closeSocket(listenSocket);
   clients.clear();
}

RemoteConsoleServer* RemoteConsoleServer::get()
{
   return sServer;
}

void RemoteConsoleServer::create()
{
   if (!sServer)
      sServer = new RemoteConsoleServer;
}

void RemoteConsoleServer::destroy()
{
   delete sServer;
   sServer = nullptr;
}

void RemoteConsoleServer::setParameters(int port, std::string_view admin, std::string_view watch)
{
   // A new password always takes effect, also when the port stays.
   adminPassword.assign(admin);
   watchPassword.assign(watch);

   if (port == listenPort && isListening())
      return;
   if (listenSocket != Net::InvalidSocket)
      Net::closeSocket(listenSocket);
   listenSocket = Net::InvalidSocket;
   listenPort = port;
   if (port == -1 || port == 0)
      return;
   if (Net::isValidPort(port))
      listenSocket = Net::openListenPort(static_cast<uint16_t>(port), kListenBacklog);
   if (listenSocket == Net::InvalidSocket)
      Con::warn("Telnet console: unable to listen on port %d.", port);
}

void RemoteConsoleServer::process()
{
   if (isListening())
      acceptClient();

   for (auto& client : clients)
      if (client->socket != Net::InvalidSocket)
         serveClient(*client);

   std::erase_if(clients, [](const auto& client) { return client->socket == Net::InvalidSocket; });
}

void RemoteConsoleServer::acceptClient()
{
   NetAddress remote;
   Net::NetSocket socket = Net::accept(listenSocket, &remote);
   if (socket == Net::InvalidSocket)
      return;
   Con::print("Telnet connection from %i.%i.%i.%i", remote.ip[0], remote.ip[1], remote.ip[2], remote.ip[3]);
   auto client = std::make_unique<RemoteConsoleClient>(socket);
   Net::setBlocking(socket, false);
   sendText(socket, kBannerWithZero);
   clients.insert(clients.begin(), std::move(client));
}

void RemoteConsoleServer::serveClient(RemoteConsoleClient& client)
{
   uint8_t block[kReceiveBlock];
   size_t received = 0;
   const Net::Error error = Net::recv(client.socket, block, received);
   if (error == Net::Error::WouldBlock)
      return;
   if (error != Net::Error::NoError || received == 0)
   {
      client.close();
      return;
   }

   // Echo of one block goes out in one send.
   std::string echo;
   for (size_t i = 0; i < received; ++i)
   {
      const char c = static_cast<char>(block[i]);
      if (c == '\r')
         continue;
      if (c == '\n')
      {
         echo += "\r\n";
         if (!endLine(client, echo))
            return; // closed: the rest of the block is dropped
      }
      else if (c == '\b')
      {
         if (!client.typedLine.empty())
         {
            client.typedLine.pop_back();
            if (client.state == FullAccess)
               echo += "\b \b";
         }
      }
      else
      {
         // Nobody types this much without a line end; don't keep buffering.
         if (client.typedLine.size() >= kMaxLineLength)
         {
            client.close();
            return;
         }
         client.typedLine += c;
         if (client.state == FullAccess)
            echo += c;
      }
   }
   sendText(client.socket, echo);
}

bool RemoteConsoleServer::endLine(RemoteConsoleClient& client, std::string& echo)
{
   std::string line;
   line.swap(client.typedLine);

   switch (client.state)
   {
   case FullAccess:
      sendText(client.socket, echo);
      echo.clear();
      submitLine(line);
      sendText(client.socket, Con::getVar("$Con::Prompt"));
      return true;
   case ListenOnly:
      sendText(client.socket, echo);
      echo.clear();
      return true;
   default:
      break;
   }

   ++client.state;
   // The full-access password is tried first: when both are equal it wins.
   if (passwordMatches(line, adminPassword))
   {
      sendText(client.socket, echo);
      echo.clear();
      sendText(client.socket, Con::getVar("$Con::Prompt"));
      client.state = FullAccess;
   }
   else if (passwordMatches(line, watchPassword))
   {
      sendText(client.socket, echo);
      echo.clear();
      sendText(client.socket, kConnected);
      client.state = ListenOnly;
   }
   else if (client.state == TooManyTries)
   {
      sendText(client.socket, kTooManyTries);
      client.close();
      return false;
   }
   else
      sendText(client.socket, kWrongPassword);
   return true;
}

void RemoteConsoleServer::submitLine(const std::string& line)
{
   // The line runs as if typed at the local console: journaled, then queued.
   if (GameInterface* game = GameInterface::get())
      game->submitEvent(Event(ConsoleLineRecord{line}));
}

void RemoteConsoleServer::outputListener(int, const char* text)
{
   if (sServer)
      sServer->sendToClients(text);
}

void RemoteConsoleServer::sendToClients(const char* text)
{
   // Each console line goes out with its terminating zero byte, then CR LF.
   std::string line(text, std::char_traits<char>::length(text) + 1);
   line += "\r\n";
   for (const auto& client : clients)
      if (client->state == FullAccess || client->state == ListenOnly)
         sendText(client->socket, line);
}

// ---- console functions ------------------------------------------------------------

ConsoleFunction(telnetSetParameters, void, 4, 4, "(int port, string consolePass, string listenPass)")
{
   if (RemoteConsoleServer* server = RemoteConsoleServer::get())
      server->setParameters(StrConvert::toInt(argv[1]), argv[2], argv[3]);
}
