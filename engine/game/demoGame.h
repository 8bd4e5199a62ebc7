#pragma once
// The player's application object: library and game start-up in their fixed
// order, the main loop, the time tick and shutdown.
#include <cstdint>
#include <string>
#include <vector>

#include "game/gameInterface.h"

class DemoGame : public GameInterface
{
public:
   /// Process entry: argument 0 is the executable's full path, the rest is
   /// split at white space. Returns the process exit code.
   static int main(int argc, char** argv);

   /// The engine's version number (getVersionNumber; servers report it).
   static constexpr int32_t kVersionNumber = 1200;

   int runGame(int argc, const char** argv) override;
   void onTexturesLost() override;
   void onTexturesRestored() override;
   void onWindowRefresh() override;

   void handlePacketReceive(const Event& event) override;
   void handleMouseMove(const Event& event) override;
   void handleInput(const Event& event) override;
   void handleQuit() override;
   void handleTimeTick(const Event& event) override;
   void handleConsoleLine(const Event& event) override;
   void handleConnectedAccept(const Event& event) override;
   void handleConnectedReceive(const Event& event) override;
   void handleConnectedNotify(const Event& event) override;

   /// A tick's real ms as the clocks see them: at most 1024, so that the
   /// simulation does not try to catch up after a stall.
   static uint32_t clampedElapsed(uint32_t elapsed);
   /// Simulated ms one tick advances for `elapsed` real ms (clamped first).
   static uint32_t tickDelta(uint32_t elapsed, float timeScale, int32_t timeAdvance);

   // Globals bound to console variables.
   float timeScale = 1.0f;
   int32_t timeAdvance = 0;
   int32_t frameSkip = 0;
   int32_t numTexelsLoaded = 0;
   const char* masterServerAddress = "";
   bool renderEnabled = true;
   uint32_t frameCount = 0;

private:
   bool initLibraries();
   bool initGame();
   void mainLoop();
   void shutdownGame();
   void shutdownLibraries();
   bool runEntryScript();
   void updateFrameStatistics();

   struct FrameStatistics
   {
      bool initialized = false;
      double lastReal = 0.0;
      double lastVirtual = 0.0;
      double realPeriod = 0.0;
      double virtualPeriod = 0.0;
      double nextUpdate = 0.0;
      uint32_t frames = 0;
   } mStats;

   uint32_t mLastAudioUpdate = 0;
};

namespace Game
{
/// The command line as the player sees it: argument 0 and the tail split at
/// white space (no quoting).
std::vector<std::string> splitCommandLine(const std::string& executable, const std::vector<std::string>& tail);
} // namespace Game
