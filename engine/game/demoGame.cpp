/*
 * Runs the player process: main rebuilds the argument list, then runGame brings up the engine
 * libraries, publishes the arguments to the console, executes the entry script and loops until
 * running is cleared. Platform events reach the handle methods through
 * GameInterface::dispatchEvent. The time tick advances virtual and simulated time, updates audio,
 * draws the canvas and services net connections. Shutdown runs even when start-up failed, game
 * objects first, then the libraries, and the file ends with the console functions scripts call.
 */
#include "game/demoGame.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "addons/lssCore.h"
#include "addons/volumeControl.h"
#include "audio/audio.h"
#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleBinding.h"
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/simBase.h"
#include "console/simManager.h"
#include "console/remoteConsoleServer.h"
#include "console/telnetDebugger.h"
#include "core/fileStream.h"
#include "core/frameAllocator.h"
#include "core/resManager.h"
#include "core/strConvert.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "dgl/screenShot.h"
#include "game/demoNetInterface.h"
#include "gui/guiCanvas.h"
#include "game/net/tcpObject.h"
#include "platform/event.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"
#include "platform/platformFile.h"
#include "platform/platformNet.h"
#include "platform/systemInfo.h"
#include "platform/tcpConnections.h"
#include "platform/timeManager.h"
#include "platform/video.h"
#include "platform/zaEventList.h"
#include "platform/zaScriptEvent.h"
#include "scene2d/fxSceneTicker.h"
#include "sim/actionMap.h"
#include "sim/netStringTable.h"

namespace
{
constexpr uint32_t kMaxTickElapsed = 1024;
// Audio::update runs only when more than this many ms of real time have passed since the last
// update.
constexpr uint32_t kAudioUpdatePeriod = 124;
constexpr const char* kEntryScript = "main.cs";
constexpr const char* kCompiledEntryScript = "main.cs.dso";

std::string executablePath(const char* argv0)
{
   // The platform's answer is preferred; argv0 is only a fallback, used as is when absolute and
   // otherwise joined to the current directory.
   std::string self = Platform::getExecutablePath();
   if (!self.empty())
      return self;
   if (argv0[0] == '/')
      return argv0;
   return Platform::getCurrentDirectory() + "/" + argv0;
}

// A player started from a shell shows its console on standard output, the
// way the game's log reads; flushed per line so that a crash loses nothing.
void printToStandardOutput(int, const char* text)
{
   // The terminal console, when on, prints the log above its prompt itself.
   if (Platform::isTextConsoleEnabled())
      return;
   std::fputs(text, stdout);
   std::fputc('\n', stdout);
   std::fflush(stdout);
}

void detectProcessor()
{
   Con::print("Processor Init:");
   const Platform::ProcessorInfo processor = Platform::getProcessorInfo();
   const bool mmx = processor.mmx;
   const bool sse = processor.sse;
   if (mmx)
      Con::print("   MMX detected");
   if (sse)
      Con::print("   SSE detected");
   // The math library picks its routines itself; these lines report what the
   // processor offers, as games' logs expect.
   if (mmx)
      Con::print("   Installing MMX extensions");
   if (sse)
      Con::print("   Installing SSE extensions");
   Con::print(" ");
}
} // namespace

namespace Game
{
// Each piece is scanned as runs of non-space; white space only separates and yields no empty
// arguments. Example: tail {"-mod  a", " b "} gives {executable, "-mod", "a", "b"}.
std::vector<std::string> splitCommandLine(const std::string& executable, const std::vector<std::string>& tail)
{
   std::vector<std::string> args{executable};
   for (const std::string& piece : tail)
   {
      size_t i = 0;
      while (i < piece.size())
      {
         while (i < piece.size() && std::isspace(static_cast<unsigned char>(piece[i])))
            ++i;
         size_t start = i;
         while (i < piece.size() && !std::isspace(static_cast<unsigned char>(piece[i])))
            ++i;
         if (i > start)
            args.push_back(piece.substr(start, i - start));
      }
   }
   return args;
}
} // namespace Game

int DemoGame::main(int argc, char** argv)
{
   std::vector<std::string> tail(argv + 1, argv + argc);
   std::vector<std::string> args = Game::splitCommandLine(executablePath(argv[0]), tail);
   // These pointers point into args, which must stay unchanged and alive until runGame returns.
   std::vector<const char*> pointers;
   for (const std::string& a : args)
      pointers.push_back(a.c_str());

   // Constructing the game makes it GameInterface::get() and the platform's event sink, which the
   // lambdas set up in initLibraries rely on.
   DemoGame game;
   return game.runGame(static_cast<int>(pointers.size()), pointers.data());
}

