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
//
// Input records go through the action maps as the player sends them: the
// global map, then a pushed map holding every kind of binding. Scripts of
// the input may define the bound functions and bind, unbind, push, pop or
// delete maps, also from inside a bound function.
#include <cstdint>
#include <string>
#include <vector>

#include "console/codeBlock.h"
#include "console/scriptExec.h"
#include "console/simManager.h"
#include "console/simSet.h"
#include "fuzzSupport.h"
#include "game/gameInterface.h"
#include "platform/event.h"
#include "scriptSandbox.h"
#include "sim/actionMap.h"

namespace
{
/// Steps of all the script one journal runs.
constexpr uint32_t kStepBudget = 1000;

/// GlobalActionMap with a few bindings, and FuzzMap pushed above it with
/// every kind: functions with each flag, commands, "anykey", mouse and
/// joystick axes, buttons and hats, an empty function.
void createActionMaps()
{
   ActionMap::clearBreakTable();
   const std::vector<std::vector<const char*>> globalBinds = {
      {"keyboard", "ctrl x", "onFuzzGlobal"},
      {"keyboard", "escape", "onFuzzGlobal2"},
   };
   const std::vector<std::vector<const char*>> binds = {
      {"keyboard", "a", "onFuzzKey"},
      {"keyboard", "shift-alt f1", "I", "onFuzzKey2"},
      {"keyboard", "anykey", "onFuzzAny"},
      {"keyboard", "space", ""},
      {"mouse0", "xaxis", "S", "0.5", "onFuzzMouseX"},
      {"mouse0", "zaxis", "DI", "-1 1", "onFuzzWheel"},
      {"mouse0", "button0", "onFuzzButton"},
      {"joystick0", "xaxis", "D", "-0.1 0.1", "onFuzzAxis"},
      {"joystick0", "yaxis", "SRDI", "-0.2 0.2", "2", "onFuzzAxis2"},
      {"joystick0", "slider", "onFuzzSlider"},
      {"joystick0", "upov", "onFuzzHat"},
      {"joystick0", "rpov2", "onFuzzHat2"},
      {"joystick1", "button3", "onFuzzButton2"},
   };
   auto make = [](const char* name) {
      ActionMap* map = new ActionMap;
      if (!map->registerSelf(name))
      {
         delete map;
         return static_cast<ActionMap*>(nullptr);
      }
      Sim::getActiveActionMapSet()->pushMember(map);
      return map;
   };
   if (ActionMap* global = make("GlobalActionMap"))
      for (const std::vector<const char*>& bind : globalBinds)
         global->processBind(bind);
   if (ActionMap* map = make("FuzzMap"))
   {
      for (const std::vector<const char*>& bind : binds)
         map->processBind(bind);
      map->processBindCmd("keyboard", "b", "$fuzzPressed = 1;", "$fuzzPressed = 0;");
      map->processBindCmd("joystick0", "button0", "", "$fuzzReleased = 1;");
   }
}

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

   void handleInput(const Event& event) override
   {
      const InputEventRecord& input = std::get<InputEventRecord>(event);
      if (!ActionMap::dispatchGlobal(input))
         ActionMap::dispatchStacked(input);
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
   createActionMaps();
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
