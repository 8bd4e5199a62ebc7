#pragma once
// IPv4 TCP sockets for the engine's servers and connections. Every call
// returns at once once a socket is non-blocking; failures are results, never
// signals (a peer that vanished mid-send does not end the process).
#include <cstddef>
#include <cstdint>
#include <span>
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
} // namespace Net
