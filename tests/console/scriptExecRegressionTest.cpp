// Inputs the fuzz targets found (or that were fixed while writing them) for
// exec's side of journal playback; the files are under fixtures/fuzz/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/gameInterface.h"
#include "platform/event.h"
#include "support/consoleCapture.h"
#include "support/fixtures.h"

namespace
{
namespace fs = std::filesystem;

/// Replays a journal whose console lines run at once, as typed lines do in
/// the player at the next tick; exec's script records follow the line that
/// asked for them.
class LineRunningGame : public GameInterface
{
public:
   void handleConsoleLine(const Event& event) override
   {
      Con::evalText(std::get<ConsoleLineRecord>(event).line.c_str());
   }
};

void replay(const std::string& journal)
{
   LineRunningGame game;
   game.playJournal(journal.c_str(), false);
   for (int guard = 0; game.getJournal().isReading() && guard < 100; ++guard)
      game.processJournal();
   EXPECT_EQ(game.getJournal().mode(), Journal::Off);
}
} // namespace

// The record claimed 0xFFFFFFF0 bytes of text with 8 present; playback
// allocated (and zeroed) the claimed size before finding the journal short.
TEST(ScriptExecRegression, JournalScriptLongerThanTheJournalIsRefused)
{
   ConsoleCapture capture;
   replay(Fixtures::path("fuzz/journal/script-length-past-end.jnl").string());
   EXPECT_NE(capture.text().find("Journal script read (failed) for main.cs"), std::string::npos) << capture.text();
}

TEST(ScriptExecRegression, JournalScriptLargerThanOneReadPlaysBack)
{
   const std::string text = "//" + std::string(200000, 'x') + "\n$scriptExecRegressionLong = 7;\n";
   std::vector<uint8_t> journal = serializeEvent(Event(ConsoleLineRecord{"exec(\"main.cs\", false, true);"}));
   journal.push_back(7);
   journal.insert(journal.end(), {'m', 'a', 'i', 'n', '.', 'c', 's', 1});
   for (int shift = 0; shift < 32; shift += 8)
      journal.push_back(static_cast<uint8_t>(text.size() >> shift));
   journal.insert(journal.end(), text.begin(), text.end());
   // Each test process runs in a private working folder.
   const std::string path = "long-script.jnl";
   {
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(journal.data()), static_cast<std::streamsize>(journal.size()));
   }
   Con::setVar("$scriptExecRegressionLong", "");
   replay(path);
   EXPECT_STREQ(Con::getVar("$scriptExecRegressionLong"), "7");
   fs::remove(path);
}
