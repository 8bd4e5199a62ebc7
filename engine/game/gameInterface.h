#pragma once
// The application object: owns the program's life, the journal, and the
// dispatch of platform events to their handlers.
#include <cstdint>
#include <fstream>
#include <span>
#include <string>

struct Event;

class GameInterface
{
public:
   enum JournalMode
   {
      JournalOff = 0,
      JournalSave = 1,
      JournalPlay = 2,
   };

   GameInterface();
   virtual ~GameInterface();

   /// The one application object; set by the constructor.
   static GameInterface* get() { return sInstance; }

   virtual int runGame(int argc, const char** argv);
   virtual void onTexturesLost() {}
   virtual void onTexturesRestored() {}
   virtual void onWindowRefresh() {}

   /// The only way events enter: journals, then dispatches.
   virtual void submitEvent(const Event& event);
   virtual void dispatchEvent(const Event& event);

   virtual void handlePacketReceive(const Event&) {}
   virtual void handleMouseMove(const Event&) {}
   virtual void handleInput(const Event&) {}
   virtual void handleQuit() {}
   virtual void handleTimeTick(const Event&) {}
   virtual void handleConsoleLine(const Event&) {}
   virtual void handleConnectedAccept(const Event&) {}
   virtual void handleConnectedReceive(const Event&) {}
   virtual void handleConnectedNotify(const Event&) {}

   // Journal.
   void saveJournal(const char* fileName);
   void playJournal(const char* fileName, bool journalBreak);
   /// Playback step of the main loop: replays exactly one recorded event.
   void processJournal();
   /// Values other parts record while saving and read back while playing
   /// (the scripts `exec` reads, socket results). False on a short read.
   bool journalWrite(std::span<const uint8_t> bytes);
   bool journalRead(std::span<uint8_t> bytes);
   bool isJournalWriting() const { return journalMode == JournalSave; }
   bool isJournalReading() const { return journalMode == JournalPlay; }

   int journalMode = JournalOff;
   bool running = true;
   bool journalBreak = false;

private:
   void endPlayback();

   std::fstream mJournal;
   static GameInterface* sInstance;
};
