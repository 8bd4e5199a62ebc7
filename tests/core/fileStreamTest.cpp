/*
 * Exercises FileStream, which buffers file data in blocks of FileStream::kBufferSize bytes, for
 * reading, writing, appending and seeking inside temporary folders. Data moves in pieces that
 * start and end both inside and across block edges. The tests check that buffered bytes count
 * toward the size and reach the disk on close, which status each failing call leaves, and that
 * names match files on disk whatever their case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fileStream.h"
#include "core/resTestSupport.h"

using ResTest::TempFolder;

namespace
{
std::vector<uint8_t> pattern(size_t size)
{
   std::vector<uint8_t> bytes(size);
   for (size_t i = 0; i < size; ++i)
      bytes[i] = static_cast<uint8_t>((i * 31 + i / 251) & 0xFF);
   return bytes;
}
} // namespace

TEST(FileStream, PiecesOfAnySizeRoundTripAcrossBlockBoundaries)
{
   TempFolder folder;
   // Three whole blocks and 123 bytes more, so the last block is only partly filled.
   std::vector<uint8_t> data = pattern(3 * FileStream::kBufferSize + 123);
   const uint32_t writePieces[] = {1, 7, 8190, 3, 9000, 100, 5000};
   const uint32_t readPieces[] = {5000, 1, 8192, 2, 16384, 77};

   FileStream out;
   ASSERT_TRUE(out.open("blocks.bin", FileStream::ModeWrite));
   for (size_t done = 0, i = 0; done < data.size(); ++i)
   {
      // Piece sizes cycle through the list, and min trims the last piece to what is left.
      uint32_t n = std::min<uint32_t>(writePieces[i % std::size(writePieces)], static_cast<uint32_t>(data.size() - done));
      ASSERT_TRUE(out.writeBytes(n, data.data() + done));
      done += n;
   }
   // Bytes still waiting in the write buffer already count toward the size before close.
   EXPECT_EQ(out.getStreamSize(), data.size()); // pending bytes count
   out.close();
   EXPECT_EQ(ResTest::readBytes("blocks.bin"), data);

   FileStream in;
   ASSERT_TRUE(in.open("blocks.bin", FileStream::ModeRead));
   std::vector<uint8_t> back(data.size());
   for (size_t done = 0, i = 0; done < data.size(); ++i)
   {
      uint32_t n = std::min<uint32_t>(readPieces[i % std::size(readPieces)], static_cast<uint32_t>(data.size() - done));
      ASSERT_TRUE(in.readBytes(n, back.data() + done)) << done;
      done += n;
   }
   EXPECT_EQ(back, data);

   // Random access inside and across the buffered block.
   for (uint32_t at : {8191u, 3u, 16380u, 100u, 24000u})
   {
      uint8_t two[2];
      ASSERT_TRUE(in.setPosition(at));
      ASSERT_TRUE(in.readBytes(2, two));
      EXPECT_EQ(two[0], data[at]);
      EXPECT_EQ(two[1], data[at + 1]);
   }
}

TEST(FileStream, OverwritesInTheMiddleAreReadBackBeforeAndAfterClosing)
{
   TempFolder folder;
   ResTest::writeFile("rw.bin", std::string(10000, 'a'));
   FileStream s;
   ASSERT_TRUE(s.open("rw.bin", FileStream::ModeReadWrite));
   char c;
   // With the first block already buffered, the read from 8189 below must still see the new bytes
   // before anything is closed.
   ASSERT_TRUE(s.readBytes(1, &c)); // loads the first block
   ASSERT_TRUE(s.setPosition(8190));
   ASSERT_TRUE(s.writeBytes(4, "WXYZ")); // straddles the block boundary
   ASSERT_TRUE(s.setPosition(8189));
   char out[6] = {};
   ASSERT_TRUE(s.readBytes(6, out));
   EXPECT_EQ(std::string(out, 6), "aWXYZa");
   // Seeking to the size is allowed, and writing there grows the file from 10000 to 10002 bytes.
   ASSERT_TRUE(s.setPosition(10000));
   ASSERT_TRUE(s.writeBytes(2, "!!"));
   EXPECT_EQ(s.getStreamSize(), 10002u);
   s.close();
   std::string text = ResTest::readFile("rw.bin");
   EXPECT_EQ(text.substr(8189, 6), "aWXYZa");
   EXPECT_EQ(text.size(), 10002u);
}

TEST(FileStream, AShortReadFailsWithEndStatus)
{
   TempFolder folder;
   ResTest::writeFile("ten.txt", "0123456789");
   FileStream s;
   ASSERT_TRUE(s.open("ten.txt", FileStream::ModeRead));
   char out[32] = {};
   EXPECT_TRUE(s.readBytes(10, out));
   EXPECT_EQ(s.getStatus(), Stream::StatusOk);
   EXPECT_FALSE(s.readBytes(1, out));
   EXPECT_EQ(s.getStatus(), Stream::StatusEnd);

   ASSERT_TRUE(s.setPosition(4));
   EXPECT_EQ(s.getStatus(), Stream::StatusOk);
   // The read fails even though six bytes remain.
   EXPECT_FALSE(s.readBytes(20, out)); // only six bytes exist
   EXPECT_EQ(s.getStatus(), Stream::StatusEnd);

   // Landing exactly on the size succeeds yet already reports StatusEnd.
   EXPECT_TRUE(s.setPosition(10)); // seeking to the size
   EXPECT_EQ(s.getStatus(), Stream::StatusEnd);
   EXPECT_FALSE(s.readBytes(1, out));
}

TEST(FileStream, ModesGiveTheirCapabilities)
{
   TempFolder folder;
   FileStream s;
   EXPECT_EQ(s.getStatus(), Stream::StatusClosed);
   EXPECT_FALSE(s.open("missing.txt", FileStream::ModeRead));
   EXPECT_EQ(s.getStatus(), Stream::StatusIoError);

   ASSERT_TRUE(s.open("log.txt", FileStream::ModeAppend)); // created
   s.writeTextLine("one");
   // An append stream cannot read, and the refused call sets StatusBadCall.
   EXPECT_FALSE(s.readBytes(1, nullptr));
   EXPECT_EQ(s.getStatus(), Stream::StatusBadCall);
   s.close();
   ASSERT_TRUE(s.open("log.txt", FileStream::ModeAppend)); // not truncated
   // The test moves to the end itself before writing the second line.
   ASSERT_TRUE(s.setPosition(s.getStreamSize()));
   s.writeTextLine("two");
   s.close();
   EXPECT_EQ(ResTest::readFile("log.txt"), "one\r\ntwo\r\n");

   ASSERT_TRUE(s.open("log.txt", FileStream::ModeRead));
   EXPECT_FALSE(s.writeBytes(1, "x"));
   EXPECT_EQ(s.getStatus(), Stream::StatusBadCall);
   EXPECT_TRUE(s.hasCapability(Stream::CapSeek));
   s.close();
   // Once closed, the stream reports StatusClosed and offers no capability.
   EXPECT_EQ(s.getStatus(), Stream::StatusClosed);
   EXPECT_FALSE(s.hasCapability(Stream::CapRead));
}

TEST(FileStream, NamesMatchWhateverTheirCaseOnDisk)
{
   TempFolder folder;
   ResTest::writeFile("Data/ReadMe.TXT", "hello");
   FileStream s;
   ASSERT_TRUE(s.open("data/readme.txt", FileStream::ModeRead));
   char out[6] = {};
   ASSERT_TRUE(s.readBytes(5, out));
   EXPECT_STREQ(out, "hello");

   // Writing an existing file in another case replaces it rather than adding
   // a second file beside it.
   ASSERT_TRUE(s.open("DATA/README.txt", FileStream::ModeWrite));
   s.writeBytes(3, "new");
   s.close();
   EXPECT_EQ(ResTest::readFile("Data/ReadMe.TXT"), "new");
   // No DATA folder appears, so the write went to the existing Data/ReadMe.TXT.
   EXPECT_FALSE(ResTest::fs::exists("DATA"));
}
