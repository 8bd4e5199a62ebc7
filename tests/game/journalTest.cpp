/*
 * Records time ticks and a console line into a journal file through DemoGame, then plays the file
 * back and checks that the simulation reaches the same time. saveJournal puts the game in record
 * mode, submitEvent feeds events through the journal, and close ends the recording. playJournal
 * then switches to play mode, and processJournal is pumped until the journal stops reading.
 * Further tests cover the break-at-end flag, a missing file, and files whose record sizes are
 * malformed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "console/simManager.h"
#include "game/demoGame.h"
#include "platform/event.h"

namespace
{
/// Inside the test process's private working folder.
std::string journalPath(const char* name)
{
   // Each test uses its own file name here, so the tests do not share a journal.
   return (std::filesystem::current_path() / name).string();
}

void replayAll(DemoGame& game)
{
   // The guard caps the loop at 1000 steps, so a journal that never leaves the reading state
   // cannot hang the test. The loop also stops once the run ends.
   for (int guard = 0; game.getJournal().isReading() && game.running && guard < 1000; ++guard)
      game.processJournal();
}
} // namespace

TEST(Journal, RecordedTicksReplayToTheSameSimulationTime)
{
   std::string path = journalPath("player-journal-ticks.jnl");
   DemoGame game;
   Sim::resetTime();
   game.saveJournal(path.c_str());
   for (uint32_t elapsed : {16u, 17u, 5000u, 1u})
      game.submitEvent(Event(TimeTickRecord{elapsed}));
   game.submitEvent(Event(ConsoleLineRecord{"echo(1);"}));
   uint32_t recorded = Sim::getCurrentTime();
   // The 5000 ms tick counts as 1024, the same clamp that tickDelta applies, so the total is 1058.
   EXPECT_EQ(recorded, 16u + 17u + 1024u + 1u);
   game.getJournal().close();

   // Four tick records of 8 bytes each, plus a console-line record of 13 bytes that includes the
   // 8-character line.
   EXPECT_EQ(std::filesystem::file_size(path), 4u * 8u + (4u + 8u + 1u));

   Sim::resetTime();
   game.playJournal(path.c_str(), false);
   // Live events are dropped while playing.
   game.submitEvent(Event(TimeTickRecord{100}));
   replayAll(game);
   // Replay restores exactly the recorded time, and the live 100 ms tick submitted during playback
   // adds nothing.
   EXPECT_EQ(Sim::getCurrentTime(), recorded);
   // Once the journal runs out without the break flag, playback switches the journal Off and the
   // game keeps running.
   EXPECT_EQ(game.getJournal().mode(), Journal::Off);
   EXPECT_TRUE(game.running);
   std::filesystem::remove(path);
}

TEST(Journal, BreakFlagEndsTheRunAtTheEnd)
{
   std::string path = journalPath("player-journal-break.jnl");
   DemoGame game;
   game.saveJournal(path.c_str());
   game.submitEvent(Event(TimeTickRecord{10}));
   game.getJournal().close();

   // With breakAtEnd set, reaching the end of the journal clears game.running, which also ends
   // replayAll.
   game.playJournal(path.c_str(), true);
   replayAll(game);
   EXPECT_FALSE(game.running);
   std::filesystem::remove(path);
}

TEST(Journal, MissingJournalPlaysAsAnEmptyOne)
{
   std::string path = journalPath("player-journal-missing.jnl");
   std::filesystem::remove(path);
   for (bool breakAtEnd : {true, false})
   {
      DemoGame game;
      game.playJournal(path.c_str(), breakAtEnd);
      replayAll(game);
      // With the break flag the run ends as at the end of a journal;
      // without it live events flow again.
      EXPECT_EQ(game.running, !breakAtEnd);
      EXPECT_EQ(game.getJournal().mode(), breakAtEnd ? Journal::Play : Journal::Off);
   }
}

TEST(Journal, HostileRecordSizesEndPlaybackWithoutOverflow)
{
   struct Case
   {
      std::vector<uint8_t> bytes;
   } cases[] = {
      {{3, 0, 2, 0}},                   // size below the header
      {{3, 0, 0x10, 0x27, 1, 2, 3, 4}}, // 10000 bytes declared
      {{3, 0, 12, 0, 1, 0, 0, 0}},      // tick with the wrong size, cut short
   };
   // Each byte sequence is a malformed journal. None of them may advance the simulation time, and
   // each must leave the journal Off.
   for (const Case& c : cases)
   {
      std::string path = journalPath("player-journal-hostile.jnl");
      {
         // The inner scope closes the stream, so the bytes are on disk before playJournal opens
         // the file.
         std::ofstream out(path, std::ios::binary);
         out.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
      }
      DemoGame game;
      Sim::resetTime();
      game.playJournal(path.c_str(), false);
      replayAll(game);
      EXPECT_EQ(game.getJournal().mode(), Journal::Off);
      EXPECT_EQ(Sim::getCurrentTime(), 0u);
      std::filesystem::remove(path);
   }
}
