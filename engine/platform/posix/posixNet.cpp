// BSD sockets behind platformNet.h.
#include "platform/platformNet.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/consoleLog.h"

namespace Net
{
namespace
{
// Maps the errno of the call that just failed. The three "try again later" codes, including
// EINPROGRESS from a nonblocking connect, become WouldBlock, and every other code becomes
// UnknownError.
Error lastError()
{
   return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINPROGRESS) ? Error::WouldBlock : Error::UnknownError;
}
} // namespace

NetSocket openSocket()
{
   // Close-on-exec: launched browsers must not inherit the game's ports.
   const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
   if (fd < 0)
      return InvalidSocket;
   // A restarted game gets its port back at once instead of after TIME_WAIT.
   const int on = 1;
   ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
   return fd;
}

Error closeSocket(NetSocket socket)
{
   // Closing InvalidSocket is refused without a system call.
   if (socket == InvalidSocket)
      return Error::UnknownError;
   return ::close(socket) == 0 ? Error::NoError : Error::UnknownError;
}

Error bind(NetSocket socket, uint16_t port, std::string_view bindAddressText)
{
   sockaddr_in address{};
   address.sin_family = AF_INET;
   address.sin_port = htons(port);
   // The any-address default, also kept when the text below fails to parse (after the warning).
   address.sin_addr.s_addr = htonl(INADDR_ANY);

   const std::string bindAddress(bindAddressText);
   if (!bindAddress.empty())
   {
      in_addr parsed{};
      if (::inet_pton(AF_INET, bindAddress.c_str(), &parsed) == 1)
      {
         address.sin_addr = parsed;
         Con::print("Binding server port to %s", bindAddress.c_str());
      }
      else
         Con::warn("inet_addr() failed for %s while binding!", bindAddress.c_str());
   }
   else
      Con::print("Binding server port to default IP");

   return ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 ? Error::NoError
                                                                                            : lastError();
}

Error listen(NetSocket socket, int backlog)
{
   return ::listen(socket, backlog) == 0 ? Error::NoError : lastError();
}

Error setBlocking(NetSocket socket, bool blocking)
{
   // Read-modify-write keeps every other status flag and changes only O_NONBLOCK.
   const int flags = ::fcntl(socket, F_GETFL, 0);
   if (flags < 0)
      return Error::UnknownError;
   const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
   return ::fcntl(socket, F_SETFL, wanted) == 0 ? Error::NoError : Error::UnknownError;
}

int maxListenBacklog()
{
   // The kernel lowers it further to net.core.somaxconn.
   return SOMAXCONN;
}

uint16_t getLocalPort(NetSocket socket)
{
   sockaddr_in address{};
   socklen_t length = sizeof(address);
   // Returns 0 when getsockname fails or the socket is not IPv4. After binding to port 0, this
   // reads back the port the kernel chose.
   if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET)
      return 0;
   return ntohs(address.sin_port);
}

void pollSockets(std::span<SocketPoll> entries)
{
   // One pollfd per entry, in the same order, so index i of the result belongs to entries[i].
   std::vector<pollfd> fds(entries.size());
   for (size_t i = 0; i < entries.size(); ++i)
   {
      fds[i].fd = entries[i].socket;
      // Read interest is always requested; write interest is requested only for entries that ask
      // for it.
      fds[i].events = static_cast<short>(POLLIN | (entries[i].wantWrite ? POLLOUT : 0));
   }
   int ready;
   do
      ready = ::poll(fds.data(), fds.size(), 0);
   while (ready < 0 && errno == EINTR);
   for (size_t i = 0; i < entries.size(); ++i)
   {
      // When poll fails or nothing is ready, every flag comes out false.
      const short got = ready > 0 ? fds[i].revents : 0;
      // A hang-up or error also counts as readable, so the next recv returns the end or the error
      // itself. failed also covers POLLNVAL, a descriptor that is not open.
      entries[i].readable = (got & (POLLIN | POLLHUP | POLLERR)) != 0;
      entries[i].writable = (got & POLLOUT) != 0;
      entries[i].failed = (got & (POLLHUP | POLLERR | POLLNVAL)) != 0;
   }
}

Error connectResult(NetSocket socket)
{
   int error = 0;
   socklen_t length = sizeof(error);
   // SO_ERROR both returns and clears the pending error of an asynchronous connect.
   if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
      return Error::UnknownError;
   if (error == 0)
   {
      // A failure whose error was already taken leaves no peer behind.
      sockaddr_in peer{};
      socklen_t peerLength = sizeof(peer);
      return ::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0 ? Error::NoError
                                                                                      : Error::UnknownError;
   }
   // Still connecting maps to WouldBlock; any other stored error, such as a refused connection, is
   // a failure.
   return error == EINPROGRESS || error == EALREADY ? Error::WouldBlock : Error::UnknownError;
}

