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
      TelnetDebugger::create();
      port = TelnetTestClient::freePort();
      debugger()->setParameters(port, "pw");
      ASSERT_TRUE(debugger()->isListening());
   }
   void TearDown() override { TelnetDebugger::destroy(); }

   static TelnetDebugger* debugger() { return TelnetDebugger::get(); }

   std::unique_ptr<TelnetTestClient> connect(const char* password = "pw\n")
   {
      auto client = std::make_unique<TelnetTestClient>(port, [] { debugger()->process(); });
      client->send(password);
      return client;
   }

   std::unique_ptr<TelnetTestClient> login()
   {
      auto client = connect();
      EXPECT_EQ(client->read(17), "PASS Connected.\r\n");
      return client;
   }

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
   const std::string replies = "EVALOUT a 1\r\nEVALOUT b x_y\r\nEVALOUT c 3\r\n";
   EXPECT_EQ(client->read(replies.size()), replies);
}

TEST_F(TelnetDebuggerTest, RequestWithoutLineEndMayFillTheBufferOnly)
{
   auto client = login();
   client->send(std::string(TelnetDebugger::kRequestBufferSize - 1, 'x') + "\n");
   EXPECT_EQ(client->read(25), "DBGERR Invalid command!\r\n");
   client->send(std::string(TelnetDebugger::kRequestBufferSize, 'x'));
   EXPECT_TRUE(client->closedByServer());
   EXPECT_EQ(debugger()->getState(), TelnetDebugger::NotConnected);
}

TEST_F(TelnetDebuggerTest, PasswordIsComparedWhole)
{
   for (const char* wrong : {"p\n", "pw2\n"})
   {
      SCOPED_TRACE(wrong);
      auto client = connect(wrong);
      EXPECT_EQ(client->read(21), "PASS WrongPassword.\r\n");
      EXPECT_TRUE(client->closedByServer());
   }
   // Empty lines are skipped, so no line can match an empty password.
   debugger()->setParameters(port, "");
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
   EXPECT_EQ(client->read(16), "EVALOUT done 1\r\n");

   const auto& records = debugger()->getBreakpoints();
   ASSERT_EQ(records.size(), 1u);
   EXPECT_STREQ(records[0].fileName, "telnetDebuggerTest.cs");
   EXPECT_EQ(records[0].line, 3u);
   EXPECT_EQ(records[0].passCount, 5);
   EXPECT_TRUE(records[0].clear);
   EXPECT_EQ(records[0].condition, "$x > 1");

   const auto lines = game.recordsOf<ConsoleLineRecord>();
   ASSERT_EQ(lines.size(), 1u);
   EXPECT_EQ(lines[0].line, "echo(\"typed\");");

   // Losing the connection drops every breakpoint.
   client.reset();
   for (int i = 0; i < 50 && debugger()->getState() != TelnetDebugger::NotConnected; ++i)
   {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      debugger()->process();
   }
   EXPECT_TRUE(debugger()->getBreakpoints().empty());
}