int DemoGame::runGame(int argc, const char** argv)
{
   if (!initLibraries())
      return 1;

   // Scripts see the arguments as Game::argc and Game::argv0, Game::argv1 and so on.
   Con::setIntVar("Game::argc", argc);
   for (int i = 0; i < argc; ++i)
      Con::setVar(StrConvert::formatString("Game::argv%d", i).c_str(), argv[i]);

   bool started = initGame();
   if (started)
      mainLoop();
   else
      alertOK("Error", "Failed to initialize game, shutting down.");

   // onExit and both shutdown steps run whether or not start-up succeeded; initLibraries as shown
   // only returns true, so the libraries are up by then.
   Con::call({"onExit"});
   shutdownGame();
   shutdownLibraries();
   // A game that could not start reports failure to whoever launched it.
   return started ? 0 : 1;
}

bool DemoGame::initLibraries()
{
   // Order matters below: the resource manager exists before extensions are registered, and the
   // console before its output listener is added.
   PlatformAssert::create();
   FrameAllocator::init();
   StringTable::create();
   TextureManager::create();
   ResourceManager::create();
   ResourceManager* resources = ResourceManager::get();
   resources->registerExtension(".jpg", GBitmap::loadJPEG);
   resources->registerExtension(".gif", GBitmap::loadGIF);
   resources->registerExtension(".bmp", GBitmap::loadBMP);
   resources->registerExtension(".bm8", GBitmap::loadBm8);
   resources->registerExtension(".dbm", GBitmap::loadDbm);
   resources->registerExtension(".png", GBitmap::loadPNG);
   resources->registerExtension(".gft", GFont::loadCache);
   Con::init();
   Con::addOutputListener(printToStandardOutput);
   NetStringTable::create();
   DemoNetInterface::create();
   CVolumeControl::create();
   RemoteConsoleServer::create();
   TelnetDebugger::create();
   detectProcessor();
   platformStart();
   // The first hook runs on deactivation: input is suspended and, when asked, rendering stops. The
   // second runs on reactivation: input resumes, rendering restarts and the whole canvas is
   // redrawn; it returns true.
   Video::setActivationHooks(
      [](bool suppressRendering) {
         Platform::suspendInput();
         if (suppressRendering)
            static_cast<DemoGame*>(GameInterface::get())->renderEnabled = false;
      },
      [] {
         Platform::resumeInput();
         static_cast<DemoGame*>(GameInterface::get())->renderEnabled = true;
         if (GuiCanvas* canvas = GuiCanvas::get())
            canvas->markAllDirty();
         return true;
      });
   // The canvas gets renderEnabled through this gate, read from the one application object.
   GuiCanvas::setRenderGate([] { return static_cast<DemoGame*>(GameInterface::get())->renderEnabled; });
   return true;
}

bool DemoGame::initGame()
{
   Con::setFloatVar("Video::texResidentPercentage", -1.0f);
   Con::setIntVar("Video::textureCacheMisses", -1);
   // Binding lets the console variables read and write these members directly, so a script's
   // change to timeScale, timeAdvance or frameSkip is seen by the next tick.
   Con::bindVar("timeScale", TypeF32, &timeScale);
   Con::bindVar("timeAdvance", TypeS32, &timeAdvance);
   Con::bindVar("frameSkip", TypeS32, &frameSkip);
   Con::bindVar("Video::numTexelsLoaded", TypeS32, &numTexelsLoaded);
   Con::bindVar("MasterServerAddress", TypeString, &masterServerAddress);
   Sim::init();
   // The first map pushed is the global one: it sees every input event first.
   ActionMap* globalMap = new ActionMap;
   if (globalMap->registerSelf("GlobalActionMap"))
      Sim::getActiveActionMapSet()->pushMember(globalMap);
   else
      delete globalMap;
   ZAEventList::instance().add(std::make_unique<ZAScriptEvent>());
   return runEntryScript();
}

