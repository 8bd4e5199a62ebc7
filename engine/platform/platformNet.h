#pragma once
// IPv4 TCP sockets for the engine's servers and connections. Every call
// returns at once once a socket is non-blocking; failures are results, never
// signals (a peer that vanished mid-send does not end the process).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/event.h"

namespace Net
{
enum class Error
{
   NoError,
   WouldBlock,
   UnknownError,
};

using NetSocket = int32_t;
constexpr NetSocket InvalidSocket = -1;

/// A port a script may ask for: 1 to 65535.
constexpr bool isValidPort(int port)
{
   return port > 0 && port <= 65535;
}

/// A stream socket with address reuse on, or InvalidSocket.
NetSocket openSocket();
Error closeSocket(NetSocket socket);

/// Binds to a port on the given address, or on every address when that is
/// empty or does not parse.
Error bind(NetSocket socket, uint16_t port, std::string_view address);
Error listen(NetSocket socket, int backlog);
Error setBlocking(NetSocket socket, bool blocking);
/// The longest queue of pending connections the system lets a listening
/// socket keep: servers that must absorb bursts ask for it.
int maxListenBacklog();
/// open + bind (on the address in $Pref::Net::BindAddress) + listen +
/// non-blocking; InvalidSocket (nothing left open) when a step fails.
NetSocket openListenPort(uint16_t port, int backlog);

/// The port a bound socket got (the system picks one for port 0); 0 when
/// unknown.
uint16_t getLocalPort(NetSocket socket);

/// What pollSockets asks about one socket and what it answers.
struct SocketPoll
{
   NetSocket socket = InvalidSocket;
   bool wantWrite = false; // ask whether a send would go through too
   bool readable = false; // data, a waiting connection, the end or an error
   bool writable = false; // a send goes through; a connect has finished
   bool failed = false; // hung up or in error
};
/// Answers every entry at once, without waiting.
void pollSockets(std::span<SocketPoll> entries);
/// How a non-blocking connect ended, asked once the socket is writable:
/// NoError connected, WouldBlock still under way, UnknownError failed.
Error connectResult(NetSocket socket);
/// A dotted IPv4 address ("127.0.0.1"); false for names and anything else.
bool parseDottedAddress(std::string_view text, std::array<uint8_t, 4>& ip);

/// Starts a connection to an IPv4 address; a non-blocking socket answers
/// WouldBlock while the connection is under way.
Error connect(NetSocket socket, const NetAddress& address);

/// A pending connection (blocking mode as the platform leaves it: set it
/// explicitly) or InvalidSocket when none is waiting. remote, when given,
/// receives the peer's address.
NetSocket accept(NetSocket listenSocket, NetAddress* remote);
/// Sends what the socket takes now; bytesSent (when given) says how much.
Error send(NetSocket socket, std::span<const uint8_t> bytes, size_t* bytesSent = nullptr);
/// bytesRead == 0 with NoError means the peer closed the connection.
Error recv(NetSocket socket, std::span<uint8_t> buffer, size_t& bytesRead);
/// True once the peer has hung up or the connection failed, also while
/// input it sent before is still unread. Never waits.
bool peerHasClosed(NetSocket socket);
/// Sleeps until the socket has something to read (data, a closed connection
/// or an error) or the time is up; true when a read will not block.
bool waitForRead(NetSocket socket, uint32_t timeoutMs);

// ---- datagrams ------------------------------------------------------------------------------
// Game networking runs over UDP datagrams on one port. Addresses are IPv4
// ("IP:a.b.c.d:port"); IPX addresses parse and format but are never sent to.

constexpr uint32_t IPXKind = 0;
/// The port an address text without one names.
constexpr uint16_t kDefaultGamePort = 28000;
/// Datagrams larger than this are dropped on receipt.
constexpr size_t kMaxDatagram = EventSizes::MaxPacketData;
/// Datagrams read by one process pass, so that a flood cannot starve the
/// time ticks.
constexpr int kMaxDatagramsPerPass = 64;

/// The number a socket error shows as: 0 none, 3 would block, 5 any other.
constexpr int errorNumber(Error error)
{
   return error == Error::NoError ? 0 : error == Error::WouldBlock ? 3 : 5;
}

/// Closes any open game port, then opens the UDP socket on the port (on
/// $Pref::Net::BindAddress when set), with 32 KB buffers, broadcast allowed
/// and non-blocking; prints "UDP initialized on port %d" or "Unable to
/// initialize UDP - error %d". The port is remembered either way; true when
/// a socket is open.
bool openDatagramPort(uint16_t port);
void closeDatagramPort();
/// The port last asked for, and the one the socket got (they differ for 0).
uint16_t datagramPort();
uint16_t boundDatagramPort();
/// The main loop's network step: reads waiting datagrams (at most
/// kMaxDatagramsPerPass) and submits each as a packet event, our own
/// broadcasts dropped; then serves the TCP connections (tcpConnections.h).
void process();
/// Nothing is sent while a journal plays back.
Error sendto(const NetAddress& address, std::span<const uint8_t> bytes);

/// "ip:host:port" (the "ip:" and the port may be left out; "broadcast" is
/// 255.255.255.255, other names are resolved) or an "ipx:" address.
bool stringToAddress(std::string_view text, NetAddress& address);
std::string addressToString(const NetAddress& address);

// The socket calls under the layer above.
/// A UDP socket with 32 KB buffers and broadcast allowed, or InvalidSocket.
NetSocket openDatagramSocket();
/// One datagram; size gets its full length, which may exceed the buffer
/// (the rest is lost). WouldBlock when none is waiting.
Error receiveDatagram(NetSocket socket, std::span<uint8_t> buffer, size_t& size, NetAddress& from);
Error sendDatagram(NetSocket socket, const NetAddress& to, std::span<const uint8_t> bytes);
/// The IPv4 address of a host name; false when it does not resolve.
bool resolveHost(const std::string& name, std::array<uint8_t, 4>& ip);
/// Bytes from the system's secure random source; false when it fails.
bool secureRandomBytes(std::span<uint8_t> out);
/// True for 127.0.0.1 and every address of this machine's interfaces.
bool isLocalAddress(const std::array<uint8_t, 4>& ip);
} // namespace Net
