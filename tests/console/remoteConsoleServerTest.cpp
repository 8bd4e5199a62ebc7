#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/remoteConsoleServer.h"
#include "console/telnetTestClient.h"
#include "platform/eventRecorder.h"

namespace
{
const std::string kBanner("Korvex Telnet Remote Console\r\n\r\nEnter Password:\0", 48);

class RemoteConsoleServerTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      RemoteConsoleServer::create();
      port = TelnetTestClient::freePort();
      server()->setParameters(port, "full", "watch");
      ASSERT_TRUE(server()->isListening());
   }
   void TearDown() override { RemoteConsoleServer::destroy(); }

   static RemoteConsoleServer* server() { return RemoteConsoleServer::get(); }

   std::unique_ptr<TelnetTestClient> connect()
   {
      auto client = std::make_unique<TelnetTestClient>(port, [] { server()->process(); });
      EXPECT_EQ(client->read(kBanner.size()), kBanner);
      return client;
   }

   std::unique_ptr<TelnetTestClient> loginFull()
   {
      auto client = connect();
      client->send("full\n");
      const std::string reply = "\r\n" + std::string(Con::getVar("$Con::Prompt"));
      EXPECT_EQ(client->read(reply.size()), reply);
      return client;
   }

   std::unique_ptr<TelnetTestClient> loginWatch()
   {
      auto client = connect();
      client->send("watch\n");
      EXPECT_EQ(client->read(14), "\r\nConnected.\r\n");
      return client;
   }

   std::vector<std::string> submittedLines() const
   {
      std::vector<std::string> lines;
      for (const ConsoleLineRecord& r : game.recordsOf<ConsoleLineRecord>())
         lines.push_back(r.line);
      return lines;
   }

   EventRecorder game;
   uint16_t port = 0;
};
} // namespace

TEST_F(RemoteConsoleServerTest, FullAccessSubmitsTheLineAsEdited)
{
   auto client = loginFull();
   client->send("ab\bc\r\n");
   const std::string echo = "ab\b \bc\r\n" + std::string(Con::getVar("$Con::Prompt"));
   EXPECT_EQ(client->read(echo.size()), echo);
   EXPECT_EQ(submittedLines(), std::vector<std::string>{"ac"});
}

TEST_F(RemoteConsoleServerTest, ListenOnlyLinesGoNowhere)
{
   auto client = loginWatch();
   client->send("echo(1);\n");
   EXPECT_EQ(client->read(2), "\r\n");
   EXPECT_EQ(client->readFor(2), "");
   EXPECT_TRUE(submittedLines().empty());
}

TEST_F(RemoteConsoleServerTest, OutputReachesLoggedInClientsOnly)
{
   auto full = loginFull();
   auto watch = loginWatch();
   auto stranger = connect();
   full->readFor(5); // the connection notices
   watch->readFor(5);

   Con::printText(Con::LevelNormal, Con::TypeGeneral, "a line");
   const std::string line("a line\0\r\n", 9);
   EXPECT_EQ(full->read(line.size()), line);
   EXPECT_EQ(watch->read(line.size()), line);
   EXPECT_EQ(stranger->readFor(5), "");
}

TEST_F(RemoteConsoleServerTest, LineLengthLimit)
{
   struct Case
   {
      size_t length;
      bool stays;
   };
   for (const Case c : {Case{511, true}, Case{512, false}})
   {
      SCOPED_TRACE(c.length);
      auto client = loginFull();
      client->send(std::string(c.length, 'x') + "\n");
      if (c.stays)
      {
         client->read(c.length + 2);
         const std::string prompt = Con::getVar("$Con::Prompt");
         EXPECT_EQ(client->read(prompt.size()), prompt);
         ASSERT_EQ(submittedLines().size(), 1u);
         EXPECT_EQ(submittedLines()[0].size(), c.length);
      }
      else
         EXPECT_TRUE(client->closedByServer());
      game.events.clear();
   }
}

TEST_F(RemoteConsoleServerTest, EmptyPasswordDisablesItsLevel)
{
   server()->setParameters(port, "", "watch");
   auto client = connect();
   client->send("\n");
   const std::string refusal = "Nope... try agian.\r\nEnter Password:\r\n";
   EXPECT_EQ(client->read(refusal.size()), refusal);
}
