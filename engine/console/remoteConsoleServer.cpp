#include "console/remoteConsoleServer.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "core/strConvert.h"
#include "platform/event.h"
#include "platform/eventSink.h"

namespace
{
RemoteConsoleServer* sServer = nullptr;

// The banner goes out with its terminating zero byte, as clients expect.
constexpr char kBanner[] = "Korvex Telnet Remote Console\r\n\r\nEnter Password:";
constexpr std::string_view kBannerWithZero(kBanner, sizeof(kBanner));
constexpr std::string_view kWrongPassword = "Nope... try agian.\r\nEnter Password:";
constexpr std::string_view kTooManyTries = "Too many tries... cya.";
constexpr std::string_view kConnected = "Connected.\r\n";

// Each console line goes out with its terminating zero byte, then CR LF.
std::string consoleLine(const char* text)
{
   std::string line(text, std::char_traits<char>::length(text) + 1);
   line += "\r\n";
   return line;
}
} // namespace

RemoteConsoleServer::RemoteConsoleServer()
{
   Con::addOutputListener(outputListener);
}

RemoteConsoleServer::~RemoteConsoleServer()
{
   Con::removeOutputListener(outputListener);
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
   // A new password always takes effect, also when the port stays, and
   // whoever logged in with the old one is let go.
   if (admin != adminPassword)
      server.closeLoggedInWith(FullAccess);
   if (watch != watchPassword)
      server.closeLoggedInWith(ListenOnly);
   adminPassword.assign(admin);
   watchPassword.assign(watch);
   server.listen(port);
}

void RemoteConsoleServer::process()
{
   server.beginPass([this](Net::NetSocket socket, const NetAddress& remote) { return acceptClient(socket, remote); });
   for (const auto& connection : server.connections())
      if (connection->isOpen() && server.mayReadInput(*connection))
         serveClient(clientOf(*connection));
   server.endPass();
}

std::unique_ptr<TelnetConnection> RemoteConsoleServer::acceptClient(Net::NetSocket socket, const NetAddress& remote)
{
   auto client = std::make_unique<RemoteConsoleClient>(socket, remote);
   client->send(kBannerWithZero);
   return client;
}

void RemoteConsoleServer::serveClient(RemoteConsoleClient& client)
{
   if (!client.heldInput.empty())
   {
      std::string held;
      held.swap(client.heldInput);
      if (!handleInput(client, held))
         return;
   }

   uint8_t block[kReceiveBlock];
   size_t received = 0;
   const Net::Error error = client.receive(block, received);
   if (error == Net::Error::WouldBlock)
      return;
   if (error != Net::Error::NoError || received == 0)
   {
      client.close();
      return;
   }
   handleInput(client, std::string_view(reinterpret_cast<const char*>(block), received));
}

bool RemoteConsoleServer::handleInput(RemoteConsoleClient& client, std::string_view bytes)
{
   for (size_t i = 0; i < bytes.size(); ++i)
   {
      const char c = bytes[i];
      if (c == '\r')
         continue;
      if (c == '\n')
      {
         client.echo += "\r\n";
         if (!endLine(client))
            return false; // closed: the rest of the block is dropped
         if (!server.mayReadInput(client) && i + 1 < bytes.size())
         {
            // A wrong password: the rest is read when the next try is due,
            // and its echo goes out with it, as one block's would.
            client.heldInput.assign(bytes.substr(i + 1));
            return false;
         }
      }
      else if (c == '\b')
      {
         if (!client.typedLine.empty())
         {
            client.typedLine.pop_back();
            if (client.state == FullAccess)
               client.echo += "\b \b";
         }
      }
      else
      {
         // Nobody types this much without a line end; don't keep buffering.
         if (client.typedLine.size() >= kMaxLineLength)
         {
            client.close();
            return false;
         }
         client.typedLine += c;
         if (client.state == FullAccess)
            client.echo += c;
      }
   }
   client.send(client.echo);
   client.echo.clear();
   return true;
}

bool RemoteConsoleServer::endLine(RemoteConsoleClient& client)
{
   std::string line;
   line.swap(client.typedLine);

   switch (client.state)
   {
   case FullAccess:
      client.send(client.echo);
      client.echo.clear();
      submitLine(line);
      client.send(Con::getVar("$Con::Prompt"));
      return true;
   case ListenOnly:
      client.send(client.echo);
      client.echo.clear();
      return true;
   default:
      checkPassword(client, line);
      return client.isOpen();
   }
}

void RemoteConsoleServer::checkPassword(RemoteConsoleClient& client, const std::string& line)
{
   ++client.state;
   // The full-access password is tried first: when both are equal it wins.
   if (TelnetServer::passwordMatches(line, adminPassword))
   {
      server.loginSucceeded(client, FullAccess);
      client.send(client.echo);
      client.echo.clear();
      client.send(Con::getVar("$Con::Prompt"));
      client.state = FullAccess;
   }
   else if (TelnetServer::passwordMatches(line, watchPassword))
   {
      server.loginSucceeded(client, ListenOnly);
      client.send(client.echo);
      client.echo.clear();
      client.send(kConnected);
      client.state = ListenOnly;
   }
   else if (client.state == TooManyTries)
   {
      server.loginFailed(client);
      client.send(kTooManyTries);
      client.close();
   }
   else
   {
      server.loginFailed(client);
      client.send(kWrongPassword);
   }
}

void RemoteConsoleServer::submitLine(const std::string& line)
{
   // The line runs as if typed at the local console: journaled, then queued.
   Platform::submitEvent(Event(ConsoleLineRecord{line}));
}

void RemoteConsoleServer::outputListener(int, const char* text)
{
   if (sServer)
      sServer->sendToClients(text);
}

void RemoteConsoleServer::sendToClients(const char* text)
{
   const std::string line = consoleLine(text);
   for (const auto& connection : server.connections())
   {
      const RemoteConsoleClient& c = clientOf(*connection);
      if (c.state == FullAccess || c.state == ListenOnly)
         c.send(line);
   }
}

// ---- console functions ------------------------------------------------------------

// telnetSetParameters(int port, string consolePass, string listenPass)
EngineFunction(telnetSetParameters, void, 3, 3)
{
   if (RemoteConsoleServer* server = RemoteConsoleServer::get())
      server->setParameters(args.getInt(0), args.text(1), args.text(2));
}
