/*
 * Exercises address text parsing and the game's datagram port over the loopback interface. A
 * second local socket sends datagrams, Net::process is pumped until the recorder holds the
 * expected packet events, and the test then checks which datagrams were submitted, the per-pass
 * read limit and the refusal of IPX destinations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "platform/platformNet.h"
#include "platform/eventRecorder.h"
#include "support/consoleCapture.h"

TEST(Datagrams, AddressTextsParseAndFormat)
{
   struct Case
   {
      const char* text;
      const char* formatted; ///< nullptr: the text does not parse
   };
   // A missing port defaults to 28000, and the kind prefix and the broadcast name match without
   // regard to case.
   const Case cases[] = {
      {"ip:127.0.0.1:5", "IP:127.0.0.1:5"},
      {"IP:10.1.2.3", "IP:10.1.2.3:28000"},
      {"127.0.0.1:65535", "IP:127.0.0.1:65535"},
      {"ip:broadcast:9", "IP:Broadcast:9"},
      {"BROADCAST", "IP:Broadcast:28000"},
      {"ipx:broadcast:7", "IPX:00000000:FFFFFFFFFFFF:7"},
      {"IPX:Broadcast", "IPX:00000000:FFFFFFFFFFFF:28000"},
      {"ipx:0102030a:0b0c0d0e0f10:99", "IPX:0102030A:0B0C0D0E0F10:99"},
      {"ipx:0102030a:0b0c0d0e0f10", "IPX:0102030A:0B0C0D0E0F10:28000"},
      {"", nullptr},
      {"ip:", nullptr},
      {"ip::5", nullptr},
      {"ipx:zz", nullptr},
      {"ipx:broadcastX", nullptr},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.text);
      NetAddress address;
      const bool parsed = Net::stringToAddress(c.text, address);
      EXPECT_EQ(parsed, c.formatted != nullptr);
      if (parsed && c.formatted)
      {
         EXPECT_EQ(Net::addressToString(address), c.formatted);
      }
   }
   NetAddress address;
   // "ip:" plus 253 digits makes a 256-character text, which must be refused.
   EXPECT_FALSE(Net::stringToAddress("ip:" + std::string(253, '1'), address)); // 256 characters
}

TEST(Datagrams, TheGamePortSubmitsWhatArrivesAndDropsWhatItMustNot)
{
   ConsoleCapture capture;
   Con::setVar("$Pref::Net::BindAddress", "127.0.0.1");
   // Port 0 asks the system for any free port; boundDatagramPort reads back the port actually
   // bound, while the log still reports the requested 0.
   ASSERT_TRUE(Net::openDatagramPort(0));
   const uint16_t port = Net::boundDatagramPort();
   ASSERT_NE(port, 0);
   EXPECT_NE(capture.text().find("UDP initialized on port 0\n"), std::string::npos);

   // A second socket on the same port is refused: no address reuse.
   Net::NetSocket other = Net::openDatagramSocket();
   EXPECT_NE(Net::bind(other, port, "127.0.0.1"), Net::Error::NoError);
   Net::closeSocket(other);

   EventRecorder game;
   Net::NetSocket sender = Net::openDatagramSocket();
   ASSERT_EQ(Net::bind(sender, 0, "127.0.0.1"), Net::Error::NoError);
   NetAddress to;
   to.ip = {127, 0, 0, 1};
   to.port = port;
   const std::vector<uint8_t> small = {1, 2, 3};
   // The 1501-byte datagram is expected to be dropped while the 1500-byte one arrives, so 1500
   // bytes is the largest size submitted.
   const std::vector<uint8_t> big(1501, 7);
   const std::vector<uint8_t> full(1500, 9);
   ASSERT_EQ(Net::sendDatagram(sender, to, small), Net::Error::NoError);
   ASSERT_EQ(Net::sendDatagram(sender, to, big), Net::Error::NoError);
   ASSERT_EQ(Net::sendDatagram(sender, to, full), Net::Error::NoError);
   // From our own port: an own broadcast.
   ASSERT_EQ(Net::sendto(to, small), Net::Error::NoError);
   Net::waitForRead(sender, 50);
   // Datagrams arrive asynchronously, so the loop pumps up to 20 times with short waits until two
   // events are recorded; the own-port send and the oversized datagram must not add to them.
   for (int pass = 0; pass < 20 && game.events.size() < 2; ++pass)
   {
      Net::process();
      Net::waitForRead(sender, 10);
   }
   std::vector<PacketReceiveRecord> packets = game.recordsOf<PacketReceiveRecord>();
   ASSERT_EQ(packets.size(), 2u);
   EXPECT_EQ(packets[0].data, small);
   EXPECT_EQ(packets[0].sender.port, Net::getLocalPort(sender));
   EXPECT_EQ(packets[1].data, full);

   // A flood is read a bounded number of datagrams per pass.
   for (int i = 0; i < Net::kMaxDatagramsPerPass + 10; ++i)
      Net::sendDatagram(sender, to, small);
   Net::waitForRead(sender, 50);
   game.events.clear();
   // A single pass after the flood may record no more than kMaxDatagramsPerPass events, even
   // though more datagrams are waiting.
   Net::process();
   EXPECT_LE(game.events.size(), static_cast<size_t>(Net::kMaxDatagramsPerPass));

   // IPX addresses are never sent to.
   NetAddress ipx;
   ipx.kind = Net::IPXKind;
   EXPECT_EQ(Net::errorNumber(Net::sendto(ipx, small)), 5);
   Net::closeSocket(sender);
   Net::closeDatagramPort();
   Con::setVar("$Pref::Net::BindAddress", "");
}
