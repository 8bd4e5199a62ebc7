// TCPObject and HTTPObject: the line splitter, the HTTP request bytes and
// response parsing fed as receive events, and whole sessions over loopback
// through the connection layer, its events routed as the player routes them.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "../console/simFixture.h"
#include "console/simBase.h"
#include "game/gameInterface.h"
#include "game/net/httpObject.h"
#include "game/net/tcpObject.h"
#include "platform/event.h"
#include "platform/platformNet.h"
#include "platform/tcpConnections.h"
#include "support/consoleCapture.h"

namespace
{
/// Routes connected events to the TCP objects, as the player does.
class Router : public GameInterface
{
public:
   void handleConnectedAccept(const Event& e) override { TCPObject::handleAccept(std::get<ConnectedAcceptRecord>(e)); }
   void handleConnectedReceive(const Event& e) override
   {
      TCPObject::handleReceive(std::get<ConnectedReceiveRecord>(e));
   }
   void handleConnectedNotify(const Event& e) override { TCPObject::handleNotify(std::get<ConnectedNotifyRecord>(e)); }
};

// Callbacks of every test object log into $log.
constexpr const char* kLogCallbacks = R"(
   function logAll(%name)
   {
      eval("function " @ %name @ "::onLine(%o, %l) { $log = $log @ \"[\" @ %l @ \"]\"; }" @
           "function " @ %name @ "::onDisconnect(%o) { $log = $log @ \"<end>\"; }" @
           "function " @ %name @ "::onConnected(%o) { $log = $log @ \"<connected>\"; }" @
           "function " @ %name @ "::onConnectFailed(%o) { $log = $log @ \"<failed>\"; }" @
           "function " @ %name @ "::onDNSResolved(%o) { $log = $log @ \"<resolved>\"; }" @
           "function " @ %name @ "::onDNSFailed(%o) { $log = $log @ \"<dnsfailed>\"; }");
   }
   logAll("Link");
   logAll("Web");
   logAll("Client");
   logAll("Server");
)";

class TCPObjectTest : public SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      eval(kLogCallbacks);
      eval("$log = \"\";");
   }
   void TearDown() override
   {
      SimFixture::TearDown();
      Net::shutdownConnections();
   }

   static std::string log() { return Con::getVar("$log"); }

   // Copies the bytes into a receive record and dispatches it through the router, the way the
   // player delivers a network event, so whichever object holds `tag` handles it.
   void receive(uint32_t tag, std::string_view bytes)
   {
      ConnectedReceiveRecord record;
      record.tag = tag;
      record.data.assign(bytes.begin(), bytes.end());
      router().dispatchEvent(Event(record));
   }
   // The record's fields are given in the order state, then tag.
   void notify(uint32_t tag, uint32_t state)
   {
      router().dispatchEvent(Event(ConnectedNotifyRecord{state, tag}));
   }
   /// The bytes as receive events cut at the given sizes (the rest last),
   /// then the connection's end.
   void feed(uint32_t tag, std::string_view bytes, std::vector<size_t> cuts)
   {
      // Example: bytes "abcde" with cuts {2} send "ab", then the leftover "cde", then
      // Disconnected. With cuts {1,1,1,1,1}, five single bytes are sent and nothing is left over.
      size_t at = 0;
      for (size_t cut : cuts)
      {
         // The min keeps a cut past the end from reading beyond the bytes. A zero-length piece is
         // skipped, so no empty receive event is ever sent.
         size_t n = std::min(cut, bytes.size() - at);
         if (n)
            receive(tag, bytes.substr(at, n));
         at += n;
      }
      if (at < bytes.size())
         receive(tag, bytes.substr(at));
      notify(tag, ConnectedNotifyRecord::Disconnected);
   }

   /// Feeds the bytes to a fresh object (`create` makes it under `tag`)
   /// whole, cut in two at every point and byte by byte; each time the
   /// callbacks must log `lines`.
   void expectLinesHoweverCut(const char* create, uint32_t tag, const std::string& bytes, const std::string& lines,
                              const std::string& label)
   {
      // For L bytes this makes L+1 feeds: whole, L-1 two-way cuts, and byte by byte. For empty
      // bytes the cut loop does not run and byte by byte is an empty vector, so every feed is just
      // the Disconnected notify.
      std::vector<std::pair<std::string, std::vector<size_t>>> splits = {{"whole", {}}};
      for (size_t at = 1; at < bytes.size(); ++at)
         splits.push_back({"cut at " + std::to_string(at), {at}});
      splits.push_back({"byte by byte", std::vector<size_t>(bytes.size(), 1)});
      for (const auto& [name, cuts] : splits)
      {
         // `create` deletes any earlier object before making a new one, so no partial line is
         // carried over from the previous split.
         eval(create);
         eval("$log = \"\";");
         feed(tag, bytes, cuts);
         EXPECT_EQ(log(), lines) << label << ", " << name;
      }
   }

   /// Runs network steps until $log contains `wanted` or time is up.
   static bool pumpUntil(std::string_view wanted, int ms = 3000)
   {
      // The lambda holds the string_view, so `wanted` must stay alive for the whole wait.
      return pumpUntilTrue([wanted] { return log().find(wanted) != std::string::npos; }, ms);
   }

   /// Runs network steps until the condition holds or time is up.
   template <typename Condition>
   static bool pumpUntilTrue(Condition condition, int ms = 3000)
   {
      // Each round runs one network step, then tests the condition, then sleeps 1 ms. A condition
      // that already holds is still only seen after the first step.
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
      while (std::chrono::steady_clock::now() < end)
      {
         Net::processConnections();
         if (condition())
            return true;
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return false;
   }

   Router& router() { return mRouter; }

   Router mRouter; // the event sink and journal while the test runs
};

