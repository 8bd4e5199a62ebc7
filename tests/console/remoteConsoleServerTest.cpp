/*
 * Tests a remote console server over real local connections. Each test creates the server
 * singleton on a free port, with the password "full" for full access and "watch" for listen-only
 * access, and destroys it afterwards. Clients send bytes and read replies, and while they wait
 * they run a callback that lets the server process. The tests advance the clock to reach login
 * deadlines and retry waits. They read the lines the server submits back from the records in the
 * event recorder.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/remoteConsoleServer.h"
#include "console/telnetTestClient.h"
#include "support/consoleCapture.h"
#include "platform/eventRecorder.h"

namespace
{
// The length of 48 keeps the zero byte that follows the password prompt; a constructor given only
// the pointer would stop before it.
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
      // The callback runs one server pass, so reads on this client make progress without the test
      // calling process. Every new client first receives the banner.
      auto client = std::make_unique<TelnetTestClient>(port, [] { server()->process(); });
      EXPECT_EQ(client->read(kBanner.size()), kBanner);
      return client;
   }

   std::unique_ptr<TelnetTestClient> loginFull()
   {
      auto client = connect();
      client->send("full\n");
      // A full login is answered with a line break and the console prompt, with no other greeting.
      const std::string reply = "\r\n" + std::string(Con::getVar("$Con::Prompt"));
      EXPECT_EQ(client->read(reply.size()), reply);
      return client;
   }

   std::unique_ptr<TelnetTestClient> loginWatch()
   {
      auto client = connect();
      client->send("watch\n");
      // A listen-only login gets the 14 bytes "\r\nConnected.\r\n" instead of a prompt.
      EXPECT_EQ(client->read(14), "\r\nConnected.\r\n");
      return client;
   }

   std::vector<std::string> submittedLines() const
   {
      std::vector<std::string> lines;
      // Each line submitted for execution appears as one ConsoleLineRecord in the recorder.
      for (const ConsoleLineRecord& r : game.recordsOf<ConsoleLineRecord>())
         lines.push_back(r.line);
      return lines;
   }

   // Advancing this clock is what moves the deadlines and waits these tests check.
   TelnetTestClock clock;
   EventRecorder game;
   uint16_t port = 0;
};
} // namespace

TEST_F(RemoteConsoleServerTest, FullAccessSubmitsTheLineAsEdited)
{
   auto client = loginFull();
   // The backspace removes b. It is echoed as backspace, blank, backspace to erase the b on the
   // client's screen, and the submitted line is "ac".
   client->send("ab\bc\r\n");
   const std::string echo = "ab\b \bc\r\n" + std::string(Con::getVar("$Con::Prompt"));
   EXPECT_EQ(client->read(echo.size()), echo);
   EXPECT_EQ(submittedLines(), std::vector<std::string>{"ac"});
}

TEST_F(RemoteConsoleServerTest, ListenOnlyLinesGoNowhere)
{
   auto client = loginWatch();
   // A listen-only client's line is echoed as a bare line break and submits nothing.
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
   // Drains the notices printed by the other logins, so the next reads see only the new line.
   full->readFor(5); // the connection notices
   watch->readFor(5);

   Con::printText(Con::LevelNormal, Con::TypeGeneral, "a line");
   // The line arrives with a zero byte before its line break, so the length 9 is given to keep it.
   // The client that never logged in receives nothing.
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
   // 511 characters is the longest line kept; with one more, the server closes the connection.
   for (const Case c : {Case{511, true}, Case{512, false}})
   {
      SCOPED_TRACE(c.length);
      auto client = loginFull();
      client->send(std::string(c.length, 'x') + "\n");
      if (c.stays)
      {
         // Skips the echo: the characters plus "\r\n".
         client->read(c.length + 2);
         const std::string prompt = Con::getVar("$Con::Prompt");
         EXPECT_EQ(client->read(prompt.size()), prompt);
         ASSERT_EQ(submittedLines().size(), 1u);
         EXPECT_EQ(submittedLines()[0].size(), c.length);
      }
      else
         EXPECT_TRUE(client->closedByServer());
      // Clears the recorded events so the next case counts only its own submissions.
      game.events.clear();
   }
}

TEST_F(RemoteConsoleServerTest, EmptyPasswordDisablesItsLevel)
{
   // With the full-access password empty, a bare line break does not log in; it gets the refusal.
   server()->setParameters(port, "", "watch");
   auto client = connect();
   client->send("\n");
   const std::string refusal = "Nope... try agian.\r\nEnter Password:\r\n";
   EXPECT_EQ(client->read(refusal.size()), refusal);
}

// ---- clients that do not log in -------------------------------------------------------

TEST_F(RemoteConsoleServerTest, ClientsThatNeverLogInAreClosedAtTheirDeadline)
{
   struct Case
   {
      const char* preference;
      uint32_t deadlineMs;
   };
   // The preference is in seconds. Empty text, text that is not a number and a negative value all
   // fall back to 30000 ms, while "2.5" gives 2500 ms.
   for (const Case c : {Case{"", 30000}, Case{"2.5", 2500}, Case{"junk", 30000}, Case{"-1", 30000}})
   {
      SCOPED_TRACE(c.preference);
      Con::setVar("$Pref::Net::LoginTimeout", c.preference);
      auto idle = connect();
      auto admin = loginFull();
      // One millisecond before the deadline the idle client is still open; the last millisecond
      // closes it.
      clock.advance(c.deadlineMs - 1);
      EXPECT_EQ(idle->readFor(3), "");
      EXPECT_FALSE(idle->closedByServer());
      clock.advance(1);
      EXPECT_TRUE(idle->closedByServer());
      // Logged in: no deadline.
      admin->send("x\n");
      EXPECT_TRUE(admin->readUntil("x\r\n"));
   }
   Con::setVar("$Pref::Net::LoginTimeout", "");
}

TEST_F(RemoteConsoleServerTest, PromptCapTurnsNewcomersAwayUntilIdleClientsTimeOut)
{
   // Logged-in clients do not count against the cap.
   auto admin = loginFull();
   std::vector<std::unique_ptr<TelnetTestClient>> idle;
   // Fills the cap with clients that sit at the password prompt.
   for (size_t i = 0; i < RemoteConsoleServer::kMaxWaitingAtPrompt; ++i)
      idle.push_back(connect());
   EXPECT_EQ(server()->getWaitingAtPrompt(), RemoteConsoleServer::kMaxWaitingAtPrompt);

   // The client past the cap is closed before it even receives the banner.
   TelnetTestClient turnedAway(port, [] { server()->process(); });
   EXPECT_EQ(turnedAway.readFor(50), ""); // not even the banner
   EXPECT_TRUE(turnedAway.closedByServer());

   // The flood times out; a real login gets in, the admin never left.
   clock.advance(TelnetServer::kDefaultLoginTimeoutMs);
   // The pass after the clock moves closes the idle clients, which frees room for the next login.
   server()->process();
   for (auto& client : idle)
      EXPECT_TRUE(client->closedByServer());
   auto late = loginWatch();
   admin->send("y\n");
   EXPECT_TRUE(admin->readUntil("y\r\n"));
}

TEST_F(RemoteConsoleServerTest, BurstOfConnectionsIsAcceptedWithinAFewPasses)
{
   constexpr size_t kBurst = 100;
   std::vector<std::unique_ptr<TelnetTestClient>> burst;
   for (size_t i = 0; i < kBurst; ++i)
      burst.push_back(std::make_unique<TelnetTestClient>(port, [] {}));
   // Ceiling division gives the number of passes needed when each pass accepts at most
   // kMaxAcceptsPerPass. These clients' callbacks do nothing, so only these explicit calls accept.
   const size_t passes = (kBurst + TelnetServer::kMaxAcceptsPerPass - 1) / TelnetServer::kMaxAcceptsPerPass;
   for (size_t i = 0; i < passes; ++i)
      server()->process();

   // Every one was taken off the queue: the first ones see the banner, the
   // ones past the cap are closed.
   size_t greeted = 0, closed = 0;
   for (auto& client : burst)
   {
      const std::string got = client->read(kBanner.size());
      if (got == kBanner)
         ++greeted;
      else if (got.empty() && client->closedByServer())
         ++closed;
   }
   EXPECT_EQ(greeted, RemoteConsoleServer::kMaxWaitingAtPrompt);
   EXPECT_EQ(closed, kBurst - RemoteConsoleServer::kMaxWaitingAtPrompt);
}

// ---- wrong passwords --------------------------------------------------------------------

TEST_F(RemoteConsoleServerTest, WrongPasswordDelaysTheNextTryWithoutStoppingTheServer)
{
   const std::string nope = "Nope... try agian.\r\nEnter Password:";
   auto guesser = connect();
   auto admin = loginFull();
   guesser->send("a\n");
   EXPECT_EQ(guesser->read(nope.size() + 2), nope + "\r\n");

   // Each wait doubles; meanwhile the input stays unread and others are
   // served.
   guesser->send("b\n");
   // The second wait is 1000 ms; the third, before "full" is accepted, is 2000 ms.
   clock.advance(999);
   EXPECT_EQ(guesser->readFor(3), "");
   admin->send("z\n");
   EXPECT_TRUE(admin->readUntil("z\r\n"));
   clock.advance(1);
   EXPECT_EQ(guesser->read(nope.size() + 2), nope + "\r\n");

   guesser->send("full\n");
   clock.advance(1999);
   EXPECT_EQ(guesser->readFor(3), "");
   clock.advance(1);
   const std::string welcome = "\r\n" + std::string(Con::getVar("$Con::Prompt"));
   EXPECT_EQ(guesser->read(welcome.size()), welcome);
}

TEST_F(RemoteConsoleServerTest, LinesSentTogetherWaitTheirTurnAndKeepTheirBytes)
{
   const std::string nope = "Nope... try agian.\r\nEnter Password:";
   auto client = connect();
   // Three lines in one send: the first is refused at once, the second after 1000 ms, and the
   // correct third after 2000 ms more.
   client->send("x\ny\nfull\n");
   EXPECT_EQ(client->read(nope.size()), nope);
   EXPECT_EQ(client->readFor(3), "");
   clock.advance(1000);
   EXPECT_EQ(client->read(nope.size()), nope);
   clock.advance(2000);
   // The echo of the whole block follows, as when no wait came between.
   const std::string rest = "\r\n\r\n\r\n" + std::string(Con::getVar("$Con::Prompt"));
   EXPECT_EQ(client->read(rest.size()), rest);
}

TEST_F(RemoteConsoleServerTest, FailuresAndStrangersAreLoggedInSummaries)
{
   ConsoleCapture log;
   for (int i = 0; i < 2; ++i)
   {
      // Each guesser is closed after its third wrong password, so the two guessers make six wrong
      // passwords.
      auto guesser = connect();
      for (const char* guess : {"a\n", "b\n", "c\n"})
      {
         guesser->send(guess);
         guesser->readFor(3);
         clock.advance(2000);
      }
      EXPECT_TRUE(guesser->closedByServer());
   }
   // Connects and drops without sending anything.
   connect().reset(); // knocks, and goes

   auto count = [&](std::string_view text) {
      const std::string all = log.text();
      size_t n = 0;
      // Searching again from one past each hit counts every occurrence.
      for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
         ++n;
      return n;
   };
   // The first stranger is reported at once, the rest a minute later; the
   // wrong passwords when the burst is over.
   EXPECT_EQ(count("Telnet console: 1 connection closed without logging in (from 127.0.0.1)."), 1u);
   EXPECT_EQ(count("wrong password"), 0u);
   EXPECT_EQ(count("Telnet connection from"), 0u);

   // After one log interval and a pass, the guessers' two connections are summed up, and all six
   // failures are reported in one line.
   clock.advance(TelnetServer::kLogIntervalMs);
   server()->process();
   EXPECT_EQ(count("Telnet console: 2 connections closed without logging in (the last from 127.0.0.1)."), 1u);
   EXPECT_EQ(count("Telnet console: 6 wrong passwords from 127.0.0.1."), 1u);

   auto admin = loginFull();
   // A successful login is logged at once.
   EXPECT_EQ(count("Telnet connection from 127.0.0.1"), 1u);
}

// ---- revoking access ----------------------------------------------------------------------

TEST_F(RemoteConsoleServerTest, ClosingOrMovingThePortClosesItsClients)
{
   // Port 0, port -1 and a different free port each close every client.
   for (const int newPort : {0, -1, static_cast<int>(TelnetTestClient::freePort())})
   {
      SCOPED_TRACE(newPort);
      // Restores the original port at the start of each case so the new clients can connect.
      server()->setParameters(port, "full", "watch");
      auto full = loginFull();
      auto watch = loginWatch();
      auto stranger = connect();
      server()->setParameters(newPort, "full", "watch");
      for (auto* client : {full.get(), watch.get(), stranger.get()})
         EXPECT_TRUE(client->closedByServer());
      EXPECT_EQ(server()->getClientCount(), 0u);
   }
}

TEST_F(RemoteConsoleServerTest, PasswordChangeClosesClientsThatUsedTheOldOne)
{
   auto full = loginFull();
   auto watch = loginWatch();
   // Setting the same passwords again closes nobody. Only the level whose password changed loses
   // its clients, and the server keeps listening.
   server()->setParameters(port, "full", "watch");
   EXPECT_FALSE(full->closedByServer());
   EXPECT_FALSE(watch->closedByServer());

   server()->setParameters(port, "full2", "watch");
   EXPECT_TRUE(full->closedByServer());
   EXPECT_FALSE(watch->closedByServer());
   server()->setParameters(port, "full2", "watch2");
   EXPECT_TRUE(watch->closedByServer());
   EXPECT_TRUE(server()->isListening());
}