bool DemoGame::runEntryScript()
{
   // The compiled entry script wins over the source; its version word is not
   // checked here.
   if (Platform::isFile(kCompiledEntryScript))
   {
      // If the compiled script fails to run, the source is tried next.
      if (CodeBlock::execCompiledFile(kCompiledEntryScript))
         return true;
   }

   FileStream file;
   if (!file.open(kEntryScript, FileStream::ModeRead))
   {
      std::string message = StrConvert::formatString("Failed to open \"%s\".", kEntryScript);
      alertOK("Error", message.c_str());
      return false;
   }
   std::string script(file.getStreamSize(), '\0');
   // A failed read leaves an empty script that is still evaluated, and start-up still counts as
   // successful.
   if (!file.readBytes(static_cast<uint32_t>(script.size()), script.data()))
      script.clear();
   Con::call({"eval", script.c_str()});
   return true;
}

void DemoGame::mainLoop()
{
   // Each pass replays at most one journal event, pumps the network and the platform, serves the
   // remote console and debugger, then lets the time manager pace the loop to
   // $pref::Video::maxfps. The loop ends when handleQuit or the end of journal playback clears
   // running.
   while (running)
   {
      // A termination signal quits the way the script's quit() does.
      if (Platform::takeQuitSignal())
         Platform::postQuit();
      processJournal();
      Net::process();
      Platform::process();
      RemoteConsoleServer::get()->process();
      TelnetDebugger::get()->process();
      Platform::timeProcess(TimeManager::maxFpsFromPref(Con::getVar("$pref::Video::maxfps")));
   }
}

void DemoGame::shutdownGame()
{
   // The level-set worker ends before the objects its results would become.
   CLSSCore::shutdown();
   Sim::shutdown();
}

void DemoGame::shutdownLibraries()
{
   // Cached sound buffers belong to the device: it closes before the purge.
   Audio::shutdownDriver();
   // Shutdown runs mostly in the reverse order of initLibraries; resources are purged while the
   // console still exists, and the resource manager is destroyed after it.
   Video::destroy();
   Net::shutdownConnections();
   platformShutdown();
   CVolumeControl::destroy();
   TelnetDebugger::destroy();
   RemoteConsoleServer::destroy();
   ResourceManager::get()->purgeResources();
   DemoNetInterface::destroy();
   NetStringTable::destroy();
   Con::shutdown();
   ResourceManager::destroy();
   TextureManager::destroy();
   StringTable::destroy();
   FrameAllocator::destroy();
   PlatformAssert::destroy();
}

void DemoGame::onTexturesLost()
{
   TextureManager::textureKill();
}

void DemoGame::onTexturesRestored()
{
   TextureManager::textureResurrect();
}
void DemoGame::onWindowRefresh()
{
   if (GuiCanvas* canvas = GuiCanvas::get())
      canvas->markAllDirty();
}

void DemoGame::handlePacketReceive(const Event& event)
{
   // std::get throws std::bad_variant_access if the event holds another record; dispatchEvent
   // chooses this handler by event.type().
   const PacketReceiveRecord& packet = std::get<PacketReceiveRecord>(event);
   if (NetInterface* netInterface = NetInterface::get())
      netInterface->onDatagram(packet.sender, packet.data);
}
void DemoGame::handleMouseMove(const Event& event)
{
   if (GuiCanvas* canvas = GuiCanvas::get())
      canvas->routeMouseMove(std::get<MouseMoveRecord>(event));
}
void DemoGame::handleInput(const Event& event)
{
   // The global map first, then the canvas, then the other pushed maps.
   const InputEventRecord& input = std::get<InputEventRecord>(event);
   // An event the global map consumes never reaches the canvas, and one the canvas consumes never
   // reaches the stacked maps.
   if (ActionMap::dispatchGlobal(input))
      return;
   if (GuiCanvas* canvas = GuiCanvas::get(); canvas && canvas->routeInputEvent(input))
      return;
   ActionMap::dispatchStacked(input);
}
void DemoGame::handleConnectedAccept(const Event& event)
{
   TCPObject::handleAccept(std::get<ConnectedAcceptRecord>(event));
}
void DemoGame::handleConnectedReceive(const Event& event)
{
   TCPObject::handleReceive(std::get<ConnectedReceiveRecord>(event));
}
void DemoGame::handleConnectedNotify(const Event& event)
{
   TCPObject::handleNotify(std::get<ConnectedNotifyRecord>(event));
}

void DemoGame::handleQuit()
{
   running = false;
}

