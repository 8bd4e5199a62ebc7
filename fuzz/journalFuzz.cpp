// Journal playback: the event records replayed by the main loop and, between
// them, the script records exec reads back while a journal plays. A console
// line is where a replayed game would exec a script, so each one read here is
// followed by a script record, whose text goes through the compiler. Every
// record that plays must write back to the same bytes and read back again.
#include <cstdint>
#include <string>
#include <vector>

#include "console/codeBlock.h"
#include "console/scriptExec.h"
#include "fuzzSupport.h"
#include "game/gameInterface.h"
#include "platform/event.h"

namespace
{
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

      if (event.type() == EventType::ConsoleLine)
      {
         std::string text;
         std::vector<uint8_t> compiled;
         if (readJournalScript(*this, text))
            CodeBlock::compileToBytes(intern("fuzz/journal.cs"), text.c_str(), compiled);
      }
   }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startEngine();
   static const std::string journal = FuzzSupport::privatePath("replay.jnl");
   if (!FuzzSupport::writeFile(journal, std::span<const uint8_t>(data, size)))
      return 0;
   ReplayGame game;
   game.playJournal(journal.c_str(), false);
   // Every step takes at least a record header, so playback ends.
   while (game.journalMode == GameInterface::JournalPlay)
      game.processJournal();
   return 0;
}
