#include "console/telnetDebugger.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "console/consoleInternal.h"
#include "core/strConvert.h"
#include "platform/event.h"
#include "platform/eventSink.h"

namespace
{
TelnetDebugger* sDebugger = nullptr;

bool isBlank(char c)
{
   return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/// Matches a request the way the protocol's clients expect a C scan to: a
/// blank in the pattern takes any run of white space (also none), "%s" a
/// word, "%d" an optionally signed run of digits, "%[^\n]" the rest of the
/// line (at least one character), anything else itself. True only when
/// every field was read.
bool scanRequest(std::string_view line, std::string_view pattern, std::vector<std::string_view>& fields)
{
   constexpr std::string_view kRestOfLine = "%[^\n]";
   fields.clear();
   size_t at = 0;
   auto skipBlanks = [&] {
      while (at < line.size() && isBlank(line[at]))
         ++at;
   };
   for (size_t p = 0; p < pattern.size();)
   {
      const std::string_view rest = pattern.substr(p);
      if (rest[0] == ' ')
      {
         skipBlanks();
         ++p;
      }
      else if (rest.starts_with("%s"))
      {
         skipBlanks();
         const size_t start = at;
         while (at < line.size() && !isBlank(line[at]))
            ++at;
         if (at == start)
            return false;
         fields.push_back(line.substr(start, at - start));
         p += 2;
      }
      else if (rest.starts_with("%d"))
      {
         skipBlanks();
         const size_t start = at;
         if (at < line.size() && (line[at] == '+' || line[at] == '-'))
            ++at;
         const size_t digits = at;
         while (at < line.size() && line[at] >= '0' && line[at] <= '9')
            ++at;
         if (at == digits)
            return false;
         fields.push_back(line.substr(start, at - start));
         p += 2;
      }
      else if (rest.starts_with(kRestOfLine))
      {
         const size_t start = at;
         while (at < line.size() && line[at] != '\n')
            ++at;
         if (at == start)
            return false;
         fields.push_back(line.substr(start, at - start));
         p += kRestOfLine.size();
      }
      else
      {
         if (at >= line.size() || line[at] != rest[0])
            return false;
         ++at;
         ++p;
      }
   }
   return true;
}

/// A reply's payload on one line: a line end inside it would read as a
/// protocol line of its own (a made-up BREAK, say) to the front end.
std::string onOneLine(std::string_view text)
{
   std::string out(text);
   std::replace_if(out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
   return out;
}

int32_t toInt(std::string_view field)
{
   return StrConvert::toInt(std::string(field).c_str());
}

InternedString findName(std::string_view text)
{
   // Lookup only: a name nobody interned belongs to no loaded unit, and
   // requests must not grow the table.
   StringTable* table = StringTable::instance();
   return table ? table->find(text) : nullptr;
}

int32_t localFrameCount()
{
   return static_cast<int32_t>(gEvalState.stack.size());
}

void forEachUnit(void (CodeBlock::*operation)())
{
   for (CodeBlock* block = CodeBlock::getCodeBlockList(); block; block = block->nextFile)
      (block->*operation)();
}
} // namespace

TelnetDebugger::TelnetDebugger()
{
   Con::addOutputListener(outputListener);
}

TelnetDebugger::~TelnetDebugger()
{
   CodeBlock::setDebugHooks(nullptr);
   Con::removeOutputListener(outputListener);
}

TelnetDebugger* TelnetDebugger::get()
{
   return sDebugger;
}

void TelnetDebugger::create()
{
   if (!sDebugger)
      sDebugger = new TelnetDebugger;
}

void TelnetDebugger::destroy()
{
   delete sDebugger;
   sDebugger = nullptr;
}

void TelnetDebugger::setParameters(int newPort, std::string_view newPassword)
{
   // A debugger that logged in with the old password, or came in through
   // a port that closes or moves, is let go.
   if (newPassword != password)
      server.closeLoggedInWith(Connected);
   password.assign(newPassword);
   server.listen(newPort);
   if (state != NotConnected && !peer())
      disconnect();
}

void TelnetDebugger::process()
{
   server.beginPass([this](Net::NetSocket socket, const NetAddress& remote) { return acceptPeer(socket, remote); });
   if (state != NotConnected && !peer())
      disconnect(); // its time to log in ran out
   if (TelnetConnection* connection = peer(); connection && server.mayReadInput(*connection))
      processRequest();
   if (state == NotConnected)
      forgetConnection();
   server.endPass();
}

TelnetConnection* TelnetDebugger::peer() const
{
   for (const auto& connection : server.connections())
      if (connection->isOpen())
         return connection.get();
   return nullptr;
}

std::unique_ptr<TelnetConnection> TelnetDebugger::acceptPeer(Net::NetSocket socket, const NetAddress& remote)
{
   if (TelnetConnection* current = peer())
   {
      // One debugger at a time, and one that logged in keeps its place;
      // but one that has just hung up, with its close not noticed yet,
      // must not turn away its own reconnection.
      if (current->isLoggedIn() && !current->peerHasClosed())
         return nullptr;
      // One that never gave the password gives way: else anybody could
      // hold the only place without knowing it.
      disconnect();
      forgetConnection();
   }
   state = PasswordTry;
   // The interpreter reports calls and breakpoints only while a debugger is
   // connected: every script call pays for the hooks.
   CodeBlock::setDebugHooks(this);
   lineLength = 0;
   return std::make_unique<TelnetConnection>(socket, remote);
}

void TelnetDebugger::send(std::string_view text)
{
   if (TelnetConnection* connection = peer())
      connection->send(text);
}

void TelnetDebugger::disconnect()
{
   if (TelnetConnection* connection = peer())
      connection->close();
   state = NotConnected;
   lineLength = 0;
   CodeBlock::setDebugHooks(nullptr);
}

void TelnetDebugger::forgetConnection()
{
   removeAllBreakpoints();
   stepInto = false;
   stepDepth = -1;
}

bool TelnetDebugger::processRequest()
{
   while (TelnetConnection* connection = peer())
   {
      size_t i = 0;
      while (i < lineLength)
      {
         char& c = requestBuffer[i];
         if (c == '\0')
            c = '_';
         if (c != '\n' && c != '\r')
         {
            ++i;
            continue;
         }
         if (i == 0)
         {
            // The second half of a CR LF, or an empty line.
            std::memmove(requestBuffer.data(), requestBuffer.data() + 1, --lineLength);
            continue;
         }
         c = '\n';
         // Take the request out first: it may run script code that stops at
         // a breakpoint and reads further requests.
         const std::string request(requestBuffer.data(), i + 1);
         lineLength -= i + 1;
         std::memmove(requestBuffer.data(), requestBuffer.data() + i + 1, lineLength);
         executeRequest(request);
         return true;
      }

      if (lineLength == requestBuffer.size())
      {
         disconnect(); // no line end in a full buffer
         return false;
      }
      size_t received = 0;
      const Net::Error error = connection->receive(
         std::span(reinterpret_cast<uint8_t*>(requestBuffer.data()) + lineLength, requestBuffer.size() - lineLength),
         received);
      if (error == Net::Error::WouldBlock)
         return false;
      if (error != Net::Error::NoError || received == 0)
      {
         disconnect();
         return false;
      }
      lineLength += received;
   }
   return false;
}

void TelnetDebugger::checkPassword(std::string_view line)
{
   TelnetConnection* connection = peer();
   if (!connection)
      return;
   if (TelnetServer::passwordMatches(line, password))
   {
      server.loginSucceeded(*connection, Connected);
      send("PASS Connected.\r\n");
      state = Connected;
   }
   else
   {
      // The next connection from there waits: this one gets no second try.
      server.loginFailed(*connection);
      send("PASS WrongPassword.\r\n");
      disconnect();
   }
}

void TelnetDebugger::executeRequest(std::string_view request)
{
   std::string_view line = request;
   if (line.ends_with('\n'))
      line.remove_suffix(1);
   if (state == PasswordTry)
   {
      checkPassword(line);
      return;
   }
   if (state != Connected)
      return;

   std::vector<std::string_view> f;
   if (scanRequest(request, "CEVAL %[^\n]", f))
   {
      // Runs like a line typed at the local console, at the next time advance.
      Platform::submitEvent(Event(ConsoleLineRecord{std::string(f[0].substr(0, EventSizes::MaxConsoleLineLength))}));
   }
   else if (scanRequest(request, "BRKVARSET %s %d %[^\n]", f))
      send("addVariableBreakpoint\r\n");
   else if (scanRequest(request, "BRKVARCLR %s", f))
      send("removeVariableBreakpoint\r\n");
   else if (scanRequest(request, "BRKSET %s %d %s %d %[^\n]", f))
   {
      const int32_t breakLine = toInt(f[1]);
      if (breakLine >= 0)
         addBreakpoint(f[0], static_cast<uint32_t>(breakLine), StrConvert::toBool(std::string(f[2]).c_str()),
                       toInt(f[3]), f[4]);
   }
   else if (scanRequest(request, "BRKCLR %s %d", f))
   {
      const int32_t breakLine = toInt(f[1]);
      if (breakLine >= 0)
         removeBreakpoint(f[0], static_cast<uint32_t>(breakLine));
   }
   else if (line == "BRKCLRALL")
      removeAllBreakpoints();
   else if (line == "CONTINUE")
      resume(false, -1);
   else if (line == "STEPIN")
   {
      forEachUnit(&CodeBlock::armAllLines);
      resume(true, -1);
   }
   else if (line == "STEPOVER")
      resume(false, localFrameCount());
   else if (line == "STEPOUT")
      resume(false, localFrameCount() - 1);
   else if (scanRequest(request, "EVAL %s %d %[^\n]", f))
      evaluate(f[0], f[2]); // the frame number is accepted and not used
   else if (line == "FILELIST")
      sendFileList();
   else if (scanRequest(request, "BREAKLIST %s", f))
      sendBreakList(f[0]);
   else
      send("DBGERR Invalid command!\r\n");
}

void TelnetDebugger::resume(bool stepIn, int32_t depth)
{
   stepInto = stepIn;
   stepDepth = depth;
   holding = false;
   send("RUNNING\r\n");
}

// ---- breakpoints --------------------------------------------------------------------

TelnetDebugger::BreakRecord* TelnetDebugger::findBreakpoint(InternedString fileName, uint32_t line)
{
   for (BreakRecord& record : breakpoints)
      if (record.fileName == fileName && record.line == line)
         return &record;
   return nullptr;
}

void TelnetDebugger::addBreakpoint(std::string_view file, uint32_t line, bool clear, int32_t passCount,
                                   std::string_view condition)
{
   InternedString fileName = findName(file);
   if (!fileName)
      return;
   if (BreakRecord* record = findBreakpoint(fileName, line))
   {
      record->condition.assign(condition);
      record->passCount = passCount;
      record->clear = clear;
      record->currentCount = 0;
      return;
   }
   CodeBlock* block = CodeBlock::find(fileName);
   if (!block)
      return;
   block->armLine(line);
   BreakRecord record;
   record.fileName = fileName;
   record.line = line;
   record.passCount = passCount;
   record.condition.assign(condition);
   record.clear = clear;
   breakpoints.insert(breakpoints.begin(), std::move(record));
}

void TelnetDebugger::removeBreakpoint(std::string_view file, uint32_t line)
{
   InternedString fileName = findName(file);
   if (!fileName)
      return;
   for (auto it = breakpoints.begin(); it != breakpoints.end(); ++it)
      if (it->fileName == fileName && it->line == line)
      {
         breakpoints.erase(it);
         if (CodeBlock* block = CodeBlock::find(fileName))
            block->disarmLine(line);
         return;
      }
}

void TelnetDebugger::removeAllBreakpoints()
{
   for (const BreakRecord& record : breakpoints)
      if (CodeBlock* block = CodeBlock::find(record.fileName))
         block->disarmLine(record.line);
   breakpoints.clear();
}

// ---- the interpreter's hooks ----------------------------------------------------------

void TelnetDebugger::breakpointReached(CodeBlock* block, uint32_t line)
{
   // No stop while stopped, or while a condition runs.
   if (holding)
      return;

   if (stepInto)
   {
      // One step done: only real breakpoints stay armed.
      forEachUnit(&CodeBlock::disarmAllLines);
      for (const BreakRecord& record : breakpoints)
         if (CodeBlock* unit = CodeBlock::find(record.fileName))
            unit->armLine(record.line);
      holdAtBreak();
      return;
   }

   if (!block || !block->name || !findBreakpoint(block->name, line))
      return;
   const InternedString fileName = block->name;

   holding = true;
   // A condition that does not compile reads as false, not as the last result.
   Con::setVar("$dbgResult", "");
   Con::evalFormatted("$dbgResult = %s;", findBreakpoint(fileName, line)->condition.c_str());
   if (Con::getBoolVar("$dbgResult", false))
   {
      BreakRecord* record = findBreakpoint(fileName, line);
      // A pass count of 0 or 1 stops at every hit.
      if (record && ++record->currentCount >= record->passCount)
      {
         record->currentCount = 0;
         if (record->clear)
            removeBreakpoint(fileName, line);
         holdAtBreak();
      }
   }
   holding = false;
}

void TelnetDebugger::callCompleted()
{
   if (state != NotConnected && stepDepth == localFrameCount())
   {
      forEachUnit(&CodeBlock::armAllLines);
      stepInto = true;
   }
}

void TelnetDebugger::holdAtBreak()
{
   holding = true;
   sendBreakStack();
   // The game stands still here; sleep in poll until the developer speaks.
   while (holding && peer())
      if (!processRequest())
         if (TelnetConnection* connection = peer())
            connection->waitForInput(kHoldPollMs);

   if (!peer())
   {
      forgetConnection();
      holding = false;
   }
}

void TelnetDebugger::sendBreakStack()
{
   std::string out = "BREAK";
   for (auto it = gEvalState.stack.rbegin(); it != gEvalState.stack.rend(); ++it)
   {
      const VariableTable& frame = **it;
      const char* file = frame.codeBlock && frame.codeBlock->name && *frame.codeBlock->name ? frame.codeBlock->name
                                                                                          : "N/A";
      uint32_t line = 0, opcode = 0;
      if (frame.codeBlock)
         frame.codeBlock->findBreakLine(frame.ip, line, opcode);
      const char* function = frame.functionName && *frame.functionName ? frame.functionName : "N/A";
      out += StrConvert::formatString(" %s %u %s", onOneLine(file).c_str(), line, onOneLine(function).c_str());
   }
   out += "\r\n";
   send(out);
}

// ---- requests that answer ---------------------------------------------------------------

void TelnetDebugger::evaluate(std::string_view tag, std::string_view expression)
{
   // Cleared first so that an expression that does not compile answers
   // empty rather than with the previous result.
   Con::setVar("$dbgResult", "");
   Con::evalFormatted("$dbgResult = %s;", std::string(expression).c_str());
   std::string value = Con::getVar("$dbgResult");
   if (value.empty())
      value = "\"\"";
   std::string out = "EVALOUT ";
   out.append(tag);
   out += ' ';
   out += onOneLine(value);
   out += "\r\n";
   send(out);
}

void TelnetDebugger::sendFileList()
{
   std::string out = "FILELISTOUT ";
   bool first = true;
   for (CodeBlock* block = CodeBlock::getCodeBlockList(); block; block = block->nextFile)
      if (block->name && *block->name)
      {
         if (!first)
            out += ' ';
         out += onOneLine(block->name);
         first = false;
      }
   out += "\r\n";
   send(out);
}

void TelnetDebugger::sendBreakList(std::string_view file)
{
   InternedString fileName = findName(file);
   CodeBlock* block = fileName ? CodeBlock::find(fileName) : nullptr;
   if (!block)
   {
      send("DBGERR No Such file!");
      return;
   }
   const size_t pairs = block->breakList.size() / 2;
   std::string out = "BREAKLISTOUT ";
   out.append(file);
   out += StrConvert::formatString(" %zu", pairs);
   for (size_t i = 0; i < pairs; ++i)
      out += StrConvert::formatString(" %u %u", block->breakList[i * 2], block->breakList[i * 2 + 1]);
   out += "\r\n";
   send(out);
}

void TelnetDebugger::outputListener(int, const char* text)
{
   if (!sDebugger || sDebugger->state != Connected)
      return;
   std::string out = "COUT ";
   out += onOneLine(text);
   out += "\r\n";
   sDebugger->send(out);
}

// ---- console functions ---------------------------------------------------------------

// dbgSetParameters(int port, string password)
EngineFunction(dbgSetParameters, void, 2, 2)
{
   if (TelnetDebugger* debugger = TelnetDebugger::get())
      debugger->setParameters(args.getInt(0), args.text(1));
}