// ---- the line splitter -----------------------------------------------------------------

TEST_F(TCPObjectTest, LinesEndAtLineFeedOrZeroWithOneReturnRemovedAndTheRestBeforeTheEnd)
{
   struct Case
   {
      std::string bytes;
      std::string lines;
   };
   // Lines end at "\n" or at a zero byte, and a single "\r" just before "\n" is dropped: "a\r\r\n"
   // keeps one "\r". A last line without an end, even one ending in "\r", is delivered whole when
   // the connection ends.
   const Case cases[] = {
      {"a\r\nb\n", "[a][b]<end>"},
      {"a\r\nb\npar", "[a][b][par]<end>"},
      {std::string("x\0y\n", 4), "[x][y]<end>"},
      {"\r\n\n", "[][]<end>"},
      {"a\r\r\n", "[a\r]<end>"},
      {"one line, no end\r", "[one line, no end\r]<end>"},
      {"", "<end>"},
   };
   for (const Case& c : cases)
      expectLinesHoweverCut("if (isObject(Link)) Link.delete(); new TCPObject(Link, 7);", 7, c.bytes, c.lines,
                            "bytes " + c.bytes);
}

TEST_F(TCPObjectTest, AnEndlessRunIsCutIntoLinesOfTheLongestPartialLength)
{
   // onLine is redefined to log each line's length, so the expected log holds numbers instead of
   // the long line text.
   eval("new TCPObject(Link, 7); function Link::onLine(%o, %l) { $log = $log @ strlen(%l) @ \" \"; }");
   // The run is fed in 1500-byte receives. With no line end, the first line is cut at
   // kMaxPartialLine bytes, and the final "\n" ends the remaining 10.
   const std::string run(TCPObject::kMaxPartialLine + 10, 'x');
   for (size_t at = 0; at < run.size(); at += 1500)
      receive(7, std::string_view(run).substr(at, 1500));
   receive(7, "\n");
   EXPECT_EQ(log(), std::to_string(TCPObject::kMaxPartialLine) + " 10 ");
}

