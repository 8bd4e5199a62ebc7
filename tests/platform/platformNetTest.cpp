/*
 * Tests the socket layer over loopback. LoopbackPair opens a listener on a port the system picks,
 * connects a client and accepts it nonblocking; its destructor closes whatever sockets it still
 * holds. The tests cover the bind-address preference and its console line, nonblocking accept and
 * recv, errors rather than signals on a vanished peer, refusal of a port in use, detecting hang-up
 * before the last data is read, and a listen backlog that holds 100 connects at once.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/console.h"
#include "platform/platformNet.h"
#include "support/consoleCapture.h"

namespace
{
NetAddress loopback(uint16_t port)
{
   NetAddress address;
   address.ip = {127, 0, 0, 1};
   address.port = port;
   return address;
}

// Retries accept up to 100 times with a read wait of up to 20 ms between tries, about two seconds
// in all. Returns InvalidSocket if no connection arrives.
Net::NetSocket acceptWithin(Net::NetSocket listener, NetAddress* remote = nullptr)
{
   for (int tries = 0; tries < 100; ++tries)
   {
      Net::NetSocket socket = Net::accept(listener, remote);
      if (socket != Net::InvalidSocket)
         return socket;
      Net::waitForRead(listener, 20);
   }
   return Net::InvalidSocket;
}

// Sends only the characters of the text, with no terminator.
Net::Error sendText(Net::NetSocket socket, std::string_view text)
{
   return Net::send(socket, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

/// A listening socket on a port the system picks and one accepted connection.
struct LoopbackPair
{
   // Port 0 lets the system choose; getLocalPort reads it back so the client knows where to
   // connect. The accepted socket is then made nonblocking, so recv can report WouldBlock.
   LoopbackPair()
   {
      listener = Net::openListenPort(0, 4);
      client = Net::openSocket();
      Net::connect(client, loopback(Net::getLocalPort(listener)));
      server = acceptWithin(listener, &remote);
      Net::setBlocking(server, false);
   }
   // A test that closes a socket itself must set its member to InvalidSocket, so the socket is not
   // closed twice here.
   ~LoopbackPair()
   {
      for (Net::NetSocket s : {listener, client, server})
         if (s != Net::InvalidSocket)
            Net::closeSocket(s);
   }

   Net::NetSocket listener = Net::InvalidSocket;
   Net::NetSocket client = Net::InvalidSocket;
   Net::NetSocket server = Net::InvalidSocket;
   NetAddress remote;
};

// The preference value, and the single console line, with its level, that opening the listener
// must print.
struct BindCase
{
   const char* bindAddress;
   int level;
   const char* message;
};

class PlatformNetBindTest : public ::testing::TestWithParam<BindCase>
{
protected:
   // Clears the preference so later tests bind to the default again.
   void TearDown() override { Con::setVar("$Pref::Net::BindAddress", ""); }
};
} // namespace

TEST_P(PlatformNetBindTest, BindAddressPreferenceNamesTheInterface)
{
   const BindCase& c = GetParam();
   Con::setVar("$Pref::Net::BindAddress", c.bindAddress);
   ConsoleCapture capture;
   LoopbackPair pair;
   ASSERT_NE(pair.listener, Net::InvalidSocket);
   ASSERT_EQ(capture.lines().size(), 1u);
   EXPECT_EQ(capture.lines()[0].level, c.level);
   EXPECT_EQ(capture.lines()[0].text, c.message);
   ASSERT_NE(pair.server, Net::InvalidSocket);
   // Whatever the preference, the accepted peer is the loopback client.
   EXPECT_EQ(pair.remote.ip, (std::array<uint8_t, 4>{127, 0, 0, 1}));
}

INSTANTIATE_TEST_SUITE_P(Preferences, PlatformNetBindTest,
   ::testing::Values(BindCase{"", Con::LevelNormal, "Binding server port to default IP"},
      BindCase{"127.0.0.1", Con::LevelNormal, "Binding server port to 127.0.0.1"},
      // An address that does not parse falls back to every interface.
      BindCase{"not-an-address", Con::LevelWarning, "inet_addr() failed for not-an-address while binding!"}));

TEST(PlatformNet, NonBlockingCallsReturnAtOnce)
{
   LoopbackPair pair;
   ASSERT_NE(pair.server, Net::InvalidSocket);
   EXPECT_EQ(Net::accept(pair.listener, nullptr), Net::InvalidSocket);

   uint8_t buffer[16];
   // Preset to 99 to show that recv writes 0 when it would block.
   size_t got = 99;
   EXPECT_EQ(Net::recv(pair.server, buffer, got), Net::Error::WouldBlock);
   EXPECT_EQ(got, 0u);
   EXPECT_FALSE(Net::waitForRead(pair.server, 10));

   ASSERT_EQ(sendText(pair.client, "hello"), Net::Error::NoError);
   ASSERT_TRUE(Net::waitForRead(pair.server, 2000));
   ASSERT_EQ(Net::recv(pair.server, buffer, got), Net::Error::NoError);
   EXPECT_EQ(std::string_view(reinterpret_cast<char*>(buffer), got), "hello");

   // The peer's close reads as zero bytes.
   Net::closeSocket(pair.client);
   pair.client = Net::InvalidSocket;
   ASSERT_TRUE(Net::waitForRead(pair.server, 2000));
   EXPECT_EQ(Net::recv(pair.server, buffer, got), Net::Error::NoError);
   EXPECT_EQ(got, 0u);
}

TEST(PlatformNet, SendingToAVanishedPeerIsAnErrorNotASignal)
{
   LoopbackPair pair;
   ASSERT_NE(pair.server, Net::InvalidSocket);
   Net::closeSocket(pair.client);
   pair.client = Net::InvalidSocket;
   // The first send draws a reset; a later one fails (and would raise
   // SIGPIPE, ending this process, if the layer let it).
   Net::Error result = Net::Error::NoError;
   // Up to 50 sends, 5 ms apart, stopping at the first failure, since the reset may arrive only
   // after a few sends have succeeded.
   for (int i = 0; i < 50 && result == Net::Error::NoError; ++i)
   {
      result = sendText(pair.server, "data");
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
   }
   EXPECT_EQ(result, Net::Error::UnknownError);
}

TEST(PlatformNet, PortInUseIsRefused)
{
   Net::NetSocket first = Net::openListenPort(0, 4);
   ASSERT_NE(first, Net::InvalidSocket);
   // The first socket still listens on that port, so opening it again must fail.
   EXPECT_EQ(Net::openListenPort(Net::getLocalPort(first), 4), Net::InvalidSocket);
   Net::closeSocket(first);
}

TEST(PlatformNet, PeerHangUpIsSeenBeforeItsLastInputIsRead)
{
   LoopbackPair pair;
   ASSERT_NE(pair.server, Net::InvalidSocket);
   EXPECT_FALSE(Net::peerHasClosed(pair.server));
   ASSERT_EQ(sendText(pair.client, "last words"), Net::Error::NoError);
   ASSERT_TRUE(Net::waitForRead(pair.server, 2000));
   EXPECT_FALSE(Net::peerHasClosed(pair.server)); // data alone is no hang-up

   Net::closeSocket(pair.client);
   pair.client = Net::InvalidSocket;
   bool seen = false;
   // Polls up to 100 times, 5 ms apart, for the close to be noticed.
   for (int i = 0; i < 100 && !seen; ++i)
   {
      seen = Net::peerHasClosed(pair.server);
      if (!seen)
         std::this_thread::sleep_for(std::chrono::milliseconds(5));
   }
   EXPECT_TRUE(seen);
   // The input stays readable.
   uint8_t buffer[16];
   size_t got = 0;
   // Data sent before the close is still returned after peerHasClosed has reported true.
   ASSERT_EQ(Net::recv(pair.server, buffer, got), Net::Error::NoError);
   EXPECT_EQ(std::string_view(reinterpret_cast<char*>(buffer), got), "last words");
}

TEST(PlatformNet, ListenBacklogHoldsABurst)
{
   // A burst of connections queues at once; a small queue would drop the
   // surplus and make it retry a second later.
   Net::NetSocket listener = Net::openListenPort(0, Net::maxListenBacklog());
   ASSERT_NE(listener, Net::InvalidSocket);
   std::vector<Net::NetSocket> clients;
   for (int i = 0; i < 100; ++i)
   {
      // Nonblocking clients issue all 100 connects without waiting for any to be accepted.
      clients.push_back(Net::openSocket());
      Net::setBlocking(clients.back(), false);
      Net::connect(clients.back(), loopback(Net::getLocalPort(listener)));
   }
   int accepted = 0;
   const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
   // Accepts for at most 500 ms, under the one-second retry, so any dropped connection shows up as
   // a shortfall.
   while (accepted < 100 && std::chrono::steady_clock::now() < until)
   {
      const Net::NetSocket s = Net::accept(listener, nullptr);
      if (s == Net::InvalidSocket)
         Net::waitForRead(listener, 10);
      else
      {
         Net::closeSocket(s);
         ++accepted;
      }
   }
   EXPECT_EQ(accepted, 100);
   for (Net::NetSocket s : clients)
      Net::closeSocket(s);
   Net::closeSocket(listener);
}
