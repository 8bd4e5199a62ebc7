// The helpers every stream shares, exercised over a memory block.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/memStream.h"

TEST(StreamHelpers, ValuesAreLittleEndianWithoutPadding)
{
   uint8_t block[16] = {};
   MemStream out(sizeof(block), block);
   EXPECT_TRUE(out.write(uint8_t(0xAB)));
   EXPECT_TRUE(out.write(int16_t(-2)));
   EXPECT_TRUE(out.write(uint32_t(0x11223344)));
   EXPECT_TRUE(out.write(1.0f));
   EXPECT_TRUE(out.write(true));
   const uint8_t expected[] = {0xAB, 0xFE, 0xFF, 0x44, 0x33, 0x22, 0x11, 0x00, 0x00, 0x80, 0x3F, 0x01};
   EXPECT_EQ(out.getPosition(), sizeof(expected));
   EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), block));

   MemStream in(sizeof(expected), const_cast<uint8_t*>(expected), true, false);
   uint8_t u8;
   int16_t s16;
   uint32_t u32;
   float f;
   bool b;
   ASSERT_TRUE(in.read(&u8) && in.read(&s16) && in.read(&u32) && in.read(&f) && in.read(&b));
   EXPECT_EQ(u8, 0xAB);
   EXPECT_EQ(s16, -2);
   EXPECT_EQ(u32, 0x11223344u);
   EXPECT_EQ(f, 1.0f);
   EXPECT_TRUE(b);
   EXPECT_FALSE(in.read(&u8));
   EXPECT_EQ(in.getStatus(), Stream::StatusEnd);
}

TEST(StreamHelpers, StringsCarryOneLengthByteAndAtMost255Bytes)
{
   std::vector<uint8_t> block(600);
   MemStream s(static_cast<uint32_t>(block.size()), block.data());
   std::string longText(300, 'x');
   s.writeString(longText.c_str());
   EXPECT_EQ(s.getPosition(), 256u);
   EXPECT_EQ(block[0], 255);
   s.writeString(nullptr);
   s.writeString("hello", 3);
   EXPECT_EQ(s.getPosition(), 256u + 1 + 4);

   s.setPosition(0);
   char buffer[256];
   s.readString(buffer);
   EXPECT_EQ(std::string(buffer), std::string(255, 'x'));
   s.readString(buffer);
   EXPECT_STREQ(buffer, "");
   EXPECT_STREQ(s.readInterned(), "hel");
}

TEST(StreamHelpers, TextLinesDropCarriageReturnsAndEndAtLineFeeds)
{
   struct Case
   {
      std::string bytes;
      uint32_t bufferSize;
      std::vector<std::string> lines;
   } cases[] = {
      {"ab\r\ncd", 64, {"ab", "cd"}},
      {"a\rb\nc", 64, {"ab", "c"}},
      {"\n\nx", 64, {"", "", "x"}},
      {"abcdef\n", 3, {"ab", "cd", "ef", ""}}, // a full buffer cuts the line
   };
   for (Case& c : cases)
   {
      MemStream s(static_cast<uint32_t>(c.bytes.size()), c.bytes.data(), true, false);
      std::vector<char> buffer(c.bufferSize);
      for (const std::string& line : c.lines)
      {
         s.readTextLine(buffer.data(), c.bufferSize);
         EXPECT_EQ(std::string(buffer.data()), line) << c.bytes;
      }
      EXPECT_EQ(s.getPosition(), s.getStreamSize()) << c.bytes;
   }

   char block[16] = {};
   MemStream out(sizeof(block), block);
   EXPECT_TRUE(out.writeTextLine("hi"));
   EXPECT_EQ(std::string(block, 4), "hi\r\n");
}

TEST(StreamHelpers, ColoursAreFourBytes)
{
   uint8_t block[8] = {};
   MemStream s(sizeof(block), block);
   EXPECT_TRUE(s.writeColor(std::array<uint8_t, 4>{1, 2, 3, 4}));
   // Each float component is stored truncated from x * 255 + 0.5.
   EXPECT_TRUE(s.writeColor(std::array<float, 4>{0.0f, 0.5f, 1.0f, 0.1f}));
   const uint8_t expected[] = {1, 2, 3, 4, 0, 128, 255, 26};
   EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), block));

   s.setPosition(4);
   std::array<float, 4> back{};
   ASSERT_TRUE(s.readColor(back));
   EXPECT_FLOAT_EQ(back[1], 128 / 255.0f);
   EXPECT_FLOAT_EQ(back[2], 1.0f);
}
