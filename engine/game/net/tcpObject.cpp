/*
 * Connects script objects to the platform TCP layer. Each object holds one connection tag, which
 * it gets from Net::tcpConnect or Net::tcpListen or adopts as a construction argument. It links
 * itself into a 256-bucket intrusive list keyed by that tag, so the static handle* functions can
 * route platform records back to it. Received bytes are split into lines by consumeBytes, and an
 * unfinished line waits in mPartial until its end arrives or the connection closes. Any callback
 * may delete the object, so callers hold a SimObjectPtr and check it after each call, and mTag is
 * changed only through setTag so the buckets stay consistent.
 */
#include "game/net/tcpObject.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "console/consoleBinding.h"
#include "console/simGroup.h"
#include "console/simManager.h"
#include "console/simObjectPtr.h"
#include "core/strConvert.h"
#include "platform/event.h"
#include "platform/platformNet.h"
#include "platform/tcpConnections.h"

IMPLEMENT_CONOBJECT(TCPObject);

namespace
{
/// Objects by connection tag: 256 lists, indexed by the tag's low byte.
std::array<TCPObject*, 256> gTagTable{};

// Returns a reference to the head of the bucket, so callers can relink it in place; the unsigned
// cast puts negative tags in a bucket too, for example -2 goes to bucket 254.
TCPObject*& tagList(int32_t tag)
{
   return gTagTable[static_cast<uint32_t>(tag) & 255];
}
} // namespace

// Closes any connection still held and leaves the bucket, so find never returns a destroyed
// object.
TCPObject::~TCPObject()
{
   if (mTag != Net::kNoTag)
      Net::tcpClose(mTag);
   unlink();
}

// No arguments makes a plain object, and a single argument is taken as the tag of an existing
// connection; any other count is rejected.
bool TCPObject::acceptArguments(int argc, const char** argv)
{
   if (argc == 0)
      return true;
   if (argc != 1)
      return false;
   // Adopts a connection handed to onConnectRequest.
   setTag(StrConvert::toInt(argv[0]));
   return true;
}

bool TCPObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Callbacks are functions of the object's name.
   if (getName() && getName()[0])
      linkScriptNamespaces(nullptr, nullptr);
   if (SimGroup* group = Sim::getTCPGroup())
      group->addMember(this);
   return true;
}

// ---- the tag table -----------------------------------------------------------------------

void TCPObject::link()
{
   if (mTag == Net::kNoTag)
      return;
   // Pushes the object onto the front of its bucket, so find returns the object linked most
   // recently under a tag.
   TCPObject*& head = tagList(mTag);
   mNext = head;
   head = this;
}

void TCPObject::unlink()
{
   if (mTag == Net::kNoTag)
      return;
   // Walks the bucket through pointers-to-pointers, so unlinking the head and unlinking a middle
   // entry are the same step; an object not found leaves the list as it is.
   for (TCPObject** walk = &tagList(mTag); *walk; walk = &(*walk)->mNext)
      if (*walk == this)
      {
         *walk = mNext;
         break;
      }
   mNext = nullptr;
}

void TCPObject::setTag(int32_t tag)
{
   // Unlinks first, because unlink finds the bucket from the old mTag.
   unlink();
   mTag = tag;
   link();
}

TCPObject* TCPObject::find(int32_t tag)
{
   if (tag == Net::kNoTag)
      return nullptr;
   // Compares the whole tag, because tags that differ only above the low byte share a bucket (1
   // and 257, for example).
   for (TCPObject* walk = tagList(tag); walk; walk = walk->mNext)
      if (walk->mTag == tag)
         return walk;
   return nullptr;
}

// ---- operations ---------------------------------------------------------------------------

void TCPObject::connect(const char* address)
{
   // A connection the object held before would be left open with no one
   // to close it.
   disconnect();
   // If tcpConnect returns kNoTag, the object ends up unlinked and no event reaches it.
   setTag(Net::tcpConnect(address));
}

void TCPObject::listen(int32_t port)
{
   disconnect(); // as for connect
   // The state becomes Listening whatever tcpListen returns.
   mState = Listening;
   setTag(Net::tcpListen(port));
}

void TCPObject::disconnect()
{
   if (mTag == Net::kNoTag)
      return;
   // Closes before setTag, since setTag overwrites mTag.
   Net::tcpClose(mTag);
   setTag(Net::kNoTag);
}

