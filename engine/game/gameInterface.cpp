/*
 * Implements the application base class: the constructor makes the object the single instance and
 * the platform's event sink, and installs its journal. Every platform event enters through
 * submitEvent. While recording, it writes and flushes each event before dispatch; while replaying,
 * it drops live events except Quit. processJournal feeds one recorded event per call into
 * dispatchEvent, which routes by event type to the virtual handlers.
 */
#include "game/gameInterface.h"

#include "console/console.h"
#include "platform/event.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"

GameInterface* GameInterface::sInstance = nullptr;

GameInterface::GameInterface()
{
   sInstance = this;
   mJournal.install();
   Platform::setEventSink(this);
}

GameInterface::~GameInterface()
{
   // Clears the instance and the sink only while they still point at this object.
   if (sInstance == this)
      sInstance = nullptr;
   if (Platform::eventSink() == this)
      Platform::setEventSink(nullptr);
}

int GameInterface::runGame(int, const char**)
{
   return 0;
}

void GameInterface::submitEvent(const Event& event)
{
   if (mJournal.isReading())
   {
      // Live input is ignored while a journal plays; closing still quits.
      if (event.type() == EventType::Quit)
         dispatchEvent(event);
      return;
   }
   if (mJournal.isWriting())
   {
      mJournal.write(serializeEvent(event));
      // Flushing after every event keeps the journal on disk complete up to the last event.
      mJournal.flush();
   }
   dispatchEvent(event);
}

void GameInterface::dispatchEvent(const Event& event)
{
   // Events are dropped once running is false and while an assertion is being handled.
   if (!running || PlatformAssert::processing())
      return;
   switch (event.type())
   {
   case EventType::PacketReceive: handlePacketReceive(event); break;
   case EventType::MouseMove: handleMouseMove(event); break;
   case EventType::Input: handleInput(event); break;
   case EventType::Quit: handleQuit(); break;
   case EventType::TimeTick: handleTimeTick(event); break;
   case EventType::ConsoleLine: handleConsoleLine(event); break;
   case EventType::ConnectedAccept: handleConnectedAccept(event); break;
   case EventType::ConnectedReceive: handleConnectedReceive(event); break;
   case EventType::ConnectedNotify: handleConnectedNotify(event); break;
   }
}

void GameInterface::saveJournal(const char* fileName)
{
   mJournal.save(fileName);
}

void GameInterface::playJournal(const char* fileName, bool breakAtEnd)
{
   mJournal.play(fileName, breakAtEnd);
}

void GameInterface::endPlayback()
{
   mJournal.endPlayback();
   // With the break flag set, reaching the end of the journal ends the main loop.
   if (mJournal.breakAtEnd())
      running = false;
}

void GameInterface::processJournal()
{
   if (!mJournal.isReading())
      return;
   EventBuffer buffer;
   auto record = readEventRecord([this](std::span<uint8_t> dest) { return mJournal.read(dest); }, buffer);
   // Without a further record, playback ends.
   if (!record)
   {
      endPlayback();
      return;
   }
   std::optional<Event> event = parseEvent(*record);
   if (!event)
   {
      // A damaged record cannot be resynchronised: stop replaying.
      Con::error("Journal playback stopped: damaged event record.");
      endPlayback();
      return;
   }
   dispatchEvent(*event);
}
