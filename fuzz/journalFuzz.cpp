// Journal playback as the player does it: the main loop replays one recorded
// event per pass through the application object's own dispatch, while live
// events keep arriving through submitEvent (and are ignored while the
// journal plays). Every record that plays must write back to the same bytes
// and read back again.
//
// A console line is where a replayed game runs typed script and, through
// exec, reads a script record from the journal: here each line is compiled
// and run in the script sandbox (scriptSandbox.h), then the script record
// that follows it is read back and run the same way. Nothing an input does
// outlives it.
#include <cstdint>
#include <string>
#include <vector>

#include "console/codeBlock.h"
#include "console/scriptExec.h"
#include "fuzzSupport.h"
#include "game/gameInterface.h"
#include "platform/event.h"
#include "scriptSandbox.h"

namespace
{
/// Steps of all the script one journal runs.
constexpr uint32_t kStepBudget = 1000;

void runScript(const char* fileName, const std::string& text)
{
   std::vector<uint8_t> compiled;
   if (CodeBlock::compileToBytes(intern(fileName), text.c_str(), compiled) && compiled.size() >= 4)
      ScriptSandbox::runCompiled(intern(fileName), std::span<const uint8_t>(compiled).subspan(4));
}

class ReplayGame : public GameInterface
{
public:
   void dispatchEvent(const Event& event) override
   {
      std::vector<uint8_t> bytes = serializeEvent(event);
      if (bytes.size() != event.size())
         FuzzSupport::fail("an event record's size differs from its written length");
      std::optional<Event> back = parseEvent(bytes);
      if (!back || serializeEvent(*back) != bytes)
         FuzzSupport::fail("a replayed event does not survive writing and reading back");
      GameInterface::dispatchEvent(event);
   }

   void handleConsoleLine(const Event& event) override
   {
      runScript("fuzz/console.cs", std::get<ConsoleLineRecord>(event).line);
      std::string text;
      if (readJournalScript(getJournal(), text))
         runScript("fuzz/journal.cs", text);
   }

   void handleQuit() override { running = false; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static const bool started = (FuzzSupport::startEngine(), ScriptSandbox::start(), true);
   (void)started;
   static const std::string journal = FuzzSupport::privatePath("replay.jnl");
   if (!FuzzSupport::writeFile(journal, std::span<const uint8_t>(data, size)))
      return 0;
   ScriptSandbox::beginRun(kStepBudget);
   {
      ReplayGame game;
      game.playJournal(journal.c_str(), false);
      // Every step takes at least a record header, so playback ends.
      while (game.getJournal().isReading() && game.running)
      {
         game.processJournal();
         // The clock's tick of the same pass: live input, ignored while the
         // journal plays.
         game.submitEvent(Event(TimeTickRecord{16}));
      }
   }
   ScriptSandbox::endRun();
   return 0;
}