TEST_F(TCPObjectTest, AHandlerThatDeletesItsObjectEndsTheDelivery)
{
   // The handler deletes its object on the first line, so "b" and "c" from the same receive are
   // never delivered.
   eval("new TCPObject(Link, 7); function Link::onLine(%o, %l) { $log = $log @ %l; %o.delete(); }");
   receive(7, "a\nb\nc\n");
   EXPECT_EQ(log(), "a");
   ConsoleCapture capture;
   // Tag 7 now has no object, so this receive only produces the console error checked below.
   receive(7, "d\n");
   EXPECT_NE(capture.text().find("Got bad connected receive event."), std::string::npos);
}

TEST_F(TCPObjectTest, AdoptingLinksUnderTheTagAndDisconnectUnlinks)
{
   // Link takes tag 300. Other is created without a tag and is not registered under any.
   eval("new TCPObject(Link, 300); new TCPObject(Other);");
   TCPObject* link = TCPObject::find(300);
   ASSERT_NE(link, nullptr);
   EXPECT_STREQ(link->getName(), "Link");
   // 300 & 255 is 44, and nothing is found under 44 even though 300 is registered.
   EXPECT_EQ(TCPObject::find(300 & 255), nullptr); // same list, other tag
   EXPECT_TRUE(Sim::getTCPGroup()->isMember(link));
   // Three arguments, a name and two numbers, make creation fail, so no object named Two exists.
   EXPECT_EQ(eval("new TCPObject(Two, 1, 2); return isObject(Two);"), "0"); // more arguments refuse creation
   eval("Link.disconnect();");
   EXPECT_EQ(TCPObject::find(300), nullptr);
   // After disconnect the object can no longer be found and its tag reads -1.
   EXPECT_EQ(link->getTag(), -1);
}

TEST_F(TCPObjectTest, CallbacksSetTheStateTheNotifyNames)
{
   eval("new TCPObject(Link, 5);");
   TCPObject* link = TCPObject::find(5);
   // Each pair is {notify state, expected getState()}. 0 gives state 1 and logs <resolved>, and 2
   // gives state 2 and <connected>. 4, 3 and 1 each give state 0, logging <end>, <failed> and
   // <dnsfailed> in that order.
   const std::pair<uint32_t, int32_t> steps[] = {{0, 1}, {2, 2}, {4, 0}, {3, 0}, {1, 0}};
   for (auto [notifyState, state] : steps)
   {
      notify(5, notifyState);
      EXPECT_EQ(link->getState(), state) << notifyState;
   }
   EXPECT_EQ(log(), "<resolved><connected><end><failed><dnsfailed>");
}

// ---- HTTP requests --------------------------------------------------------------------

TEST_F(TCPObjectTest, HttpRequestsAreTheseBytes)
{
   eval("new HTTPObject(Web);");
   HTTPObject* web = Sim::lookupObject<HTTPObject>("Web");
   const std::string body(32768, 'd');
   struct Case
   {
      std::string script;
      std::string request;
   };
   // The Host header carries no port. A query argument, even an empty one, adds "?" and the query
   // to the target, while leaving the argument out adds nothing. A POST always sends the form
   // Content-Type and a Content-Length equal to the body size.
   const Case cases[] = {
      {"Web.get(\"127.0.0.1:8080\", \"/a b\", \"x=1\");", "GET /a%20b?x=1 HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n"},
      {"Web.get(\"127.0.0.1\", \"/p\", \"\");", "GET /p? HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n"},
      {"Web.get(\"127.0.0.1\", \"/p\");", "GET /p HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n"},
      {"Web.post(\"127.0.0.1:81\", \"/f\", \"\", \"x=1&y=2\");",
       "POST /f HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
       "Content-Length: 7\r\n\r\nx=1&y=2"},
      {"Web.post(\"127.0.0.1\", \"/f\", \"q\", $body);",
       "POST /f?q HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
       "Content-Length: 32768\r\n\r\n" + body},
   };
   // $body is set before the loop because the last case reads it.
   Con::setVar("$body", body.c_str());
   for (const Case& c : cases)
   {
      eval(c.script.c_str());
      EXPECT_EQ(web->buildRequest(), c.request) << c.script;
   }
   // At 32769 bytes, one more than the largest body accepted above, post returns 0.
   Con::setVar("$body", (body + "d").c_str());
   EXPECT_EQ(eval("return Web.post(\"127.0.0.1\", \"/f\", \"\", $body);"), "0");
}

