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
// Input records go through the action maps and the canvas as the player
// sends them: the global map, then a canvas holding a page with a button and
// a dialog with a tab stop (accelerators on each), then a pushed map holding
// every kind of binding; mouse moves go to the canvas. Scripts of the input
// may define the bound functions and the controls' callbacks and bind,
// unbind, push, pop or delete maps and controls, the canvas too, also from
// inside a handler. A control's command calls a fixed function whose body
// the input defines: command texts are set back before each event, so that
// no input text runs without the sandbox's checks.
#include <cstdint>
#include <string>
#include <vector>

#include "console/codeBlock.h"
#include "console/scriptExec.h"
#include "console/simManager.h"
#include "console/simSet.h"
#include "fuzzSupport.h"
#include "game/gameInterface.h"
#include "gui/guiCanvas.h"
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

struct FuzzCommand
{
   SimObjectPtr<GuiControl> control;
   const char* command;
};
std::vector<FuzzCommand>& fuzzCommands()
{
   static std::vector<FuzzCommand> commands;
   return commands;
}

GuiControl* makeControl(const char* name, GuiControl* parent, const char* position, const char* extent,
                        const char* accelerator, const char* command)
{
   GuiControl* control = new GuiControl;
   control->setFlags(SimObject::FlagStaticFieldsOpen);
   if (!control->registerSelf(name))
   {
      delete control;
      return nullptr;
   }
   control->setFieldText(intern("position"), nullptr, position);
   control->setFieldText(intern("extent"), nullptr, extent);
   control->setFieldText(intern("accelerator"), nullptr, accelerator);
   control->setActive(true);
   if (parent)
      parent->addMember(control);
   fuzzCommands().push_back(FuzzCommand{control, command});
   return control;
}

void createCanvas()
{
   fuzzCommands().clear();
   auto profile = [](const char* name, bool modal) {
      GuiControlProfile* made = new GuiControlProfile;
      made->tab = made->canKeyFocus = true;
      made->modal = modal;
      if (made->registerSelf(name))
         Sim::getRootGroup()->addMember(made);
      else
         delete made;
   };
   profile("GuiDefaultProfile", true);
   profile("FuzzGlass", false);
   GuiCanvas* canvas = new GuiCanvas;
   if (!canvas->registerSelf("Canvas"))
   {
      delete canvas;
      return;
   }
   GuiControl* page = makeControl("FuzzPage", nullptr, "0 0", "640 480", "ctrl a", "onFuzzCommand(1);");
   makeControl("FuzzButton", page, "10 10", "100 20", "b", "onFuzzCommand(2);");
   if (GuiControl* glass = makeControl("FuzzPane", page, "200 200", "50 50", "", "onFuzzCommand(3);"))
      glass->setFieldText(intern("profile"), nullptr, "FuzzGlass");
   GuiControl* dialog = makeControl("FuzzDialog", nullptr, "100 100", "200 200", "shift f2", "onFuzzCommand(4);");
   makeControl("FuzzStop", dialog, "0 0", "20 20", "alt c", "onFuzzCommand(5);");
   if (page)
      canvas->setContent(page);
   if (dialog)
      canvas->pushDialog(dialog, 1);
}

void resetCommands()
{
   for (FuzzCommand& entry : fuzzCommands())
      if (entry.control)
      {
         entry.control->setFieldText(intern("command"), nullptr, entry.command);
         entry.control->setFieldText(intern("altCommand"), nullptr, entry.command);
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
      resetCommands();
      if (ActionMap::dispatchGlobal(input))
         return;
      if (GuiCanvas* canvas = GuiCanvas::get(); canvas && canvas->routeInputEvent(input))
         return;
      ActionMap::dispatchStacked(input);
   }

   void handleMouseMove(const Event& event) override
   {
      resetCommands();
      if (GuiCanvas* canvas = GuiCanvas::get())
         canvas->routeMouseMove(std::get<MouseMoveRecord>(event));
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
   createCanvas();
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
   fuzzCommands().clear();
   return 0;
}
