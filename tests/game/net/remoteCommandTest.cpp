#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/simFixture.h"
#include "game/net/remoteCommand.h"
#include "sim/netConnection.h"
#include "sim/netStringTable.h"
#include "support/consoleCapture.h"

TEST(RemoteCommand, ArgumentsPackToTheDocumentedBits)
{
   const std::vector<std::string> args = {"", "x", "-5", "007", "40000"};
   uint8_t buffer[64] = {};
   BitStream packed(buffer, sizeof(buffer));
   RemoteCommand::pack(packed, args);

   // The layout, field by field: 5 arguments; "" is code 0; "x" is code 1
   // and a raw string (its code is 9 bits long); "-5" is code 3, negative,
   // small, 7 bits; "007" is not its own "%d" form: a string; 40000 is code 3,
   // positive, neither small nor medium, 31 bits.
   BitStream r(buffer, sizeof(buffer));
   EXPECT_EQ(r.getInt(5), 5);
   EXPECT_EQ(r.getInt(2), 0);
   EXPECT_EQ(r.getInt(2), 1);
   EXPECT_FALSE(r.getFlag());
   EXPECT_EQ(r.getInt(8), 1);
   EXPECT_EQ(r.getInt(8), 'x');
   EXPECT_EQ(r.getInt(2), 3);
   EXPECT_TRUE(r.getFlag());
   EXPECT_TRUE(r.getFlag());
   EXPECT_EQ(r.getInt(7), 5);
   EXPECT_EQ(r.getInt(2), 1);
   char text[256];
   r.readString(text);
   EXPECT_STREQ(text, "007");
   EXPECT_EQ(r.getInt(2), 3);
   EXPECT_FALSE(r.getFlag());
   EXPECT_FALSE(r.getFlag());
   EXPECT_FALSE(r.getFlag());
   EXPECT_EQ(r.getInt(31), 40000);
   EXPECT_EQ(r.getBitPosition(), packed.getBitPosition());

   // And back, with a tag, a medium number and the extremes that fit.
   std::vector<std::string> more = args;
   more.insert(more.end(), {"\x01" "3", "-300", "2147483647", "-2147483647", "-2147483648", "1e3"});
   uint8_t again[128] = {};
   BitStream w(again, sizeof(again));
   RemoteCommand::pack(w, more);
   BitStream back(again, sizeof(again));
   std::vector<std::string> unpacked;
   ASSERT_TRUE(RemoteCommand::unpack(back, unpacked));
   EXPECT_EQ(unpacked, more);
}

TEST(RemoteCommand, UnpackingAHostileCommandFailsCleanly)
{
   const std::vector<std::vector<uint8_t>> packets = {
      {},                 // nothing at all
      {0x1F},             // 31 arguments claimed
      {0x02},             // two arguments, the second cut short
      {0x21, 0xFF, 0x01}, // a raw string of 255 bytes in a 3-byte packet
   };
   for (const auto& bytes : packets)
   {
      std::vector<uint8_t> copy = bytes;
      BitStream s(copy.data(), static_cast<uint32_t>(copy.size()));
      std::vector<std::string> args;
      EXPECT_FALSE(RemoteCommand::unpack(s, args));
   }
}

class RemoteCommandDispatch : public SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      NetStringTable::create();
   }
   void TearDown() override
   {
      NetStringTable::destroy();
      SimFixture::TearDown();
   }
};

TEST_F(RemoteCommandDispatch, CommandsCallServerCmdFunctionsWithTheirTagsExpanded)
{
   NetStringTable& table = *NetStringTable::get();
   const uint32_t hello = table.internTag("Hello");
   const uint32_t greeting = table.internTag("%1 meets %2");
   const uint32_t name = table.internTag("Al");
   const uint32_t evil = table.internTag("x(); quit");
   auto* connection = new NetConnection;
   ASSERT_TRUE(connection->registerSelf());
   connection->receivedTags = {hello, greeting, name, evil};
   eval("function serverCmdHello(%c, %a, %b, %d) { $got = %c @ \"|\" @ %a @ \"|\" @ %b @ \"|\" @ %d; }");

   eval("$got = \"\";");
   RemoteCommand::dispatch(*connection, {"\x01" "0", "\x01" "1", "\x01" "2", "Bo"});
   const std::string id = std::to_string(connection->getId());
   EXPECT_EQ(call({"eval", "return $got;"}),
             id + "|\x01" + std::to_string(greeting) + " Al meets Bo|\x01" + std::to_string(name) + " Al|Bo");

   // A small id the peer never named expands to <NULL>; a name that is not
   // letters, digits and "_" is never called.
   eval("$got = \"\";");
   RemoteCommand::dispatch(*connection, {"\x01" "0", "\x01" "9"});
   EXPECT_EQ(call({"eval", "return $got;"}), id + "|\x01" "0 <NULL>||");
   eval("function serverCmdx() { $got = \"called\"; } $got = \"\";");
   RemoteCommand::dispatch(*connection, {"\x01" "3"});
   EXPECT_EQ(call({"eval", "return $got;"}), "");

   // Sending: the command must be a tag; tagged arguments become small ids.
   ConsoleCapture capture;
   const char* notTagged[] = {"plain"};
   EXPECT_FALSE(RemoteCommand::send(*connection, notTagged));
   EXPECT_EQ(capture.text(), "Remote Command Error - command must be a tag.\n");
   const std::string command = NetStringTable::tagForm(hello), arg = NetStringTable::tagForm(name);
   const char* tagged[] = {command.c_str(), arg.c_str(), "", ""};
   EXPECT_TRUE(RemoteCommand::send(*connection, tagged));
   ASSERT_EQ(connection->remoteCommands.size(), 1u);
   EXPECT_EQ(connection->sentTags, (std::vector<uint32_t>{hello, name}));
   BitStream queued(connection->remoteCommands[0].data(), static_cast<uint32_t>(connection->remoteCommands[0].size()));
   std::vector<std::string> sent;
   ASSERT_TRUE(RemoteCommand::unpack(queued, sent));
   EXPECT_EQ(sent, (std::vector<std::string>{"\x01" "0", "\x01" "1"})); // trailing blanks dropped
   connection->deleteSelf();
   EXPECT_STREQ(table.tagText(name), "Al"); // the engine's own reference remains
}