TEST_F(TCPObjectTest, TheTargetEncodingEscapesControlsHighBytesAndItsTenMarks)
{
   // The listed marks, space, control bytes and bytes from 0x80 become uppercase %XX escapes.
   // 0x7f, the slash, ?, =, ., :, ; and letters and digits are kept as they are.
   EXPECT_EQ(HTTPObject::encodeTarget("\"#$%&'+-_~ \x01\x7f\x80\xff/?=.:;azAZ09"),
             "%22%23%24%25%26%27%2B%2D%5F%7E%20%01\x7f%80%FF/?=.:;azAZ09");
   // The room ends encoding: never a cut escape.
   const std::string spaces(5000, ' ');
   // 5000 spaces would need 15000 bytes. The output stops at 8190 bytes, which is 2730 whole "%20"
   // escapes.
   const std::string encoded = HTTPObject::encodeTarget(spaces);
   EXPECT_EQ(encoded.size(), 8190u);
   EXPECT_EQ(encoded.substr(encoded.size() - 3), "%20");
}

// ---- HTTP responses -------------------------------------------------------------------

TEST_F(TCPObjectTest, ResponsesGiveOnlyTheBodyLinesHoweverTheBytesArrive)
{
   struct Case
   {
      const char* name;
      std::string bytes;
      std::string lines;
   };
   // Headers are dropped and only body lines reach onLine. In the chunked case, "cd" from the
   // first chunk and "ef" from the second join into one line. Bytes after the zero-size chunk are
   // ignored. Header names and values match in any letter case, and "A;x=1" reads as size 10 with
   // the extension skipped.
   const Case cases[] = {
      {"plain", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nline1\nline2", "[line1][line2]<end>"},
      {"chunked, lines across chunks",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nX: y\r\n\r\n5\r\nab\ncd\r\n4\r\nef\ng\r\n0\r\n\r\njunk\n",
       "[ab][cdef][g]<end>"},
      {"chunk size letters and extensions",
       "HTTP/1.1 200 OK\r\nTRANSFER-ENCODING: CHUNKED\r\n\r\nA;x=1\r\n0123456789\r\n0\r\n", "[0123456789]<end>"},
      {"headers only", "HTTP/1.1 404 Not Found\r\nServer: x\r\n\r\n", "<end>"},
   };
   for (const Case& c : cases)
      expectLinesHoweverCut("if (isObject(Web)) Web.delete(); new HTTPObject(Web, 9);", 9, c.bytes, c.lines, c.name);
}

TEST_F(TCPObjectTest, ChunkSizesReadLettersOnFromTenAndSaturate)
{
   // Each character counts 0-9, then letters from 10 regardless of case, in base 16: "1a" =
   // 1·16+10 = 26 and "Z" = 35. Reading stops at the first other character, so "10;ext" is 16 and
   // " 5" is 0. Results at or above 2^31 ("80000000") stay at 2147483647.
   const std::pair<const char*, int32_t> cases[] = {
      {"0", 0}, {"1a", 26}, {"1A", 26}, {"g", 16}, {"Z", 35}, {"10;ext", 16}, {"", 0}, {" 5", 0},
      {"ffffffffff", 2147483647}, {"7fffffff", 2147483647}, {"80000000", 2147483647},
   };
   for (auto [line, size] : cases)
      EXPECT_EQ(HTTPObject::parseChunkSize(line), size) << line;
}

// ---- over loopback ------------------------------------------------------------------------

TEST_F(TCPObjectTest, TwoObjectsTalkOverLoopbackAndCloseOnce)
{
   // listen(0) lets the system choose the port. The accepting handler makes Server adopt the new
   // connection's tag. Its three send arguments go out back to back as "hello\r\nworld\n".
   eval(R"(
      new TCPObject(Listener);
      Listener.listen(0);
      function Listener::onConnectRequest(%o, %address, %tag)
      {
         $peer = %address;
         new TCPObject(Server, %tag);
         Server.send("hello\r\n", "wor", "ld\n");
      }
   )");
   // The chosen port is looked up from the listener's tag, and 0 would mean there is no listening
   // socket.
   const uint16_t port = Net::listeningPort(Sim::lookupObject<TCPObject>("Listener")->getTag());
   ASSERT_NE(port, 0);
   eval(("new TCPObject(Client); Client.connect(\"127.0.0.1:" + std::to_string(port) + "\");").c_str());
   ASSERT_TRUE(pumpUntil("[world]")) << log();
   EXPECT_EQ(log(), "<connected>[hello][world]"); // a dotted address is not resolved first
   // Only the first 13 characters are compared, because the peer's port follows them.
   EXPECT_EQ(std::string(Con::getVar("$peer")).substr(0, 13), "IP:127.0.0.1:");

   // A megabyte (103 lines of 10240 bytes) arrives whole, in order.
   eval(R"(
      $lines = 0;
      $bad = 0;
      $big = "0123456789";
      for ($i = 0; $i < 10; $i++) $big = $big @ $big;
      $log = "";
      function Server::onLine(%o, %l)
      {
         $lines++;
         if (%l $= "last") $log = "done " @ $lines @ " " @ $bad;
         else if (%l !$= $big) $bad++;
      }
      for ($i = 0; $i < 103; $i++) Client.send($big @ "\n");
      Client.send("last\n");
   )");
   ASSERT_TRUE(pumpUntil("done", 10000)) << log();
   EXPECT_EQ(log(), "done 104 0");

   // Counted here as three connections: listener, client and server.
   const size_t open = Net::openConnectionCount(); // listener, client, server
   // Disconnecting closes the client's connection at once. The server's connection is gone only
   // after a network step has delivered its <end>.
   eval("$log = \"\"; Client.disconnect(); Client.delete();");
   EXPECT_EQ(Net::openConnectionCount(), open - 1);
   ASSERT_TRUE(pumpUntil("<end>")) << log();
   EXPECT_EQ(Net::openConnectionCount(), open - 2);
}

TEST_F(TCPObjectTest, NamesAreResolvedFirstAndRefusalsAndBadAddressesFail)
{
   // A port nothing listens on: the one a closed listener had.
   eval("new TCPObject(Probe); Probe.listen(0);");
   TCPObject* probe = Sim::lookupObject<TCPObject>("Probe");
   const std::string port = std::to_string(Net::listeningPort(probe->getTag()));
   eval("Probe.delete();");

   // "localhost" is a name, so resolution is logged before the refused connect fails.
   eval(("new TCPObject(Client); Client.connect(\"localhost:" + port + "\");").c_str());
   ASSERT_TRUE(pumpUntil("<failed>")) << log();
   EXPECT_EQ(log(), "<resolved><failed>");

   // With the "IP:" prefix and a dotted address there is no resolve step, only <failed>.
   eval(("$log = \"\"; Client.connect(\"IP:127.0.0.1:" + port + "\");").c_str());
   ASSERT_TRUE(pumpUntil("<failed>")) << log();
   EXPECT_EQ(log(), "<failed>");

   // No socket and no callback at all.
   for (const char* address : {"ipx:00000000:000000000000:80", "IPX:broadcast", "broadcast:80", "ip:BroadCast"})
   {
      eval(("$log = \"\"; Client.connect(\"" + std::string(address) + "\");").c_str());
      EXPECT_EQ(TCPObject::find(-1), nullptr);
      EXPECT_EQ(Sim::lookupObject<TCPObject>("Client")->getTag(), -1) << address;
      EXPECT_FALSE(pumpUntil("<", 50)) << address << ": " << log();
   }
}

TEST_F(TCPObjectTest, AJournalOfASessionReplaysToTheSameOutput)
{
   const std::string journal = "tcpSession.jrn";
   // The listener's handler sends two lines, the second with no end. It then disconnects and
   // deletes Server inside the accept callback.
   eval(R"(
      new TCPObject(Listener);
      function Listener::onConnectRequest(%o, %address, %tag)
      {
         new TCPObject(Server, %tag);
         Server.send("from server\nsecond");
         Server.disconnect();
         Server.delete();
      }
   )");
   // The journal is opened before listen and connect, so their results are recorded along with the
   // events.
   router().saveJournal(journal.c_str());
   eval("Listener.listen(0);");
   const uint16_t port =
      Net::listeningPort(Sim::lookupObject<TCPObject>("Listener")->getTag());
   const std::string connect = "new TCPObject(Client); Client.connect(\"127.0.0.1:" + std::to_string(port) + "\");";
   eval(connect.c_str());
   // Everything arrives before the end: the event loop submits through the router.
   const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
   // This waits like pumpUntil("<end>") but does not fail on timeout; the check below reports what
   // arrived.
   while (log().find("<end>") == std::string::npos && std::chrono::steady_clock::now() < end)
   {
      Net::processConnections();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
   }
   const std::string live = log();
   EXPECT_EQ(live, "<connected>[from server][second]<end>");
   // The journal is closed before the objects are deleted and connections shut down, so those
   // steps are not recorded.
   router().getJournal().close();
   eval("Client.delete(); Listener.delete(); $log = \"\";");
   Net::shutdownConnections();

   // Played back: the same calls read their results, the events come from
   // the file and no socket is opened.
   router().playJournal(journal.c_str(), false);
   eval("new TCPObject(Listener); Listener.listen(0);");
   eval(connect.c_str());
   EXPECT_EQ(Net::openConnectionCount(), 0u);
   // At most 100 steps, stopping as soon as the journal has no more to read.
   for (int i = 0; i < 100 && router().getJournal().isReading(); ++i)
      router().processJournal();
   EXPECT_EQ(log(), live);
   std::remove(journal.c_str());
}
} // namespace

