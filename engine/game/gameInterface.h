#pragma once
// The application object: owns the program's life, the journal, and the
// dispatch of platform events to their handlers.
#include "core/journal.h"
#include "platform/eventSink.h"

class GameInterface : public Platform::EventSink
{
public:
   /// Installs itself as the platform's event sink and its journal as the
   /// journal; both are removed again by the destructor.
   GameInterface();
   ~GameInterface() override;

   /// The one application object; set by the constructor.
   static GameInterface* get() { return sInstance; }

   virtual int runGame(int argc, const char** argv);

   /// The only way events enter: journals, then dispatches.
   void submitEvent(const Event& event) override;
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

   void saveJournal(const char* fileName);
   void playJournal(const char* fileName, bool journalBreak);
   /// Playback step of the main loop: replays exactly one recorded event.
   void processJournal();

   /// Installed for the lower layers while this object lives.
   Journal& getJournal() { return mJournal; }
   bool running = true;

private:
   void endPlayback();

   Journal mJournal;
   static GameInterface* sInstance;
};