void TCPObject::send(std::string_view bytes)
{
   // Sends the bytes exactly as given, with no terminator added.
   Net::tcpSend(mTag, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// ---- received text ------------------------------------------------------------------------

std::string TCPObject::takePartialLine()
{
   std::string line = std::move(mPartial);
   // A moved-from string is left in an unspecified state, so it is cleared explicitly.
   mPartial.clear();
   mHasPartial = false;
   return line;
}

void TCPObject::setPartialLine(std::string line, bool present)
{
   mPartial = std::move(line);
   mHasPartial = present;
}

size_t TCPObject::consumeBytes(char* data, size_t size)
{
   size_t end = 0;
   // Both '\n' and '\0' end a line, so an embedded NUL splits the text.
   while (end < size && data[end] != '\n' && data[end] != '\0')
      ++end;
   const bool lineEnds = end < size;

   // Bytes are buffered when no line end was found or when earlier text is already waiting;
   // otherwise the line is ended in place and passed on without a copy.
   if (!lineEnds || mHasPartial)
   {
      const size_t room = kMaxPartialLine - mPartial.size();
      // When the run would push the partial line to kMaxPartialLine, only `room` bytes are taken
      // and emitted as a line, and the caller feeds the rest back in. For example, with 6 bytes of
      // room and 10 unended bytes, 6 are taken and 4 remain.
      if (end >= room)
      {
         // A run this long is a line of its own.
         mPartial.append(data, room);
         const std::string line = takePartialLine();
         onLine(line.c_str());
         return room;
      }
      mPartial.append(data, end);
      mHasPartial = true;
      if (!lineEnds)
         return size;
      std::string line = takePartialLine();
      // Strips a trailing '\r' here too, even when it arrived in an earlier chunk.
      if (!line.empty() && line.back() == '\r')
         line.pop_back();
      onLine(line.c_str());
      return end + 1;
   }

   // Example: "ab\r\ncd" gives end 3, so the '\n' and the '\r' both become NUL, onLine gets "ab"
   // and 4 is returned; the next call buffers "cd".
   data[end] = '\0';
   if (end > 0 && data[end - 1] == '\r')
      data[end - 1] = '\0';
   onLine(data);
   return end + 1;
}

bool TCPObject::callScript(const char* name)
{
   return Con::callScriptMethod(this, name);
}

bool TCPObject::onLine(const char* line)
{
   return Con::callScriptMethod(this, "onLine", line);
}

bool TCPObject::onDNSResolved()
{
   // The state is set before the script runs, so the callback already sees the new state through
   // getState.
   mState = DNSResolved;
   return callScript("onDNSResolved");
}

bool TCPObject::onDNSFailed()
{
   mState = Disconnected;
   return callScript("onDNSFailed");
}

bool TCPObject::onConnected()
{
   mState = Connected;
   return callScript("onConnected");
}

bool TCPObject::onConnectFailed()
{
   mState = Disconnected;
   return callScript("onConnectFailed");
}

bool TCPObject::onConnectRequest(const char* address, int32_t tag)
{
   return Con::callScriptMethod(this, "onConnectRequest", address, tag);
}

bool TCPObject::onDisconnect()
{
   // Text after the last line end is a line too.
   if (mHasPartial)
   {
      // Flushes the unfinished line first; if that callback fails or deletes the object, the
      // onDisconnect script is not called.
      SimObjectPtr<TCPObject> self(this);
      const std::string line = takePartialLine();
      if (!onLine(line.c_str()) || !self)
         return false;
   }
   mState = Disconnected;
   return callScript("onDisconnect");
}

// ---- routing of connected events --------------------------------------------------------

void TCPObject::handleReceive(const ConnectedReceiveRecord& record)
{
   TCPObject* object = find(static_cast<int32_t>(record.tag));
   if (!object)
   {
      Con::print("Got bad connected receive event.");
      return;
   }
   // The splitter ends lines in place: it works on a copy.
   std::vector<char> bytes(record.data.begin(), record.data.end());
   // Keeps a weak handle because each onLine may delete the object.
   SimObjectPtr<TCPObject> keep(object);
   size_t done = 0;
   while (done < bytes.size())
   {
      const size_t taken = keep->consumeBytes(bytes.data() + done, bytes.size() - done);
      // Also stops when nothing was consumed, so the loop cannot spin.
      if (!keep || taken == 0)
         return;
      done += taken;
   }
}

void TCPObject::handleAccept(const ConnectedAcceptRecord& record)
{
   // Looks up the listening object; the new connection's tag goes to the script, which may create
   // a TCPObject with it. Records for unknown listeners are ignored.
   if (TCPObject* object = find(static_cast<int32_t>(record.listenTag)))
      object->onConnectRequest(Net::addressToString(record.peer).c_str(), static_cast<int32_t>(record.connectionTag));
}

void TCPObject::handleNotify(const ConnectedNotifyRecord& record)
{
   // Unknown tags are ignored here silently, unlike receive records.
   TCPObject* object = find(static_cast<int32_t>(record.tag));
   if (!object)
      return;
   switch (record.state)
   {
   case ConnectedNotifyRecord::DNSResolved: object->onDNSResolved(); break;
   case ConnectedNotifyRecord::DNSFailed: object->onDNSFailed(); break;
   case ConnectedNotifyRecord::Connected: object->onConnected(); break;
   case ConnectedNotifyRecord::ConnectFailed: object->onConnectFailed(); break;
   case ConnectedNotifyRecord::Disconnected: object->onDisconnect(); break;
   default: break;
   }
}

// ---- script methods ---------------------------------------------------------------------

// connect(address): "[ip:]host[:port]"; the port defaults to 28000.
EngineMethod(TCPObject, connect, void, 1, 1)
{
   object->connect(args.text(0));
}

// listen(port)
EngineMethod(TCPObject, listen, void, 1, 1)
{
   object->listen(args.getInt(0));
}

// send(text, ...): each text's bytes in order, nothing added between or after.
EngineMethod(TCPObject, send, void, 1, Con::kNoLimit)
{
   // Each argument goes out in its own send call.
   for (const char* text : args.from(0))
      object->send(text);
}

// disconnect()
EngineMethod(TCPObject, disconnect, void, 0, 0)
{
   object->disconnect();
}