// ---- the layer's guards -------------------------------------------------------------------

TEST_F(TCPObjectTest, ConnectingAgainClosesWhatTheObjectHeldBefore)
{
   // First and Second both listen. Second's listening tag is kept so it can be checked after
   // Second connects.
   eval("new TCPObject(First); First.listen(0); new TCPObject(Second); Second.listen(0);");
   const int32_t listening = Sim::lookupObject<TCPObject>("Second")->getTag();
   const std::string address =
      "127.0.0.1:" + std::to_string(Net::listeningPort(Sim::lookupObject<TCPObject>("First")->getTag()));
   const size_t open = Net::openConnectionCount();
   // No network step runs, so First never accepts. Each connect closes what Second held, first the
   // listener and then the previous connection, which keeps the count unchanged.
   for (int i = 0; i < 2; ++i)
   {
      // The listening port, then the first connection, make way for the new one.
      eval(("Second.connect(\"" + address + "\");").c_str());
      EXPECT_EQ(Net::openConnectionCount(), open) << i;
   }
   EXPECT_EQ(Net::listeningPort(listening), 0);
}

// Holder holds a port so that a second listen on it fails with EADDRINUSE.
TEST_F(TCPObjectTest, AListenThatFailsSaysWhyAndHoldsNoConnection)
{
   eval("new TCPObject(Holder); Holder.listen(0); new TCPObject(Second);");
   const int32_t port = Net::listeningPort(Sim::lookupObject<TCPObject>("Holder")->getTag());
   struct Case
   {
      const char* name;
      const char* bindAddress;
      int32_t port;
      int error;
   };
   const Case cases[] = {
      {"port in use", "", port, EADDRINUSE},
      {"bind address not of this machine", "192.0.2.1", 0, EADDRNOTAVAIL},
   };
   TCPObject* second = Sim::lookupObject<TCPObject>("Second");
   for (const Case& c : cases)
   {
      // The bind address preference is read by listen. An address of no local interface fails with
      // EADDRNOTAVAIL.
      Con::setVar("$Pref::Net::BindAddress", c.bindAddress);
      const size_t open = Net::openConnectionCount();
      ConsoleCapture capture;
      eval(("Second.listen(" + std::to_string(c.port) + ");").c_str());
      ASSERT_FALSE(capture.lines().empty()) << c.name;
      // The failure is reported as the last console line, "Connect error: " followed by the errno
      // value.
      EXPECT_EQ(capture.lines().back().text, "Connect error: " + std::to_string(c.error)) << c.name;
      // A failed listen leaves no tag and opens nothing, but the state still reads Listening.
      EXPECT_EQ(second->getTag(), Net::kNoTag) << c.name;
      EXPECT_EQ(second->getState(), TCPObject::Listening) << c.name;
      EXPECT_EQ(Net::openConnectionCount(), open) << c.name;
   }
   // The preference is reset so later tests bind normally.
   Con::setVar("$Pref::Net::BindAddress", "");
}

