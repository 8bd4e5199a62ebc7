#include "game/gameInterface.h"

#include "console/console.h"
#include "platform/event.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"

GameInterface* GameInterface::sInstance = nullptr;

GameInterface::GameInterface()
{
   sInstance = this;
}

GameInterface::~GameInterface()
{
   if (sInstance == this)
      sInstance = nullptr;
}

int GameInterface::runGame(int, const char**)
{
   return 0;
}

void GameInterface::submitEvent(const Event& event)
{
   if (journalMode == JournalPlay)
   {
      // Live input is ignored while a journal plays; closing still quits.
      if (event.type() == EventType::Quit)
         dispatchEvent(event);
      return;
   }
   if (journalMode == JournalSave)
   {
      std::vector<uint8_t> bytes = serializeEvent(event);
      journalWrite(bytes);
      mJournal.flush();
   }
   dispatchEvent(event);
}

void GameInterface::dispatchEvent(const Event& event)
{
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
   mJournal.close();
   mJournal.clear();
   mJournal.open(fileName, std::ios::out | std::ios::binary | std::ios::trunc);
   if (!mJournal.is_open())
   {
      Con::error("Unable to open journal file '%s' for writing.", fileName);
      journalMode = JournalOff;
      return;
   }
   journalMode = JournalSave;
}

void GameInterface::playJournal(const char* fileName, bool breakAtEnd)
{
   mJournal.close();
   mJournal.clear();
   mJournal.open(fileName, std::ios::in | std::ios::binary);
   if (!mJournal.is_open())
   {
      Con::error("Unable to open journal file '%s' for reading.", fileName);
      journalMode = JournalOff;
      return;
   }
   journalMode = JournalPlay;
   journalBreak = breakAtEnd;
}

bool GameInterface::journalWrite(std::span<const uint8_t> bytes)
{
   if (journalMode != JournalSave)
      return false;
   mJournal.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
   return mJournal.good();
}

bool GameInterface::journalRead(std::span<uint8_t> bytes)
{
   if (journalMode != JournalPlay)
      return false;
   mJournal.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
   return mJournal.gcount() == static_cast<std::streamsize>(bytes.size());
}

void GameInterface::endPlayback()
{
   mJournal.close();
   mJournal.clear();
   if (journalBreak)
      running = false;
   else
      journalMode = JournalOff;
}

void GameInterface::processJournal()
{
   if (journalMode != JournalPlay)
      return;
   EventBuffer buffer;
   auto record = readEventRecord([this](std::span<uint8_t> dest) { return journalRead(dest); }, buffer);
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
