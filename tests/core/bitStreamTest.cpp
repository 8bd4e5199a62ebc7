/*
 * Tests BitStream's bit layout and its error rules. Bits are packed from the lowest bit of each
 * byte upward, and multi-byte ints are little-endian. Strings use a shared-prefix flag when a
 * string buffer is set, then either a coded or a raw body. A stream that would run past its limit
 * sets an error and leaves both its position and the buffer untouched, which is what keeps a
 * hostile packet from writing past the string buffer. The tests also compare the character code
 * with a fixture, round-trip values at every bit offset, and check the growable stream,
 * out-of-range class ids and the per-packet shared stream.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "console/consoleObject.h"
#include "console/netClassId.h"
#include "core/bitStream.h"
#include "support/fixtures.h"

namespace
{
using Bytes = std::vector<uint8_t>;

/// The bytes a writer leaves in a zeroed 32-byte stream, up to the position.
Bytes written(const std::function<void(BitStream&)>& write, char* stringBuffer = nullptr)
{
   // Starts from zeros so that each expected byte shows only the written bits.
   uint8_t buffer[32] = {};
   BitStream s(buffer, sizeof(buffer));
   s.setStringBuffer(stringBuffer);
   write(s);
   EXPECT_FALSE(s.hasError());
   // getPosition counts a partly written byte, so 4 bits of writing still give one byte to
   // compare.
   return Bytes(buffer, buffer + s.getPosition());
}
} // namespace

TEST(BitStream, WritesTheDocumentedBits)
{
   // Two separate buffers are needed because writeString with a string buffer replaces its
   // contents with the text just sent.
   char previous[256] = "playerName";
   char again[256] = "playerName";
   struct Case
   {
      const char* what;
      std::function<void(BitStream&)> write;
      char* stringBuffer;
      Bytes bytes;
   };
   // Example: a true flag at bit 0 and 5 (binary 101) in bits 1 to 3 give 1 + 5·2 = 0x0B.
   // Likewise, 0xF then 0xABC shifted up 4 bits gives 0xABCF, stored as 0xCF, 0xAB.
   const Case cases[] = {
      {"flag then a 3-bit 5", [](BitStream& s) { s.putFlag(true); s.putInt(5, 3); }, nullptr, {0x0B}},
      {"a 32-bit int is little-endian", [](BitStream& s) { s.putInt(0x12345678, 32); }, nullptr,
       {0x78, 0x56, 0x34, 0x12}},
      {"a 12-bit int after 4 bits", [](BitStream& s) { s.putInt(0xF, 4); s.putInt(0xABC, 12); }, nullptr,
       {0xCF, 0xAB}},
      {"1.0 in 8 bits is 255", [](BitStream& s) { s.putUnitFloat(1.0f, 8); }, nullptr, {0xFF}},
      {"0.5 in 8 bits truncates to 127", [](BitStream& s) { s.putUnitFloat(0.5f, 8); }, nullptr, {0x7F}},
      {"-1 signed in 9 bits is 0", [](BitStream& s) { s.putSignedUnitFloat(-1.0f, 9); }, nullptr, {0x00, 0x00}},
      {"1 signed in 9 bits is 511", [](BitStream& s) { s.putSignedUnitFloat(1.0f, 9); }, nullptr, {0xFF, 0x01}},
      {"out-of-range floats are clamped", [](BitStream& s) { s.putUnitFloat(7.0f, 4); s.putUnitFloat(-3.0f, 4); },
       nullptr, {0x0F}},
      // Characters the frequency table never saw have long codes: raw bytes.
      {"\\xFF\\xFE goes raw", [](BitStream& s) { s.writeString("\xFF\xFE"); }, nullptr, {0x04, 0xFE, 0xFD, 0x01}},
      {"a null text is an empty raw string", [](BitStream& s) { s.writeString(nullptr); }, nullptr, {0x00, 0x00}},
      // "ee": flag 1, length 2, then 'e' (1111) twice.
      {"lower-case text is coded", [](BitStream& s) { s.writeString("ee"); }, nullptr, {0x05, 0xFE, 0x01}},
      // Shared prefix 6: flag 1, 6 in 8 bits, then "Score" through the code.
      {"playerScore after playerName", [](BitStream& s) { s.writeString("playerScore"); }, previous,
       {0x0D}},
      // Prefix flag 0, then the coded-string flag 1 and the length 2.
      {"a prefix of 2 is not shared", [](BitStream& s) { s.writeString("pl"); }, again, {0x0A}},
   };
   // Only the expected leading bytes are compared, so the rest of a coded string is checked
   // separately below.
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      Bytes out = written(c.write, c.stringBuffer);
      ASSERT_GE(out.size(), c.bytes.size());
      EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<ptrdiff_t>(c.bytes.size())), c.bytes);
   }
   // The rest of "playerScore": "Score" as the coded string that follows.
   uint8_t tail[32] = {};
   BitStream plain(tail, sizeof(tail));
   plain.writeString("Score");
   // The comma expression resets previous, which the table's playerScore case had already
   // replaced.
   Bytes shared = written([](BitStream& s) { s.writeString("playerScore"); }, (std::strcpy(previous, "playerName"), previous));
   BitStream check(shared.data(), static_cast<uint32_t>(shared.size()));
   EXPECT_TRUE(check.getFlag());
   EXPECT_EQ(check.getInt(8), 6);
   // The bits after the 9-bit prefix header must match a plain write of "Score". That plain write
   // had no string buffer and so wrote no prefix flag.
   for (uint32_t bit = 0; bit < plain.getBitPosition(); ++bit)
      ASSERT_EQ(check.getFlag(), ((tail[bit / 8] >> (bit % 8)) & 1) != 0) << "bit " << bit;
   EXPECT_STREQ(previous, "playerScore");
   // "pl" then sends flag 0 and the whole text.
   Bytes pl = written([](BitStream& s) { s.writeString("pl"); }, previous);
   // Bit 0 is the prefix flag. It is 0 here because the writer did not share the 2-character
   // prefix with "playerScore".
   EXPECT_EQ(pl[0] & 1, 0);
   EXPECT_STREQ(previous, "pl");
}

TEST(BitStream, WritesClearStaleBitsAboveThemButFlagsTouchOneBit)
{
   uint8_t buffer[2] = {0xFF, 0xFF};
   BitStream s(buffer, sizeof(buffer));
   // Writing 010 over 0xFF clears the stale upper bits of that byte to zero.
   s.putInt(0b010, 3);
   EXPECT_EQ(buffer[0], 0x02); // the upper five bits are gone
   EXPECT_EQ(buffer[1], 0xFF); // the next byte is untouched

   uint8_t flags[1] = {0xF0};
   BitStream f(flags, sizeof(flags));
   // A flag sets or clears only its own bit, so the 0xF0 upper nibble survives.
   f.putFlag(true);
   f.putFlag(false);
   EXPECT_EQ(flags[0], 0xF1);
}

TEST(BitStream, OverrunsSetTheErrorAndChangeNothing)
{
   uint8_t buffer[2] = {0xAA, 0x55};
   // The third argument caps writing at 1 byte even though the buffer holds 2.
   BitStream s(buffer, sizeof(buffer), 1);
   s.putInt(3, 6);
   s.putInt(0, 3); // 9 bits > the 1-byte write limit
   EXPECT_TRUE(s.hasError());
   // The refused 3-bit write leaves the position at 6. Two single-bit flags still fit and bring it
   // to 8.
   EXPECT_EQ(s.getBitPosition(), 6u);
   EXPECT_EQ(buffer[1], 0x55);
   s.putFlag(true);
   s.putFlag(true);
   s.putFlag(true); // the ninth bit
   EXPECT_EQ(s.getBitPosition(), 8u);
   EXPECT_EQ(buffer[1], 0x55);

   BitStream r(buffer, sizeof(buffer));
   // From bit 10, 7 more bits would end at bit 17, past the 16 available, so nothing is copied
   // into into.
   r.setBitPosition(10);
   uint8_t into[2] = {0x12, 0x34};
   r.getBits(7, into);
   EXPECT_TRUE(r.hasError());
   EXPECT_EQ(into[0], 0x12);
   EXPECT_EQ(r.getBitPosition(), 10u);
   // Once the stream is in error, a read returns 0 and does not move.
   EXPECT_EQ(r.getInt(16), 0);
   r.setBitPosition(16);
   // At the end of the buffer a flag reads as false and the position stays at 16.
   EXPECT_FALSE(r.getFlag());
   EXPECT_EQ(r.getBitPosition(), 16u);

   // Reading a raw string longer than the packet reads nothing past it.
   uint8_t raw[3] = {0xFE, 0x01, 'x'}; // flag 0, length 255, one byte of text
   BitStream t(raw, sizeof(raw));
   char text[256] = "kept";
   t.readString(text);
   // The raw length of 255 claims more bytes than the 3-byte packet holds, so the read fails.
   EXPECT_TRUE(t.hasError());
}

TEST(BitStream, APeerCannotPointTheSharedPrefixPastTheStringBuffer)
{
   // Shared length 200, then a raw string of 100 characters: 300 > 255.
   uint8_t packet[128] = {};
   BitStream w(packet, sizeof(packet));
   w.putFlag(true);
   w.putInt(200, 8);
   w.putFlag(false);
   w.putInt(100, 8);
   for (int i = 0; i < 100; ++i)
      w.putInt('z', 8);
   ASSERT_FALSE(w.hasError());

   // Byte 256 sits past the 256-byte string buffer as a guard, so an overrun would show up as a
   // change to '#'.
   char previous[257];
   std::memset(previous, 'p', sizeof(previous));
   previous[255] = '\0';
   previous[256] = '#'; // the byte after the buffer
   char text[256] = "";
   BitStream r(packet, sizeof(packet));
   r.setStringBuffer(previous);
   r.readString(text);
   EXPECT_TRUE(r.hasError());
   // The failed read leaves the shared buffer's old contents at offset 200 in place and writes
   // nothing to the guard byte.
   EXPECT_EQ(previous[200], 'p');
   EXPECT_EQ(previous[256], '#');
   EXPECT_STREQ(text, "");

   // 55 at offset 200 still fits.
   uint8_t fits[80] = {};
   BitStream w2(fits, sizeof(fits));
   w2.putFlag(true);
   w2.putInt(200, 8);
   w2.putFlag(false);
   w2.putInt(55, 8);
   for (int i = 0; i < 55; ++i)
      w2.putInt('z', 8);
   BitStream r2(fits, sizeof(fits));
   r2.setStringBuffer(previous);
   r2.readString(text);
   EXPECT_FALSE(r2.hasError());
   // 200 shared 'p' characters plus 55 'z' characters make 255, the longest string allowed, so
   // text[254] is the last 'z'.
   EXPECT_EQ(std::strlen(text), 255u);
   EXPECT_EQ(text[254], 'z');
}

TEST(BitStream, TheCharacterCodeMatchesTheReferenceBuild)
{
   // Each fixture line gives a symbol, its code length and its bits, written from the lowest bit
   // upward.
   std::vector<uint8_t> fixture = Fixtures::bytes("net/huffmanCodes.txt");
   ASSERT_FALSE(fixture.empty());
   std::istringstream lines(std::string(fixture.begin(), fixture.end()));
   int symbol = 0;
   uint32_t length = 0;
   std::string bits;
   int count = 0;
   while (lines >> symbol >> length >> bits)
   {
      SCOPED_TRACE(symbol);
      const HuffmanTable::Code& code = HuffmanTable::code(static_cast<uint8_t>(symbol));
      ASSERT_EQ(code.length, length);
      for (uint32_t i = 0; i < length; ++i)
         EXPECT_EQ((code.bits >> i) & 1, bits[i] == '1' ? 1u : 0u);
      ++count;
   }
   EXPECT_EQ(count, 256);

   // Every byte value survives a coded round trip.
   std::string all;
   // Byte values 1 to 255 are sent in pieces of 100, 100 and 55, each written with the raw code
   // bits and decoded one symbol at a time.
   for (int c = 1; c < 256; ++c)
      all += static_cast<char>(c);
   for (size_t start = 0; start < all.size(); start += 100)
   {
      const std::string piece = all.substr(start, 100);
      uint8_t buffer[512] = {};
      BitStream w(buffer, sizeof(buffer));
      for (char c : piece)
      {
         const HuffmanTable::Code& code = HuffmanTable::code(static_cast<uint8_t>(c));
         w.putInt(static_cast<int32_t>(code.bits), code.length);
      }
      BitStream r(buffer, sizeof(buffer));
      for (char c : piece)
         ASSERT_EQ(HuffmanTable::decode(r), static_cast<uint8_t>(c));
   }
}

TEST(BitStream, ValuesRoundTripAtEveryAlignment)
{
   for (uint32_t offset = 0; offset < 8; ++offset)
   {
      SCOPED_TRACE(offset);
      uint8_t buffer[512];
      // The 0xA5 fill checks that writes at each offset clear the stale bits they cover.
      std::memset(buffer, 0xA5, sizeof(buffer));
      char sendPrevious[256] = "", readPrevious[256] = "";
      BitStream w(buffer, sizeof(buffer));
      w.setStringBuffer(sendPrevious);
      // 0 to 7 leading bits shift every later value to a different alignment within its bytes.
      w.putInt(0, offset);
      for (uint32_t bits = 1; bits <= 32; ++bits)
         w.putInt(static_cast<int32_t>(0x9E3779B9u * bits), bits);
      w.putUnitFloat(0.25f, 10);
      w.putSignedUnitFloat(-0.5f, 11);
      w.putDirection(Point3F(0.0f, 0.6f, 0.8f), 12);
      w.writeString("the quick brown fox");
      w.writeString("the quick brown cat");
      w.writeString("\x80\x81 raw");
      w.writeString(std::string(300, 'a').c_str());
      ASSERT_FALSE(w.hasError());

      char text[256];
      BitStream r(buffer, sizeof(buffer));
      r.setStringBuffer(readPrevious);
      r.getInt(offset);
      for (uint32_t bits = 1; bits <= 32; ++bits)
      {
         const uint32_t mask = bits == 32 ? ~0u : (1u << bits) - 1;
         ASSERT_EQ(static_cast<uint32_t>(r.getInt(bits)), (0x9E3779B9u * bits) & mask) << bits;
      }
      // 0.25 in 10 bits is 0.25 × 1023 = 255.75, which truncates to 255, so 255/1023 comes back.
      EXPECT_FLOAT_EQ(r.getUnitFloat(10), 255.0f / 1023.0f);
      EXPECT_NEAR(r.getSignedUnitFloat(11), -0.5f, 1.0f / 1023.0f);
      Point3F d = r.getDirection(12);
      EXPECT_NEAR(d.x, 0.0f, 1e-3f);
      EXPECT_NEAR(d.y, 0.6f, 1e-3f);
      EXPECT_NEAR(d.z, 0.8f, 1e-3f);
      // The second string shares its prefix with the first through the string buffers. The
      // 300-character string comes back cut to 255.
      for (const std::string& expected :
           {std::string("the quick brown fox"), std::string("the quick brown cat"), std::string("\x80\x81 raw"),
            std::string(255, 'a')})
      {
         r.readString(text);
         EXPECT_EQ(std::string(text), expected);
      }
      EXPECT_FALSE(r.hasError());
      // Reader and writer ending at the same bit shows that every value was read back at the width
      // it was written.
      EXPECT_EQ(r.getBitPosition(), w.getBitPosition());
   }
}

TEST(BitStream, TheGrowableStreamKeepsRoomAhead)
{
   // 1000 values of 13 bits need 13000 bits, so the buffer must grow. It must also keep at least
   // 16 bytes free past the position.
   GrowableBitStream s(16);
   for (int i = 0; i < 1000; ++i)
      s.putInt(i, 13);
   EXPECT_FALSE(s.hasError());
   EXPECT_GE(s.getBufferSize(), s.getPosition() + 16);
   s.setBitPosition(0);
   for (int i = 0; i < 1000; ++i)
      ASSERT_EQ(s.getInt(13), i);
}

TEST(BitStream, ClassIdsOutsideTheRegistryReadAsMinusOne)
{
   const int kind = AbstractClassRep::NetClassTypeObject;
   const int32_t count = AbstractClassRep::netClassCount(0, kind);
   const int32_t bits = AbstractClassRep::netClassBitSize(0, kind);
   uint8_t buffer[8] = {};
   BitStream w(buffer, sizeof(buffer));
   putClassId(w, count - 1, kind, 0);
   // count is written in only bits bits. If count equals 1 << bits it wraps to 0, for example 8 in
   // 3 bits, so it reads back as id 0 rather than -1.
   w.putInt(count, static_cast<uint32_t>(bits)); // one past the last id
   BitStream r(buffer, sizeof(buffer));
   EXPECT_EQ(getClassId(r, kind, 0), count - 1);
   EXPECT_EQ(getClassId(r, kind, 0), (1 << bits) > count ? -1 : 0);
}

TEST(BitStream, ThePacketStreamIsResetForEachPacket)
{
   // A 4-byte limit lets the 32-bit int fit exactly, so the flag that follows overruns.
   BitStream& s = acquirePacketStream(4);
   s.putInt(-1, 32);
   s.putFlag(true);
   EXPECT_TRUE(s.hasError());
   // Acquiring again returns the same shared stream with its error and position reset, and with
   // the limit back at kPacketSize bytes.
   BitStream& again = acquirePacketStream();
   EXPECT_EQ(&again, &sharedPacketStream());
   EXPECT_FALSE(again.hasError());
   EXPECT_EQ(again.getBitPosition(), 0u);
   for (uint32_t i = 0; i < BitStream::kPacketSize; ++i)
      again.putInt(1, 8);
   EXPECT_FALSE(again.hasError());
   // kPacketSize full bytes fit, and one more bit sets the error.
   again.putFlag(true);
   EXPECT_TRUE(again.hasError());
}