TEST_F(TCPObjectTest, SendsPastTheQueueLimitFailWithAWarning)
{
   // The peer's side is never read: without network steps nothing drains.
   eval("new TCPObject(Listener); Listener.listen(0);"
        "function Listener::onConnectRequest(%o, %address, %tag) { new TCPObject(Server, %tag); }");
   const uint16_t port = Net::listeningPort(Sim::lookupObject<TCPObject>("Listener")->getTag());
   eval(("new TCPObject(Client); Client.connect(\"127.0.0.1:" + std::to_string(port) + "\");").c_str());
   // After this, no network steps run, so nothing sent leaves the queue.
   ASSERT_TRUE(pumpUntil("<connected>")) << log();
   const int32_t tag = Sim::lookupObject<TCPObject>("Client")->getTag();
   const std::vector<uint8_t> megabyte(1 << 20, 'x');
   ConsoleCapture capture;
   int32_t result = Net::kSendOK;
   int sends = 0;
   // Sends a megabyte at a time, at most 64 times, until the layer refuses one.
   while (result == Net::kSendOK && sends < 64)
   {
      result = Net::tcpSend(tag, megabyte);
      ++sends;
   }
   ASSERT_EQ(result, Net::kSendFailed) << sends << " sends";
   // Exactly one console line: a level 1 warning naming the connection's tag and the 1048576 bytes
   // it dropped.
   ASSERT_EQ(capture.lines().size(), 1u);
   EXPECT_EQ(capture.lines()[0].level, 1);
   EXPECT_EQ(capture.lines()[0].text.find("Connection " + std::to_string(tag) + ": "), 0u);
   EXPECT_NE(capture.lines()[0].text.find(" bytes wait to be sent already; 1048576 more are dropped."),
             std::string::npos);
}

