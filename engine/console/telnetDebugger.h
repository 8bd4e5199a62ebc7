#pragma once
// The remote script debugger: one TCP connection at a time speaking a line
// protocol for breakpoints, stepping, call stacks, evaluation and file
// lists. At a breakpoint the interpreter stops inside breakpointReached and
// the debugger serves requests (sleeping in poll between them) until the
// developer lets the script go on. Idle until a script gives it a port
// (dbgSetParameters).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/codeBlock.h"
#include "console/telnetServer.h"
#include "core/stringTable.h"

class TelnetDebugger : public ScriptDebugHooks
{
public:
   enum State
   {
      NotConnected = 0,
      PasswordTry = 1,
      Connected = 2,
   };

   static constexpr size_t kRequestBufferSize = 2048;
   /// While stopped, the longest sleep between checks of the connection.
   static constexpr uint32_t kHoldPollMs = 250;

   struct BreakRecord
   {
      /// The unit is found by name when needed: units come and go as
      /// scripts are executed again, a stored pointer could dangle.
      InternedString fileName = nullptr;
      uint32_t line = 0;
      int32_t passCount = 0;
      int32_t currentCount = 0;
      std::string condition;
      bool clear = false; // removed when it fires
   };

   TelnetDebugger();
   ~TelnetDebugger() override;
   TelnetDebugger(const TelnetDebugger&) = delete;
   TelnetDebugger& operator=(const TelnetDebugger&) = delete;

   /// The process-wide debugger, none before create and after destroy. It
   /// is the interpreter's debug hook while it exists.
   static TelnetDebugger* get();
   static void create();
   static void destroy();

   /// Port -1 or 0 stops listening. Closing or moving the port, or
   /// changing the password, disconnects the debugger. An empty password
   /// lets nobody in.
   void setParameters(int port, std::string_view password);
   /// Accepts waiting connections and serves at most one request.
   void process();

   void breakpointReached(CodeBlock* block, uint32_t line) override;
   void callCompleted() override;

   int getState() const { return state; }
   bool isListening() const { return server.isListening(); }
   const std::vector<BreakRecord>& getBreakpoints() const { return breakpoints; }

private:
   static void outputListener(int level, const char* text);
   /// The one debugger connection, none when nobody is connected.
   TelnetConnection* peer() const;
   std::unique_ptr<TelnetConnection> acceptPeer(Net::NetSocket socket, const NetAddress& remote);
   void send(std::string_view text);
   void disconnect();
   /// Reads until one request is complete and runs it; false when none
   /// is complete yet or the connection was lost.
   bool processRequest();
   void executeRequest(std::string_view request);
   void checkPassword(std::string_view line);

   void addBreakpoint(std::string_view file, uint32_t line, bool clear, int32_t passCount, std::string_view condition);
   void removeBreakpoint(std::string_view file, uint32_t line);
   void removeAllBreakpoints();
   BreakRecord* findBreakpoint(InternedString fileName, uint32_t line);
   void forgetConnection();

   void holdAtBreak();
   void sendBreakStack();
   void resume(bool stepIn, int32_t depth);
   void evaluate(std::string_view tag, std::string_view expression);
   void sendFileList();
   void sendBreakList(std::string_view file);

   TelnetServer server{{.serviceName = "Debugger", .connectionWord = "Debugger", .delayByAddress = true}};
   std::string password;
   int state = NotConnected;
   std::array<char, kRequestBufferSize> requestBuffer{};
   size_t lineLength = 0;
   /// Newest first.
   std::vector<BreakRecord> breakpoints;

   bool holding = false;
   bool stepInto = false;
   int32_t stepDepth = -1;
};