void DemoGame::handleConsoleLine(const Event& event)
{
   // Typed lines run as events between ticks, never inside the pump.
   const std::string& line = std::get<ConsoleLineRecord>(event).line;
   const char* argv[] = {"eval", line.c_str()};
   // The event is queued on the root group at the current simulated time, so the line runs from
   // Sim's event queue rather than inside this handler.
   Sim::queueEvent(Sim::getRootGroup(), std::make_unique<SimConsoleEvent>(2, argv, false), Sim::getCurrentTime());
}

uint32_t DemoGame::clampedElapsed(uint32_t elapsed)
{
   return std::min(elapsed, kMaxTickElapsed);
}

uint32_t DemoGame::tickDelta(uint32_t elapsed, float scale, int32_t advance)
{
   elapsed = clampedElapsed(elapsed);
   // A nonzero timeAdvance fixes the step and overrides both the real time and timeScale.
   if (advance != 0)
      return static_cast<uint32_t>(advance);
   // Example: 2000 ms of real time at timeScale 0.5 is clamped to 1024 and gives 512; fractions
   // are truncated.
   return static_cast<uint32_t>(static_cast<int64_t>(static_cast<double>(elapsed) * scale));
}

void DemoGame::handleTimeTick(const Event& event)
{
   const uint32_t recorded = std::get<TimeTickRecord>(event).elapsedTime;
   const uint32_t delta = tickDelta(recorded, timeScale, timeAdvance);

   // Virtual time follows the clamped real time unscaled, while the simulation moves by the scaled
   // or fixed delta.
   advanceVirtualTime(clampedElapsed(recorded));
   Sim::advanceTime(delta);
   fxSceneTicker::advanceScenes(static_cast<float>(delta) * 0.001f);

   uint32_t now = realMilliseconds();
   // Unsigned subtraction keeps the interval right when the millisecond counter wraps.
   if (now - mLastAudioUpdate > kAudioUpdatePeriod)
   {
      mLastAudioUpdate = now;
      Audio::update();
   }

   if (GuiCanvas* canvas = GuiCanvas::get(); canvas && renderEnabled)
   {
      // With frameSkip only every frameSkip-th frame is drawn; the others
      // run the pre-render pass alone.
      const bool preRenderOnly = frameSkip != 0 && frameCount % static_cast<uint32_t>(frameSkip) != 0;
      // Example: frameSkip 3 draws frames 0, 3 and 6 in full and frames 1, 2, 4 and 5 pre-render
      // only; frameCount counts every tick, including those with no canvas.
      canvas->drawFrame(preRenderOnly);
   }
   if (NetInterface* netInterface = NetInterface::get())
      netInterface->serviceConnections();
   ++frameCount;
   updateFrameStatistics();
   Con::setFloatVar("Sim::Time", static_cast<float>(Sim::getCurrentTime() * 0.001));
}

void DemoGame::updateFrameStatistics()
{
   FrameStatistics& s = mStats;
   // The first call only seeds the clocks, so no period is averaged until the second frame.
   if (!s.initialized)
   {
      s.initialized = true;
      s.lastReal = realMilliseconds() / 1000.0;
      s.lastVirtual = virtualMilliseconds() / 1000.0;
      s.nextUpdate = s.lastReal + 0.25;
      s.realPeriod = s.virtualPeriod = 0.0;
      s.frames = 0;
   }
   double real = realMilliseconds() * 0.001;
   double virt = virtualMilliseconds() * 0.001;
   if (++s.frames > 1)
   {
      // Exponential moving average: each new frame period weighs 7% and the history 93%. Both
      // periods start at 0, so the published rate reads high at first and settles.
      s.realPeriod = (real - s.lastReal) * 0.07 + s.realPeriod * 0.93;
      s.virtualPeriod = (virt - s.lastVirtual) * 0.07 + s.virtualPeriod * 0.93;
   }
   s.lastReal = real;
   s.lastVirtual = virt;
   double late = s.lastReal - s.nextUpdate;
   // Rates are published only when now is more than 0.5 s past nextUpdate; with nextUpdate then
   // set 0.25 s ahead, that is about every 0.75 s. Example: realPeriod 0.016 gives "62.5".
   if (late > 0.5)
   {
      if (s.realPeriod > 0.0)
         Con::setVar("fps::real", StrConvert::formatString("%4.1f", 1.0 / s.realPeriod).c_str());
      if (s.virtualPeriod > 0.0)
         Con::setVar("fps::virtual", StrConvert::formatString("%4.1f", 1.0 / s.virtualPeriod).c_str());
      // Inside this branch late exceeds 0.5, so the next update is set 0.25 s after the latest
      // real time.
      s.nextUpdate = (late > 0.25 ? s.lastReal : s.nextUpdate) + 0.25;
   }
}

