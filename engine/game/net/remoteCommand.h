#pragma once
// Remote commands: a tagged command name with arguments sent to the other end
// of a connection, where it becomes a call of "serverCmd<name>" (on a server)
// or "clientCmd<name>" (on a client). Tagged arguments travel as the
// connection's small ids for their strings.
#include <span>
#include <string>
#include <vector>

#include "core/bitStream.h"

class NetConnection;

namespace RemoteCommand
{
/// The longest text an unpacked or expanded argument may have.
constexpr size_t kMaxArgument = 1023;
/// At most this many arguments travel in one command.
constexpr size_t kMaxArguments = 21;

/// Checks the command (a tag), drops trailing empty arguments, replaces
/// tagged arguments by the connection's small ids and queues the packed
/// command on the connection. False when nothing was queued.
bool send(NetConnection& connection, std::span<const char* const> args);

/// The argument count in 5 bits, then each argument with a 2-bit code: 0
/// empty, 1 a string, 2 a tag's small id (5 bits), 3 an integer whose text is
/// its own "%d" form.
void pack(BitStream& stream, std::span<const std::string> args);
/// False when the stream ran out or held too many arguments.
bool unpack(BitStream& stream, std::vector<std::string>& args);

/// Receive side: maps tagged arguments to this process's strings and expands
/// them (last to first), then calls "clientCmd<name>" on a connection to a
/// server, else "serverCmd<name>" with the connection's id first. A command
/// whose name is not made of letters, digits and "_" is dropped.
void dispatch(NetConnection& connection, std::vector<std::string> args);
} // namespace RemoteCommand
