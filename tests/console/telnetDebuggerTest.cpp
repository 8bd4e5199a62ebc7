/*
 * Tests the telnet debugger's session handling by driving it from the test thread: each client
 * wait calls the debugger's process step. The fixture installs a hand-moved clock before SetUp
 * creates the debugger, then listens on a free port with the password "pw". The clock is a member,
 * and members are built before SetUp, which is why login deadlines and retry waits can be stepped
 * exactly. The tests cover request framing and buffer limits, exact password matching, the stored
 * breakpoint records, the single connection slot, deadlines and growing delays after wrong
 * passwords, disconnection when the port or password changes, and the blanking of line ends inside
 * replies.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/telnetDebugger.h"
#include "console/telnetTestClient.h"
#include "core/stringTable.h"
#include "platform/eventRecorder.h"

using namespace std::string_literals;

namespace
{
class TelnetDebuggerTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // The debugger is a single instance created per test. TearDown destroys it before the clock
      // member goes away.
      TelnetDebugger::create();
      port = TelnetTestClient::freePort();
      debugger()->setParameters(port, "pw");
      ASSERT_TRUE(debugger()->isListening());
   }
   void TearDown() override { TelnetDebugger::destroy(); }

   static TelnetDebugger* debugger() { return TelnetDebugger::get(); }

   std::unique_ptr<TelnetTestClient> connect(const char* password = "pw\n")
   {
      // The client runs one debugger pass before each socket wait, so the server advances only
      // while the test is reading.
      auto client = std::make_unique<TelnetTestClient>(port, [] { debugger()->process(); });
      client->send(password);
      return client;
   }

   std::unique_ptr<TelnetTestClient> login()
   {
      auto client = connect();
      // 17 is the length of "PASS Connected.\r\n".
      EXPECT_EQ(client->read(17), "PASS Connected.\r\n");
      return client;
   }

   TelnetTestClock clock;
   EventRecorder game;
   uint16_t port = 0;
};
} // namespace

TEST_F(TelnetDebuggerTest, RequestFraming)
{
   auto client = login();
   // Any of CR, LF or CR LF ends a request; empty lines are skipped; a zero
   // byte reads as '_'.
   client->send("\r\n\nEVAL a 0 1\rEVAL b 0 \"x\0y\"\r\nEVAL c 0 3\n"s);
   // The s suffix keeps the zero byte inside "x\0y". Without it the literal would end at that
   // byte.
   const std::string replies = "EVALOUT a 1\r\nEVALOUT b x_y\r\nEVALOUT c 3\r\n";
   EXPECT_EQ(client->read(replies.size()), replies);
}

TEST_F(TelnetDebuggerTest, RequestWithoutLineEndMayFillTheBufferOnly)
{
   auto client = login();
   // kRequestBufferSize - 1 bytes plus the line end exactly fill the buffer. This is still parsed
   // as a request and is rejected as unknown (25 bytes of reply).
   client->send(std::string(TelnetDebugger::kRequestBufferSize - 1, 'x') + "\n");
   EXPECT_EQ(client->read(25), "DBGERR Invalid command!\r\n");
   // A full buffer with no line end cannot become a request, so the server closes the session and
   // returns to NotConnected.
   client->send(std::string(TelnetDebugger::kRequestBufferSize, 'x'));
   EXPECT_TRUE(client->closedByServer());
   EXPECT_EQ(debugger()->getState(), TelnetDebugger::NotConnected);
}

TEST_F(TelnetDebuggerTest, PasswordIsComparedWhole)
{
   // "p" is a prefix of "pw" and "pw2" extends it. Both fail, so neither a prefix match nor a
   // length-limited match is accepted.
   for (const char* wrong : {"p\n", "pw2\n"})
   {
      SCOPED_TRACE(wrong);
      auto client = connect(wrong);
      // 21 is the length of "PASS WrongPassword.\r\n".
      EXPECT_EQ(client->read(21), "PASS WrongPassword.\r\n");
      EXPECT_TRUE(client->closedByServer());
      clock.advance(TelnetServer::kMaxRetryDelayMs); // the next try from here waits
   }
   // Empty lines are skipped, so no line can match an empty password.
   debugger()->setParameters(port, "");
   // A single space is a non-empty line, so it is compared against the empty password and fails.
   auto client = connect(" \n");
   EXPECT_EQ(client->read(21), "PASS WrongPassword.\r\n");
}

TEST_F(TelnetDebuggerTest, BreakpointRecords)
{
   // A named unit with code on lines 3 and 4.
   CodeBlock::compileExec(intern("telnetDebuggerTest.cs"), "function telnetDebuggerTestFn()\n{\n   $a = 1;\n   $b = 2;\n}\n",
                          false);
   auto client = login();
   client->send("BRKSET telnetDebuggerTest.cs 3 false 2 true\n"
                "BRKSET noSuchUnit.cs 3 false 0 true\n"
                "BRKSET telnetDebuggerTest.cs 3 true 5 $x > 1\n"
                "BRKSET telnetDebuggerTest.cs 4 false 0 true\n"
                "BRKCLR telnetDebuggerTest.cs 4\n"
                "CEVAL echo(\"typed\");\n"
                "EVAL done 0 1\n");
   // Requests are handled in order, so the reply to this last EVAL shows that all the earlier
   // requests were processed.
   EXPECT_EQ(client->read(16), "EVALOUT done 1\r\n");

   const auto& records = debugger()->getBreakpoints();
   ASSERT_EQ(records.size(), 1u);
   EXPECT_STREQ(records[0].fileName, "telnetDebuggerTest.cs");
   EXPECT_EQ(records[0].line, 3u);
   EXPECT_EQ(records[0].passCount, 5);
   EXPECT_TRUE(records[0].clear);
   EXPECT_EQ(records[0].condition, "$x > 1");

   // CEVAL text reaches the game as a console line record, stored without the line end.
   const auto lines = game.recordsOf<ConsoleLineRecord>();
   ASSERT_EQ(lines.size(), 1u);
   EXPECT_EQ(lines[0].line, "echo(\"typed\");");

   // Losing the connection drops every breakpoint.
   client.reset();
   // Waits up to 50 passes of 5 ms each for the server to notice the hang-up.
   for (int i = 0; i < 50 && debugger()->getState() != TelnetDebugger::NotConnected; ++i)
   {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      debugger()->process();
   }
   EXPECT_TRUE(debugger()->getBreakpoints().empty());
}

// ---- the one debugger slot ------------------------------------------------------------------

TEST_F(TelnetDebuggerTest, ConnectionWithoutPasswordGivesWayToTheNextOne)
{
   // An empty password sends nothing. The three passes let the server accept the socket and start
   // waiting for a password.
   auto silent = connect("");
   silent->readFor(3);
   EXPECT_EQ(debugger()->getState(), TelnetDebugger::PasswordTry);
   // A second connection takes the slot from one that has not logged in yet, and the silent one is
   // closed.
   auto real = login();
   EXPECT_TRUE(silent->closedByServer());
   real->send("EVAL t 0 1\n");
   EXPECT_TRUE(real->readUntil("EVALOUT t 1\r\n"));
}

TEST_F(TelnetDebuggerTest, LoggedInDebuggerKeepsTheSlot)
{
   auto first = login();
   auto intruder = connect();
   // The intruder gets no reply at all before it is closed, and the logged-in session carries on.
   EXPECT_EQ(intruder->readFor(50), "");
   EXPECT_TRUE(intruder->closedByServer());
   first->send("EVAL t 0 2\n");
   EXPECT_TRUE(first->readUntil("EVALOUT t 2\r\n"));
}

TEST_F(TelnetDebuggerTest, ReconnectRightAfterHangingUpIsTaken)
{
   auto session = login();
   for (int i = 0; i < 10; ++i)
   {
      SCOPED_TRACE(i);
      // The hang-up and the new connection reach the same pass.
      session.reset();
      // The new socket is made right after the old one closes, so one debugger pass sees both the
      // hang-up and the new connection.
      session = std::make_unique<TelnetTestClient>(port, [] { debugger()->process(); });
      session->send("pw\n");
      EXPECT_EQ(session->read(17), "PASS Connected.\r\n");
   }
}

TEST_F(TelnetDebuggerTest, SilentConnectionIsClosedAtItsDeadline)
{
   auto silent = connect("");
   silent->readFor(3);
   // The clock starts at 1000 when the client connects. One millisecond before 1000 plus the
   // timeout the socket is still open, and at the deadline itself it is closed.
   clock.advance(TelnetServer::kDefaultLoginTimeoutMs - 1);
   EXPECT_FALSE(silent->closedByServer());
   clock.advance(1);
   EXPECT_TRUE(silent->closedByServer());
   EXPECT_EQ(debugger()->getState(), TelnetDebugger::NotConnected);
}

TEST_F(TelnetDebuggerTest, WrongPasswordDelaysTheNextConnectionFromThatAddress)
{
   // Each wrong password ends its connection, so the wait falls on the
   // next one from the same address, and grows.
   auto first = connect("bad\n");
   EXPECT_EQ(first->read(21), "PASS WrongPassword.\r\n");
   EXPECT_TRUE(first->closedByServer());
   // The wait doubles after each wrong password: 1000, 2000, then 4000. Each time no reply comes
   // one millisecond early.
   for (const uint32_t wait : {1000u, 2000u, 4000u})
   {
      SCOPED_TRACE(wait);
      auto next = connect("bad\n");
      clock.advance(wait - 1);
      EXPECT_EQ(next->readFor(5), "");
      clock.advance(1);
      EXPECT_EQ(next->read(21), "PASS WrongPassword.\r\n");
      EXPECT_TRUE(next->closedByServer());
   }
   auto real = connect();
   // After four wrong passwords the wait is 8000, and it applies to a correct password too.
   clock.advance(8000);
   EXPECT_EQ(real->read(17), "PASS Connected.\r\n");
}

// ---- revoking access ------------------------------------------------------------------------

TEST_F(TelnetDebuggerTest, PortOrPasswordChangeDisconnects)
{
   struct Case
   {
      // 0 and -1 are passed through as they are, 1 picks a different free port, and 2 keeps the
      // current port.
      int port; // 1: a port that differs
      const char* password;
      bool stays;
   };
   // Only the case that keeps both the port and the password keeps the session.
   for (const Case c : {Case{0, "pw", false}, Case{-1, "pw", false}, Case{1, "pw", false}, Case{2, "other", false},
                        Case{2, "pw", true}})
   {
      SCOPED_TRACE(c.port * 10 + c.stays);
      // The previous case may have changed the port or password, so each case starts from the
      // fixture's settings.
      debugger()->setParameters(port, "pw");
      auto client = login();
      client->send("BRKCLRALL\n");
      client->readFor(2);
      // Maps the case code to the actual port passed to setParameters.
      const int newPort = c.port == 1 ? TelnetTestClient::freePort() : c.port == 2 ? port : c.port;
      debugger()->setParameters(newPort, c.password);
      if (c.stays)
      {
         EXPECT_FALSE(client->closedByServer());
         EXPECT_EQ(debugger()->getState(), TelnetDebugger::Connected);
      }
      else
      {
         EXPECT_TRUE(client->closedByServer());
         EXPECT_EQ(debugger()->getState(), TelnetDebugger::NotConnected);
      }
   }
}

// ---- replies ----------------------------------------------------------------------------------

TEST_F(TelnetDebuggerTest, LineEndsInsideRepliesBecomeBlanks)
{
   auto client = login();
   // A value that would otherwise forge a stop the front end acts on.
   client->send("EVAL t 0 \"a\\r\\nBREAK fake.cs 1 f\\nz\"\n");
   const std::string evalReply = "EVALOUT t a  BREAK fake.cs 1 f z\r\n";
   EXPECT_EQ(client->read(evalReply.size()), evalReply);

   // Console output is forwarded as COUT with the same blanking: "one\rtwo\nthree" becomes "one
   // two three".
   Con::printText(Con::LevelNormal, Con::TypeGeneral, "one\rtwo\nthree");
   const std::string coutReply = "COUT one two three\r\n";
   EXPECT_EQ(client->read(coutReply.size()), coutReply);

   // Replies without payload keep their bytes, the one without a line end
   // included.
   client->send("BREAKLIST nosuch.cs\nEVAL e 0 \"\"\n");
   const std::string kept = "DBGERR No Such file!EVALOUT e \"\"\r\n";
   EXPECT_EQ(client->read(kept.size()), kept);
}
