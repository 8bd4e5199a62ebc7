// The parts of the socket layer that follow the game's settings.
#include "platform/platformNet.h"

#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "core/journal.h"
#include "core/strConvert.h"
#include "core/strUtil.h"
#include "platform/eventSink.h"
#include "platform/tcpConnections.h"

namespace Net
{
// Opens a listening TCP socket on the port. The bind address is read from $Pref::Net::BindAddress
// on every call, so a changed preference takes effect at the next open.
NetSocket openListenPort(uint16_t port, int backlog)
{
   const std::string bindAddress = Con::getVar("$Pref::Net::BindAddress");
   NetSocket socket = openSocket();
   if (socket == InvalidSocket)
      return InvalidSocket;
   // The steps run in order and stop at the first that fails; the socket is then closed so a
   // failure leaves nothing open.
   if (bind(socket, port, bindAddress) != Error::NoError || listen(socket, backlog) != Error::NoError ||
       setBlocking(socket, false) != Error::NoError)
   {
      closeSocket(socket);
      return InvalidSocket;
   }
   return socket;
}
} // namespace Net

// ---- datagrams ---------------------------------------------------------------------------------

namespace Net
{
namespace
{
// The game's one UDP port for the whole process. port keeps the number last asked for and
// boundPort the one the system gave; they differ when 0 asks for any free port. socket is
// InvalidSocket while the port is closed.
struct DatagramPort
{
   NetSocket socket = InvalidSocket;
   uint16_t port = 0;
   uint16_t boundPort = 0;
};

// Built on first use and shared by every datagram call in this file.
DatagramPort& datagrams()
{
   static DatagramPort sPort;
   return sPort;
}

constexpr size_t kMaxAddressText = 255;
constexpr std::array<uint8_t, 4> kBroadcastIP = {255, 255, 255, 255};

// Parses the text after "ipx:". It takes either "broadcast" with an optional ":port", which sets
// every node byte to 0xFF, or ten hex byte pairs and an optional port. For example,
// "0A0B0C0D:010203040506:28001" gives ip bytes 0x0A to 0x0D, node bytes 0x01 to 0x06 and port
// 28001.
bool parseIPX(std::string_view rest, NetAddress& address)
{
   address = NetAddress{};
   address.kind = IPXKind;
   address.port = kDefaultGamePort;
   if (StrUtil::startsWithNoCase(rest, "broadcast"))
   {
      const std::string_view after = rest.substr(9);
      if (!after.empty())
      {
         if (after[0] != ':')
            return false;
         address.port = static_cast<uint16_t>(StrConvert::toInt(std::string(after.substr(1)).c_str()));
      }
      address.node.fill(0xFF);
      return true;
   }
   const std::string text(rest);
   unsigned int b[10] = {};
   int port = kDefaultGamePort;
   const int got = std::sscanf(text.c_str(), "%2x%2x%2x%2x:%2x%2x%2x%2x%2x%2x:%d", &b[0], &b[1], &b[2], &b[3],
                               &b[4], &b[5], &b[6], &b[7], &b[8], &b[9], &port);
   // Ten fields without the port is enough; the port then stays kDefaultGamePort.
   if (got < 10)
      return false;
   for (int i = 0; i < 4; ++i)
      address.ip[i] = static_cast<uint8_t>(b[i]);
   for (int i = 0; i < 6; ++i)
      address.node[i] = static_cast<uint8_t>(b[4 + i]);
   address.port = static_cast<uint16_t>(port);
   return true;
}
} // namespace

bool openDatagramPort(uint16_t port)
{
   DatagramPort& d = datagrams();
   // Any socket already open is closed first, so reopening on a new port releases the old one.
   closeDatagramPort();
   // Stored before the attempt, so datagramPort reports the port even when opening fails.
   d.port = port;
   const std::string bindAddress = Con::getVar("$Pref::Net::BindAddress");
   NetSocket socket = openDatagramSocket();
   Error error = socket == InvalidSocket ? Error::UnknownError : Error::NoError;
   if (error == Error::NoError)
      error = bind(socket, port, bindAddress);
   if (error == Error::NoError)
      error = setBlocking(socket, false);
   if (error != Error::NoError)
   {
      if (socket != InvalidSocket)
         closeSocket(socket);
      Con::print("Unable to initialize UDP - error %d", errorNumber(error));
      return false;
   }
   d.socket = socket;
   // Asked of the socket, since port 0 lets the system choose.
   d.boundPort = getLocalPort(socket);
   Con::print("UDP initialized on port %d", port);
   return true;
}

// Only the socket and boundPort are cleared; port keeps the last requested number.
void closeDatagramPort()
{
   DatagramPort& d = datagrams();
   if (d.socket != InvalidSocket)
      closeSocket(d.socket);
   d.socket = InvalidSocket;
   d.boundPort = 0;
}

uint16_t datagramPort()
{
   return datagrams().port;
}

uint16_t boundDatagramPort()
{
   return datagrams().boundPort;
}

namespace
{
// Reads the port until kMaxDatagramsPerPass datagrams have arrived. Any result other than NoError
// ends the pass, including WouldBlock when the queue is empty.
void readDatagrams()
{
   DatagramPort& d = datagrams();
   if (d.socket == InvalidSocket)
      return;
   uint8_t buffer[kMaxDatagram];
   for (int i = 0; i < kMaxDatagramsPerPass; ++i)
   {
      size_t size = 0;
      NetAddress from;
      if (receiveDatagram(d.socket, buffer, size, from) != Error::NoError)
         return;
      if (size > kMaxDatagram)
         continue; // cut short by the buffer: dropped whole
      if (from.port == d.boundPort && isLocalAddress(from.ip))
         continue; // our own broadcast
      PacketReceiveRecord record;
      record.sender = from;
      record.data.assign(buffer, buffer + size);
      Platform::submitEvent(Event(std::move(record)));
   }
}
} // namespace

// Datagrams are read before the TCP connections are served within one pass.
void process()
{
   readDatagrams();
   processConnections();
}

Error sendto(const NetAddress& address, std::span<const uint8_t> bytes)
{
   // During journal playback the send is reported as done without touching the socket.
   if (Journal::get() && Journal::get()->isReading())
      return Error::NoError;
   // IPX and any other non-IP kind is refused, as is sending while no port is open.
   if (address.kind != NetAddress::IPKind || datagrams().socket == InvalidSocket)
      return Error::UnknownError;
   return sendDatagram(datagrams().socket, address, bytes);
}

// Fills address only on success, except that an "ipx:" text is reset by parseIPX before it can
// fail. Example: "IP:Broadcast:28001" loses "IP:" and splits at the colon into host "Broadcast"
// and port 28001. It gives 255.255.255.255.
bool stringToAddress(std::string_view text, NetAddress& address)
{
   if (text.size() > kMaxAddressText)
      return false;
   if (StrUtil::startsWithNoCase(text, "ipx:"))
      return parseIPX(text.substr(4), address);
   if (StrUtil::startsWithNoCase(text, "ip:"))
      text.remove_prefix(3);
   NetAddress parsed;
   parsed.port = kDefaultGamePort;
   const size_t colon = text.find(':');
   const std::string host(text.substr(0, colon));
   if (colon != std::string_view::npos)
      parsed.port = static_cast<uint16_t>(StrConvert::toInt(std::string(text.substr(colon + 1)).c_str()));
   if (StrUtil::equalsNoCase(host, "broadcast"))
      parsed.ip = kBroadcastIP;
   else if (host.empty() || !resolveHost(host, parsed.ip))
      return false;
   address = parsed;
   return true;
}

std::string addressToString(const NetAddress& a)
{
   if (a.kind == IPXKind)
      return StrConvert::formatString("IPX:%.2X%.2X%.2X%.2X:%.2X%.2X%.2X%.2X%.2X%.2X:%d", a.ip[0], a.ip[1], a.ip[2],
                                      a.ip[3], a.node[0], a.node[1], a.node[2], a.node[3], a.node[4], a.node[5],
                                      a.port);
   if (a.ip == kBroadcastIP)
      return StrConvert::formatString("IP:Broadcast:%d", a.port);
   return StrConvert::formatString("IP:%d.%d.%d.%d:%d", a.ip[0], a.ip[1], a.ip[2], a.ip[3], a.port);
}
} // namespace Net

// setNetPort(port): opens the game's UDP port; false when it cannot.
EngineFunction(setNetPort, bool, 1, 1)
{
   return Net::openDatagramPort(static_cast<uint16_t>(args.getInt(0)));
}