TEST_F(TCPObjectTest, ListeningOnAConnectedObjectClosesItsConnectionFirst)
{
   eval(R"(
      new TCPObject(Listener);
      Listener.listen(0);
      function Listener::onConnectRequest(%o, %address, %tag)
      {
         new TCPObject(Server, %tag);
      }
   )");
   const std::string port = std::to_string(Net::listeningPort(Sim::lookupObject<TCPObject>("Listener")->getTag()));
   eval(("new TCPObject(Client); Client.connect(\"127.0.0.1:" + port + "\");").c_str());
   // Waiting for Server first makes sure the accept has been handled before the client's state is
   // checked.
   ASSERT_TRUE(pumpUntilTrue([] { return Sim::lookupObject<TCPObject>("Server") != nullptr; }));
   ASSERT_TRUE(pumpUntil("<connected>")) << log();

   // The peer sees the connection end; the object listens in its place.
   eval("$log = \"\"; Client.listen(0);");
   ASSERT_TRUE(pumpUntil("<end>")) << log();
   EXPECT_NE(Net::listeningPort(Sim::lookupObject<TCPObject>("Client")->getTag()), 0);
   // Only the two listeners remain, because the client's connection and Server's have both closed.
   EXPECT_EQ(Net::openConnectionCount(), 2u); // both listeners
}

