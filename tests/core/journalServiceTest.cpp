// The journal service on its own: the byte layout of recorded values, the
// modes that allow writing and reading, and how lower layers reach it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/journal.h"

namespace
{
std::vector<uint8_t> fileBytes(const std::filesystem::path& path)
{
   std::ifstream in(path, std::ios::binary);
   return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

TEST(JournalService, ValuesAreRecordedLittleEndianAndReadBackInOrder)
{
   const std::filesystem::path path = std::filesystem::current_path() / "journalService.jnl";
   const std::array<uint8_t, 2> text{'a', 'b'};
   {
      Journal journal;
      ASSERT_TRUE(journal.save(path.c_str()));
      EXPECT_TRUE(journal.write(uint8_t{7}));
      EXPECT_TRUE(journal.write(uint32_t{0x12345678}));
      EXPECT_TRUE(journal.write(int32_t{-2}));
      EXPECT_TRUE(journal.write(text));
   }
   EXPECT_EQ(fileBytes(path), (std::vector<uint8_t>{7, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 'a', 'b'}));

   Journal journal;
   ASSERT_TRUE(journal.play(path.c_str(), false));
   uint8_t small = 0;
   uint32_t word = 0;
   int32_t negative = 0;
   std::array<uint8_t, 2> back{};
   EXPECT_TRUE(journal.read(&small));
   EXPECT_TRUE(journal.read(&word));
   EXPECT_TRUE(journal.read(&negative));
   EXPECT_TRUE(journal.read(back));
   EXPECT_EQ(small, 7);
   EXPECT_EQ(word, 0x12345678u);
   EXPECT_EQ(negative, -2);
   EXPECT_EQ(back, text);
   // A journal that has run out fails the read and leaves the value alone.
   word = 99;
   EXPECT_FALSE(journal.read(&word));
   EXPECT_EQ(word, 99u);
}

TEST(JournalService, OnlyARecordingWritesAndOnlyAPlaybackReads)
{
   const std::filesystem::path path = std::filesystem::current_path() / "journalModes.jnl";
   uint32_t value = 0;
   Journal journal;
   EXPECT_FALSE(journal.write(uint32_t{1}));
   EXPECT_FALSE(journal.read(&value));

   ASSERT_TRUE(journal.save(path.c_str()));
   EXPECT_FALSE(journal.read(&value));
   EXPECT_TRUE(journal.write(uint32_t{5}));
   journal.close();
   EXPECT_EQ(journal.mode(), Journal::Off);

   ASSERT_TRUE(journal.play(path.c_str(), true));
   EXPECT_FALSE(journal.write(uint32_t{6}));
   EXPECT_TRUE(journal.read(&value));
   EXPECT_EQ(value, 5u);
   // Ending a playback that is to end the run keeps it playing (live events
   // stay ignored); any other playback switches the journal off.
   journal.endPlayback();
   EXPECT_EQ(journal.mode(), Journal::Play);
   ASSERT_TRUE(journal.play(path.c_str(), false));
   journal.endPlayback();
   EXPECT_EQ(journal.mode(), Journal::Off);

   EXPECT_FALSE(journal.save((std::filesystem::current_path() / "no-such-folder" / "x.jnl").c_str()));
   EXPECT_EQ(journal.mode(), Journal::Off);
}

TEST(JournalService, LowerLayersReachTheInstalledJournalWhileItLives)
{
   Journal* before = Journal::get();
   {
      Journal journal;
      journal.install();
      EXPECT_EQ(Journal::get(), &journal);
   }
   EXPECT_EQ(Journal::get(), nullptr);
   if (before)
      before->install();
}
