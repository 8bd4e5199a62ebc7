#pragma once
// TCPObject: a script object that owns one TCP connection (or listening
// port), sends text and hands received text to its script line by line.
// Scripts name callbacks after the object: a named object's namespace sits
// under the class's, so "function MyLink::onLine(%this, %line)" answers it.
//
// Every callback may delete the object: the virtuals below return false when
// the object is gone, and callers touch it no more then.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/simObject.h"

struct ConnectedAcceptRecord;
struct ConnectedNotifyRecord;
struct ConnectedReceiveRecord;

class TCPObject : public SimObject
{
   DECLARE_CONOBJECT(TCPObject, SimObject);

public:
   enum State : int32_t
   {
      Disconnected = 0,
      DNSResolved = 1,
      Connected = 2,
      Listening = 3,
   };

   /// A partial line longer than this is handed on as a line of its own, so
   /// that a peer that never ends a line cannot fill memory.
   static constexpr size_t kMaxPartialLine = 1024 * 1024;

   TCPObject() = default;
   ~TCPObject() override;

   bool acceptArguments(int argc, const char** argv) override;
   bool onAdd() override;

   int32_t getTag() const { return mTag; }
   State getState() const { return mState; }
   /// Links the object under a new tag (kNoTag unlinks it).
   void setTag(int32_t tag);

   void connect(const char* address);
   void listen(int32_t port);
   /// Unlinks and closes the connection; the state stays, no callback runs.
   void disconnect();
   void send(std::string_view bytes);

   /// Takes at most one line's worth of received bytes (the line end is
   /// overwritten in place) and returns how many it took.
   virtual size_t consumeBytes(char* data, size_t size);
   virtual bool onLine(const char* line);
   virtual bool onDNSResolved();
   virtual bool onDNSFailed();
   virtual bool onConnected();
   virtual bool onConnectFailed();
   virtual bool onConnectRequest(const char* address, int32_t tag);
   virtual bool onDisconnect();

   // ---- routing of the connected events (the application's handlers) ----
   /// The first object linked under the tag, or none.
   static TCPObject* find(int32_t tag);
   static void handleReceive(const ConnectedReceiveRecord& record);
   static void handleAccept(const ConnectedAcceptRecord& record);
   static void handleNotify(const ConnectedNotifyRecord& record);

protected:
   /// Calls the script method `name` (no arguments); false when the object
   /// went with it.
   bool callScript(const char* name);
   /// Takes the pending partial line out (empty when none).
   std::string takePartialLine();
   bool hasPartialLine() const { return mHasPartial; }
   void setPartialLine(std::string line, bool present);
   void setState(State state) { mState = state; }

private:
   void link();
   void unlink();

   int32_t mTag = -1;
   TCPObject* mNext = nullptr;
   State mState = Disconnected;
   std::string mPartial;
   bool mHasPartial = false;
};