bool parseDottedAddress(std::string_view text, std::array<uint8_t, 4>& ip)
{
   if (text.empty() || text.size() > 15)
      return false;
   in_addr parsed{};
   // inet_pton needs a NUL-terminated string, which a string_view does not promise, hence the
   // copy.
   if (::inet_pton(AF_INET, std::string(text).c_str(), &parsed) != 1)
      return false;
   std::memcpy(ip.data(), &parsed.s_addr, 4); // network order
   return true;
}

Error connect(NetSocket socket, const NetAddress& remote)
{
   sockaddr_in address{};
   address.sin_family = AF_INET;
   address.sin_port = htons(remote.port);
   std::memcpy(&address.sin_addr.s_addr, remote.ip.data(), 4); // both in network order
   // On a nonblocking socket this usually fails with EINPROGRESS, which lastError turns into
   // WouldBlock. connectResult then reports the outcome once pollSockets shows the socket
   // writable.
   if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
      return Error::NoError;
   // Interrupted, the connection still goes on in the background.
   return errno == EINTR ? Error::WouldBlock : lastError();
}

NetSocket accept(NetSocket listenSocket, NetAddress* remote)
{
   sockaddr_in address{};
   socklen_t length = sizeof(address);
   int fd;
   // accept4 sets close-on-exec together with the accept, as openSocket does for its own sockets.
   do
      fd = ::accept4(listenSocket, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
   while (fd < 0 && errno == EINTR);
   if (fd < 0)
      return InvalidSocket;
   if (remote)
   {
      *remote = NetAddress{};
      std::memcpy(remote->ip.data(), &address.sin_addr.s_addr, 4); // network order
      remote->port = ntohs(address.sin_port);
   }
   return fd;
}

Error send(NetSocket socket, std::span<const uint8_t> bytes, size_t* bytesSent)
{
   if (bytesSent)
      *bytesSent = 0;
   // An empty span returns without a system call, with *bytesSent at 0.
   if (bytes.empty())
      return Error::NoError;
   ssize_t sent;
   // MSG_NOSIGNAL: a closed peer is an error result here, not SIGPIPE.
   do
      sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
   while (sent < 0 && errno == EINTR);
   if (sent < 0)
      return lastError();
   // The count may be less than bytes.size(); the remaining bytes are left to the caller.
   // WouldBlock means nothing was sent.
   if (bytesSent)
      *bytesSent = static_cast<size_t>(sent);
   return Error::NoError;
}

Error recv(NetSocket socket, std::span<uint8_t> buffer, size_t& bytesRead)
{
   bytesRead = 0;
   ssize_t got;
   do
      got = ::recv(socket, buffer.data(), buffer.size(), 0);
   while (got < 0 && errno == EINTR);
   if (got < 0)
      return lastError();
   // A count of 0 with NoError is how an orderly close by the peer shows up, since recv returns 0
   // at end of stream.
   bytesRead = static_cast<size_t>(got);
   return Error::NoError;
}

bool peerHasClosed(NetSocket socket)
{
   // An invalid socket counts as closed.
   if (socket == InvalidSocket)
      return true;
   pollfd entry{};
   entry.fd = socket;
   // POLLRDHUP reports the peer's FIN even with unread data before it,
   // where a peeking read would only see the data.
   entry.events = POLLRDHUP;
   int ready;
   do
      ready = ::poll(&entry, 1, 0);
   while (ready < 0 && errno == EINTR);
   // True only if a hang-up, error or invalid-descriptor event is already pending, since the
   // timeout is 0.
   return ready > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool waitForRead(NetSocket socket, uint32_t timeoutMs)
{
   if (socket == InvalidSocket)
      return false;
   pollfd entry{};
   entry.fd = socket;
   entry.events = POLLIN;
   // poll takes a signed int of milliseconds, so larger values are clamped to 0x7FFFFFFF (about
   // 24.8 days). A timeout of 0 checks without waiting.
   const int timeout = timeoutMs > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(timeoutMs);
   int ready;
   do
      ready = ::poll(&entry, 1, timeout);
   while (ready < 0 && errno == EINTR);
   // True on data, and also on a hang-up or error.
   return ready > 0;
}
} // namespace Net

// ---- datagrams ---------------------------------------------------------------------------------

namespace Net
{
namespace
{
// Size requested from the kernel for both the receive and the send buffer of each datagram socket.
constexpr int kDatagramBufferBytes = 32768;

sockaddr_in toSockaddr(const NetAddress& address)
{
   sockaddr_in out{};
   out.sin_family = AF_INET;
   out.sin_port = htons(address.port);
   std::memcpy(&out.sin_addr.s_addr, address.ip.data(), 4); // both in network order
   return out;
}
} // namespace

NetSocket openDatagramSocket()
{
   // No SO_REUSEADDR: on Linux it would let a second process share the port.
   const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
   if (fd < 0)
      return InvalidSocket;
   const int size = kDatagramBufferBytes, on = 1;
   // If any option fails, the descriptor is closed, so nothing leaks. SO_BROADCAST allows sending
   // to broadcast addresses.
   if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size)) != 0 ||
       ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof(size)) != 0 ||
       ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) != 0)
   {
      ::close(fd);
      return InvalidSocket;
   }
   return fd;
}

