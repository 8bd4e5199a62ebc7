/*
 * Checks calculateCRC against the reference computed by hand in ResTest, including the starting
 * value it takes as a second argument and the chaining of pieces, and checks that
 * calculateCRCStream covers a whole stream and leaves it rewound.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/crc.h"
#include "core/memStream.h"
#include "core/resTestSupport.h"

namespace
{
std::span<const uint8_t> bytesOf(std::string_view text)
{
   // Views the characters as bytes without copying, so the view is valid only while the text
   // lives.
   return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
} // namespace

TEST(Crc, IsTheComplementOfTheUsualCrc32)
{
   // The usual CRC-32 of "abc" is 0x352441C2.
   EXPECT_EQ(calculateCRC(bytesOf("abc")), ~0x352441C2u);
   EXPECT_EQ(calculateCRC(bytesOf("")), 0xFFFFFFFFu);
   std::string text = ResTest::sampleText(5000);
   EXPECT_EQ(calculateCRC(bytesOf(text)), ResTest::crcByHand(text));
   // Runs chain: the result of one piece starts the next.
   EXPECT_EQ(calculateCRC(bytesOf(text.substr(100)), calculateCRC(bytesOf(text.substr(0, 100)))),
             calculateCRC(bytesOf(text)));
   EXPECT_EQ(calculateCRC(bytesOf("abc"), 0), ResTest::crcByHand("abc", 0));
}

TEST(Crc, OfAStreamReadsItAllAndRewinds)
{
   std::string text = ResTest::sampleText(10000);
   MemStream s(static_cast<uint32_t>(text.size()), text.data(), true, false);
   // Starting at 1234 shows that the CRC still covers every byte, not only those after the
   // position.
   s.setPosition(1234);
   uint32_t crc = 0;
   ASSERT_TRUE(calculateCRCStream(s, &crc));
   EXPECT_EQ(crc, ResTest::crcByHand(text));
   EXPECT_EQ(s.getPosition(), 0u);
}
