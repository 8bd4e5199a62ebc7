/*
 * Sends script commands across a connection and runs them when they arrive. send replaces each
 * tagged argument with the connection's small id for its string (at most 32, kept in sentTags),
 * packs the arguments into a bit stream and queues the bytes on connection.remoteCommands. pack
 * and unpack share one wire layout, so their codes and bit widths must change together. dispatch
 * maps received small ids through receivedTags to this process's tag strings and expands
 * "%1".."%9" in them from later arguments. It then calls the script function named by the command
 * tag, with "clientCmd" or "serverCmd" prefixed.
 */
#include "game/net/remoteCommand.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "console/consoleBinding.h"
#include "sim/netConnection.h"
#include "sim/netStringTable.h"

namespace RemoteCommand
{
namespace
{
enum ArgumentCode
{
   EmptyArgument = 0,
   StringArgument = 1,
   TagArgument = 2,
   IntegerArgument = 3,
};
// Small ids travel in 5 bits, which is why a connection holds at most 32 of them.
constexpr uint32_t kSmallIdBits = 5;
constexpr uint32_t kMaxSmallIds = 1u << kSmallIdBits;

bool isTag(const std::string& text)
{
   // A tag is text whose first byte has the value 1; NetStringTable::idOf reads the rest.
   return !text.empty() && text[0] == 1;
}

/// The integer when the text is exactly its own "%d" form.
bool canonicalInteger(const std::string& text, int32_t& value)
{
   // Eleven characters are enough for the longest accepted form, "-2147483647"; longer text is
   // never canonical.
   if (text.empty() || text.size() > 11)
      return false;
   char* end = nullptr;
   const long long parsed = std::strtoll(text.c_str(), &end, 10);
   // The magnitude travels in at most 31 bits.
   if (*end != '\0' || parsed <= -(1LL << 31) || parsed >= (1LL << 31))
      return false;
   value = static_cast<int32_t>(parsed);
   // The round trip rejects text that strtoll accepts but that would not come back the same, such
   // as "007", "+5" or " 5", so unpacking reproduces the exact text sent.
   return std::to_string(value) == text;
}

/// The connection's small id for a string, made known to the peer on first
/// use; -1 when every small id is taken.
int32_t smallIdFor(NetConnection& connection, uint32_t stringId)
{
   // The small id is the string's position in sentTags, so the first string sent on a connection
   // gets 0 and the second gets 1.
   auto found = std::find(connection.sentTags.begin(), connection.sentTags.end(), stringId);
   if (found != connection.sentTags.end())
      return static_cast<int32_t>(found - connection.sentTags.begin());
   if (connection.sentTags.size() >= kMaxSmallIds)
      return -1;
   if (NetStringTable* table = NetStringTable::get())
      table->holdTag(stringId);
   connection.sentTags.push_back(stringId);
   return static_cast<int32_t>(connection.sentTags.size() - 1);
}

/// The text after the first blank of an expanded tag ("" when none).
std::string afterBlank(const std::string& text)
{
   const size_t blank = text.find(' ');
   return blank == std::string::npos ? std::string() : text.substr(blank + 1);
}

bool isPlainName(const std::string& text)
{
   return !text.empty() &&
          std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}
} // namespace

bool send(NetConnection& connection, std::span<const char* const> args)
{
   // The first argument must be a tag. A plain-text command is refused before anything is packed.
   if (args.empty() || args[0][0] != 1)
   {
      Con::error(Con::TypeScript, "Remote Command Error - command must be a tag.");
      return false;
   }
   // Arguments past kMaxArguments (21) are dropped first, then trailing empty ones: ("cmd", "a",
   // "", "") packs as two. The command at index 0 always stays.
   size_t count = std::min(args.size(), kMaxArguments);
   while (count > 1 && args[count - 1][0] == '\0')
      --count;
   std::vector<std::string> packed;
   for (size_t i = 0; i < count; ++i)
   {
      std::string text = args[i];
      if (isTag(text))
      {
         const int32_t small = smallIdFor(connection, static_cast<uint32_t>(NetStringTable::idOf(text.c_str())));
         // When no small id is free, the whole command is refused. Tags that got small ids earlier
         // in this call keep them.
         if (small < 0)
            return false;
         text = NetStringTable::tagForm(static_cast<uint32_t>(small));
      }
      packed.push_back(std::move(text));
   }
   GrowableBitStream stream;
   pack(stream, packed);
   connection.remoteCommands.emplace_back(stream.getBuffer(), stream.getBuffer() + stream.getPosition());
   return true;
}

void pack(BitStream& stream, std::span<const std::string> args)
{
   // The count field holds up to 31 in 5 bits, more than the 21 that send allows and unpack
   // accepts.
   stream.putInt(static_cast<int32_t>(args.size()), 5);
   for (const std::string& text : args)
   {
      int32_t value = 0;
      if (text.empty())
         stream.putInt(EmptyArgument, 2);
      else if (isTag(text))
      {
         stream.putInt(TagArgument, 2);
         // send has already rewritten each tag as the tag form of its small id, so idOf yields
         // that small id here.
         stream.putInt(NetStringTable::idOf(text.c_str()), kSmallIdBits);
      }
      else if (canonicalInteger(text, value))
      {
         stream.putInt(IntegerArgument, 2);
         // The magnitude is taken in unsigned arithmetic and the sign travels as its own flag.
         // Widths follow the size: 100 takes 1+1+7 = 9 bits, 1000 takes 1+1+1+15 = 18 and 100000
         // takes 1+1+1+31 = 34.
         const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
         stream.putFlag(value < 0);
         if (stream.putFlag(magnitude < 128))
            stream.putInt(static_cast<int32_t>(magnitude), 7);
         else if (stream.putFlag(magnitude < 32768))
            stream.putInt(static_cast<int32_t>(magnitude), 15);
         else
            stream.putInt(static_cast<int32_t>(magnitude), 31);
      }
      else
      {
         stream.putInt(StringArgument, 2);
         stream.writeString(text.c_str(), 255);
      }
   }
}

bool unpack(BitStream& stream, std::vector<std::string>& args)
{
   args.clear();
   const auto count = static_cast<uint32_t>(stream.getInt(5));
   // A count over 21 makes the packet bad before any argument is read.
   if (count > kMaxArguments)
      return false;
   // Reading stops once the stream reports an error; the false return then tells the caller not to
   // use the partial list.
   for (uint32_t i = 0; i < count && !stream.hasError(); ++i)
   {
      switch (stream.getInt(2))
      {
      case EmptyArgument: args.emplace_back(); break;
      case TagArgument:
         args.push_back(NetStringTable::tagForm(static_cast<uint32_t>(stream.getInt(kSmallIdBits))));
         break;
      case IntegerArgument:
      {
         const bool negative = stream.getFlag();
         uint32_t magnitude;
         if (stream.getFlag())
            magnitude = static_cast<uint32_t>(stream.getInt(7));
         else if (stream.getFlag())
            magnitude = static_cast<uint32_t>(stream.getInt(15));
         else
            magnitude = static_cast<uint32_t>(stream.getInt(31));
         // Widening to 64 bits keeps the negated 31-bit magnitude exact before it is turned back
         // into text.
         const int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
         args.push_back(std::to_string(value));
         break;
      }
      // Code 1 (a string) lands here. The buffer holds 255 bytes and a terminator, matching the
      // 255 limit that pack passes to writeString.
      default:
      {
         char text[256] = "";
         stream.readString(text);
         args.emplace_back(text);
      }
      }
   }
   return !stream.hasError();
}

void dispatch(NetConnection& connection, std::vector<std::string> args)
{
   // Nothing runs unless the command is a tag, as send also requires on the sending side.
   if (args.empty() || !isTag(args[0]))
      return;
   NetStringTable* table = NetStringTable::get();
   // Tags are expanded from last to first, so a "%n" that copies a later argument picks up that
   // argument already expanded; afterBlank then drops its leading tag form.
   for (size_t i = args.size(); i-- > 0;)
   {
      if (!isTag(args[i]))
         continue;
      const int32_t small = NetStringTable::idOf(args[i].c_str());
      // A small id this connection never received maps to 0, and the table is asked for that id's
      // text like any other.
      const uint32_t id = small >= 0 && static_cast<size_t>(small) < connection.receivedTags.size()
                             ? connection.receivedTags[static_cast<size_t>(small)]
                             : 0;
      const char* text = table ? table->tagText(id) : nullptr;
      // Each expanded tag keeps its own tag form and a blank before the text, which is what
      // afterBlank relies on. For example, text "Hi %1" with args[i+1] = "Bob" becomes the tag
      // form, then " Hi Bob".
      std::string expanded = NetStringTable::tagForm(id) + " ";
      if (!text)
         expanded += "<NULL>";
      for (const char* at = text; at && *at && expanded.size() < kMaxArgument; ++at)
      {
         // "%1" to "%9" name the argument that many places after this one. An index past the end
         // expands to nothing, and a "%" before anything else is copied as it is.
         if (at[0] == '%' && at[1] >= '1' && at[1] <= '9')
         {
            const size_t index = i + static_cast<size_t>(at[1] - '0');
            if (index < args.size())
               expanded += isTag(args[index]) ? afterBlank(args[index]) : args[index];
            ++at;
         }
         else
            expanded += *at;
      }
      // The loop can overshoot kMaxArgument (1023) by one whole copied argument, so the result is
      // cut to the limit afterwards.
      expanded.resize(std::min(expanded.size(), kMaxArgument));
      args[i] = std::move(expanded);
   }

   // The peer's text names the function: only a plain name is ever called.
   const std::string command = afterBlank(args[0]);
   if (!isPlainName(command))
      return;
   std::vector<std::string> call;
   const bool toServer = connection.isConnectionToServer();
   // A command arriving on the connection to a server runs "clientCmd<name>". Any other runs
   // "serverCmd<name>", with the connection's id as its first argument ahead of the remaining
   // arguments.
   call.push_back((toServer ? "clientCmd" : "serverCmd") + command);
   if (!toServer)
      call.push_back(std::to_string(connection.getId()));
   call.insert(call.end(), args.begin() + 1, args.end());
   std::vector<const char*> argv;
   for (const std::string& text : call)
      argv.push_back(text.c_str());
   Con::execute(static_cast<int>(argv.size()), argv.data());
}
} // namespace RemoteCommand

// ---- script functions -------------------------------------------------------------------

// commandToServer(command tag, arguments...): sends on the local server connection.
EngineFunction(commandToServer, void, 1, 20)
{
   if (NetConnection* server = NetConnection::getServerConnection())
      RemoteCommand::send(*server, args.from(0));
}

// commandToClient(connection, command tag, arguments...)
EngineFunction(commandToClient, void, 2, 21)
{
   if (NetConnection* connection = args.object<NetConnection>(0))
      RemoteCommand::send(*connection, args.from(1));
}