// ---- console functions ----------------------------------------------------------

namespace
{
// Set once video has started, so a second createCanvas trips the assertion.
bool gCanvasCreated = false;
} // namespace

// createCanvas(windowTitle)
EngineFunction(createCanvas, bool, 1, 1)
{
   AssertFatal(!gCanvasCreated, "cCreateCanvas: canvas has already been instantiated");
   // When singleInstanceCheck fails, nothing is started and the script gets false.
   if (!singleInstanceCheck(args.text(0)))
      return false;
   if (!Video::startFromCanvas(args.text(0)))
   {
      alertOK("Fatal error",
              "Video mode initialization error. Please contact your video card vendor to obtain latest video drivers.");
      // A video failure ends the process with exit code 1, without returning to the script or
      // reaching onExit in runGame.
      std::exit(1);
   }
   gCanvasCreated = true;
   GuiCanvas* canvas = new GuiCanvas;
   if (!canvas->registerSelf("Canvas"))
      delete canvas;
   return true;
}

// screenShot(file, format): format "JPEG" writes JPEG, anything else PNG
EngineFunction(screenShot, void, 2, 2)
{
   // The picture has the canvas's size; without a canvas, the window's.
   GuiCanvas* canvas = GuiCanvas::get();
   std::unique_ptr<GBitmap> picture = canvas ? ScreenShot::captureWindow(canvas->getExtent().x, canvas->getExtent().y)
                                             : ScreenShot::captureWindow();
   // Null comes back without a game window or with a zero or negative size.
   if (!picture)
   {
      Con::error("screenShot - there is no window to take a picture of.");
      return;
   }
   FileStream stream;
   if (!ResourceManager::get()->openFileForWrite(stream, args.text(0)))
   {
      Con::print("Failed to open file '%s'.", args.text(0));
      return;
   }
   // The format test is exact and case-sensitive: "jpeg" writes PNG.
   if (std::strcmp(args.text(1), "JPEG") == 0)
      picture->writeJPEG(stream);
   else
      picture->writePNG(stream);
}

// saveJournal(fileName)
EngineFunction(saveJournal, void, 1, 1)
{
   if (GameInterface* g = GameInterface::get())
      g->saveJournal(args.text(0));
}

// playJournal(fileName [, break])
EngineFunction(playJournal, void, 1, 2)
{
   if (GameInterface* g = GameInterface::get())
      g->playJournal(args.text(0), args.count() > 1 && args.getBool(1));
}

// setModPaths(paths)
EngineFunction(setModPaths, void, 1, 1)
{
   std::string_view paths(args.text(0));
   // Mod paths longer than 511 characters are cut to their first 511.
   ResourceManager::get()->setModPaths(paths.substr(0, 511));
}

// getModPaths()
EngineFunction(getModPaths, const char*, 0, 0)
{
   const std::string& paths = ResourceManager::get()->getModPaths();
   return Con::textResult(paths);
}

// getVersionNumber()
EngineFunction(getVersionNumber, int32_t, 0, 0)
{
   return DemoGame::kVersionNumber;
}

// getVersionString()
EngineFunction(getVersionString, const char*, 0, 0)
{
   char* out = Con::returnBuffer(32);
   // "%5.3f" of 1.2 gives "1.200", five characters, well inside the 32-byte console buffer.
   StrConvert::format(out, 32, "%5.3f", 1.2);
   return out;
}

// getCompileTimeString()
EngineFunction(getCompileTimeString, const char*, 0, 0)
{
   // Adjacent literals join into one static string: the build's date, " at ", then its time.
   return __DATE__ " at " __TIME__;
}

// getBuildString()
EngineFunction(getBuildString, const char*, 0, 0)
{
   return "Release";
}

// getSimTime()
EngineFunction(getSimTime, int32_t, 0, 0)
{
   return static_cast<int32_t>(Sim::getCurrentTime());
}

// getRealTime()
EngineFunction(getRealTime, int32_t, 0, 0)
{
   // Real milliseconds cast to int32_t; values past the int32 range come out negative.
   return static_cast<int32_t>(realMilliseconds());
}
