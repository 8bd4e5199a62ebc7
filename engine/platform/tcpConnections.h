#pragma once
// Scripted TCP connections: listening ports, outgoing connections and their
// traffic on non-blocking sockets. Nothing here waits: the main loop's network
// step (processConnections) polls every socket, takes finished name lookups
// up and turns what happened into connected accept, receive and notify events
// through the event sink, so that a journal records and replays them.
//
// A connection is named by a tag the layer issues, never by a socket handle:
// a script can reach only connections this layer made or accepted. The tag -1
// names none. While a journal plays back, listen, connect and send read their
// results from the journal and no socket is touched.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace Net
{
/// The tag of no connection.
constexpr int32_t kNoTag = -1;
/// The most a receive event carries.
constexpr size_t kMaxReceive = 1500;
/// Connections taken from one listening port per pass, so that a flood of
/// clients cannot starve the main loop.
constexpr int kMaxAcceptsPerPass = 8;
/// Bytes read from one connection per pass.
constexpr size_t kMaxReceivePerPass = 64 * 1024;
/// Bytes a connection may hold back when its peer reads slower than the
/// game sends; past that a send fails.
constexpr size_t kMaxQueuedSend = 4 * 1024 * 1024;

/// Send results: 0 sent (or queued), 5 failed.
constexpr int32_t kSendOK = 0;
constexpr int32_t kSendFailed = 5;

/// Opens a listening port (on $Pref::Net::BindAddress when set) and returns
/// its tag; kNoTag after "Connect error: %d" when the port cannot be had.
int32_t tcpListen(int32_t port);
/// Starts a connection to "[ip:]host[:port]" (kDefaultGamePort when left out).
/// kNoTag at once for "ipx:" addresses, the host "broadcast" and sockets
/// that cannot be made; otherwise a tag whose notify events follow: 0 name
/// resolved (names only, not dotted addresses), 1 name not found, 2
/// connected, 3 connection failed, 4 disconnected.
int32_t tcpConnect(std::string_view address);
/// Closes the connection or listening port; a pending name lookup is
/// dropped. Bytes still queued for sending go out first, in the background.
void tcpClose(int32_t tag);
/// Sends the bytes in order after any queued before; what the socket does
/// not take now is queued. kSendFailed for unknown and unconnected tags and
/// when the queue would pass kMaxQueuedSend.
int32_t tcpSend(int32_t tag, std::span<const uint8_t> bytes);

/// The TCP part of the network step (Net::process): accepts, reads, flushes queues, finishes connects and
/// name lookups, and submits the events of all that.
void processConnections();
/// Closes every connection and drops pending lookups.
void shutdownConnections();

/// Open connections and listening ports (tests and the soak check).
size_t openConnectionCount();
/// The port a listening tag is bound to (the system's pick for port 0); 0
/// for other tags.
uint16_t listeningPort(int32_t tag);
} // namespace Net