TEST_F(TCPObjectTest, QueuedSendsGoOutWholeAndInOrderAlsoAfterDisconnect)
{
   // A peer that never reads until told: a bare listening socket whose
   // pending connection is accepted only at the end.
   const Net::NetSocket peerListener = Net::openListenPort(0, 4);
   ASSERT_NE(peerListener, Net::InvalidSocket);
   const std::string port = std::to_string(Net::getLocalPort(peerListener));
   eval(("new TCPObject(Client); Client.connect(\"127.0.0.1:" + port + "\");").c_str());
   ASSERT_TRUE(pumpUntil("<connected>")) << log();
   const int32_t tag = Sim::lookupObject<TCPObject>("Client")->getTag();

   // Each byte tells its place in the stream, so a lost, repeated or
   // reordered piece shows.
   const auto byteAt = [](size_t at) { return static_cast<uint8_t>((at * 7 + at / 65521) % 251); };
   constexpr size_t kPiece = 256 * 1024;
   size_t accepted = 0;
   int32_t result = Net::kSendOK;
   // 256 KiB pieces, at most 400 of them, are sent until one is refused. Only pieces returning
   // kSendOK count toward `accepted`.
   for (int i = 0; i < 400 && result == Net::kSendOK; ++i) // the socket takes a few MiB, the queue 4
   {
      std::vector<uint8_t> piece(kPiece);
      for (size_t k = 0; k < kPiece; ++k)
         piece[k] = byteAt(accepted + k);
      result = Net::tcpSend(tag, piece);
      if (result == Net::kSendOK)
         accepted += kPiece;
   }
   ASSERT_EQ(result, Net::kSendFailed) << "the queue never filled after " << accepted << " bytes";
   // A byte may still fit where a piece did not.
   const uint8_t tail[] = {byteAt(accepted)};
   // One byte is tried after the refused piece; `accepted` grows only if it is taken.
   if (Net::tcpSend(tag, tail) == Net::kSendOK)
      ++accepted;

   // Closed with bytes still queued: they go out in the background, in
   // order, then the connection ends.
   eval("Client.disconnect();");
   // Accepting only now means every byte read below was queued before the disconnect.
   const Net::NetSocket peer = Net::accept(peerListener, nullptr);
   ASSERT_NE(peer, Net::InvalidSocket);
   Net::setBlocking(peer, false);
   size_t received = 0;
   size_t wrong = 0;
   bool ended = false;
   std::vector<uint8_t> buffer(65536);
   const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
   while (!ended && std::chrono::steady_clock::now() < end)
   {
      // Each round runs a network step so the queued bytes keep draining, then waits up to 1 ms
      // for data.
      Net::processConnections();
      if (!Net::waitForRead(peer, 1))
         continue;
      size_t got = 0;
      const Net::Error error = Net::recv(peer, buffer, got);
      if (error == Net::Error::WouldBlock)
         continue;
      // An error or a zero-length read means the client side has closed, which ends the loop.
      ended = error != Net::Error::NoError || got == 0;
      for (size_t k = 0; k < got; ++k)
         wrong += buffer[k] != byteAt(received + k);
      received += got;
   }
   EXPECT_TRUE(ended);
   // Every accepted byte must arrive: as many bytes as were accepted, none out of place.
   EXPECT_EQ(received, accepted);
   EXPECT_EQ(wrong, 0u);
   Net::closeSocket(peer);
   Net::closeSocket(peerListener);
}
