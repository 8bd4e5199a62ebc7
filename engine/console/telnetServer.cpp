#include "console/telnetServer.h"

#include <algorithm>

#include "console/console.h"

// ---- TelnetConnection -------------------------------------------------------------

TelnetConnection::TelnetConnection(Net::NetSocket socket, const NetAddress& address)
   : mSocket(socket), mAddress(address)
{
}

TelnetConnection::~TelnetConnection()
{
   close();
}

void TelnetConnection::close()
{
   if (mSocket != Net::InvalidSocket)
      Net::closeSocket(mSocket);
   mSocket = Net::InvalidSocket;
}

void TelnetConnection::send(std::string_view text) const
{
   if (mSocket != Net::InvalidSocket && !text.empty())
      Net::send(mSocket, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Net::Error TelnetConnection::receive(std::span<uint8_t> buffer, size_t& bytesRead) const
{
   bytesRead = 0;
   if (mSocket == Net::InvalidSocket)
      return Net::Error::UnknownError;
   return Net::recv(mSocket, buffer, bytesRead);
}

bool TelnetConnection::waitForInput(uint32_t timeoutMs) const
{
   return Net::waitForRead(mSocket, timeoutMs);
}

// ---- TelnetServer -------------------------------------------------------------------

TelnetServer::TelnetServer(std::string_view serviceName, std::string_view connectionWord)
   : mServiceName(serviceName), mConnectionWord(connectionWord)
{
}

TelnetServer::~TelnetServer()
{
   closeListenSocket();
   mConnections.clear();
}

void TelnetServer::closeListenSocket()
{
   if (mListenSocket != Net::InvalidSocket)
      Net::closeSocket(mListenSocket);
   mListenSocket = Net::InvalidSocket;
}

void TelnetServer::listen(int port)
{
   closeListenSocket();
   mPort = port;
   if (port == -1 || port == 0)
      return;
   if (Net::isValidPort(port))
      mListenSocket = Net::openListenPort(static_cast<uint16_t>(port), kListenBacklog);
   if (mListenSocket == Net::InvalidSocket)
      Con::warn("%s: unable to listen on port %d.", mServiceName.c_str(), port);
}

Net::NetSocket TelnetServer::accept(NetAddress& remote)
{
   if (mListenSocket == Net::InvalidSocket)
      return Net::InvalidSocket;
   const Net::NetSocket socket = Net::accept(mListenSocket, &remote);
   if (socket != Net::InvalidSocket)
      Net::setBlocking(socket, false);
   return socket;
}

void TelnetServer::logConnection(const NetAddress& remote) const
{
   Con::print("%s connection from %i.%i.%i.%i", mConnectionWord.c_str(), remote.ip[0], remote.ip[1], remote.ip[2],
              remote.ip[3]);
}

void TelnetServer::add(std::unique_ptr<TelnetConnection> connection)
{
   mConnections.insert(mConnections.begin(), std::move(connection));
}

void TelnetServer::removeClosed()
{
   std::erase_if(mConnections, [](const auto& connection) { return !connection->isOpen(); });
}

bool TelnetServer::passwordMatches(std::string_view typed, std::string_view password)
{
   if (password.empty() || typed.size() != password.size())
      return false;
   unsigned difference = 0;
   for (size_t i = 0; i < typed.size(); ++i)
      difference |= static_cast<unsigned char>(typed[i]) ^ static_cast<unsigned char>(password[i]);
   return difference == 0;
}