Error receiveDatagram(NetSocket socket, std::span<uint8_t> buffer, size_t& size, NetAddress& from)
{
   size = 0;
   sockaddr_in address{};
   socklen_t length = sizeof(address);
   ssize_t got;
   // MSG_TRUNC: the full length even when the datagram did not fit.
   do
      got = ::recvfrom(socket, buffer.data(), buffer.size(), MSG_TRUNC, reinterpret_cast<sockaddr*>(&address),
                       &length);
   while (got < 0 && errno == EINTR);
   if (got < 0)
      return lastError();
   // With MSG_TRUNC, size can exceed buffer.size(). A 2000-byte datagram read into a 1500-byte
   // buffer gives size 2000, with only 1500 bytes stored and the rest discarded.
   size = static_cast<size_t>(got);
   from = NetAddress{};
   std::memcpy(from.ip.data(), &address.sin_addr.s_addr, 4);
   from.port = ntohs(address.sin_port);
   return Error::NoError;
}

Error sendDatagram(NetSocket socket, const NetAddress& to, std::span<const uint8_t> bytes)
{
   const sockaddr_in address = toSockaddr(to);
   ssize_t sent;
   do
      sent = ::sendto(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
                      sizeof(address));
   while (sent < 0 && errno == EINTR);
   // A datagram is sent whole or not at all, so no byte count is returned.
   return sent < 0 ? lastError() : Error::NoError;
}

bool resolveHost(const std::string& name, std::array<uint8_t, 4>& ip)
{
   addrinfo hints{};
   hints.ai_family = AF_INET;
   // Asking for one socket type keeps getaddrinfo from listing each address once per type.
   hints.ai_socktype = SOCK_DGRAM;
   addrinfo* found = nullptr;
   if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found)
      return false;
   bool ok = false;
   // The first IPv4 result wins; ip is left untouched when none is found.
   for (addrinfo* walk = found; walk; walk = walk->ai_next)
   {
      if (walk->ai_family == AF_INET && walk->ai_addrlen >= sizeof(sockaddr_in))
      {
         std::memcpy(ip.data(), &reinterpret_cast<const sockaddr_in*>(walk->ai_addr)->sin_addr.s_addr, 4);
         ok = true;
         break;
      }
   }
   ::freeaddrinfo(found);
   return ok;
}

bool isLocalAddress(const std::array<uint8_t, 4>& ip)
{
   // Loopback is answered without listing interfaces. Other 127.x addresses match only if an
   // interface carries them.
   if (ip == std::array<uint8_t, 4>{127, 0, 0, 1})
      return true;
   ifaddrs* list = nullptr;
   if (::getifaddrs(&list) != 0)
      return false;
   bool local = false;
   for (ifaddrs* walk = list; walk && !local; walk = walk->ifa_next)
   {
      // Entries without an address or with a non-IPv4 one are skipped. The loop stops at the first
      // match.
      if (walk->ifa_addr && walk->ifa_addr->sa_family == AF_INET)
         local = std::memcmp(&reinterpret_cast<const sockaddr_in*>(walk->ifa_addr)->sin_addr.s_addr, ip.data(), 4) == 0;
   }
   ::freeifaddrs(list);
   return local;
}
bool secureRandomBytes(std::span<uint8_t> out)
{
   size_t done = 0;
   while (done < out.size())
   {
      // getrandom can return fewer bytes than asked, so the loop continues from where it stopped.
      // With flags 0 it blocks until the kernel's pool is initialized. On failure, the bytes
      // already written remain.
      const ssize_t got = ::getrandom(out.data() + done, out.size() - done, 0);
      if (got < 0)
      {
         if (errno == EINTR)
            continue;
         return false;
      }
      done += static_cast<size_t>(got);
   }
   return true;
}
} // namespace Net
