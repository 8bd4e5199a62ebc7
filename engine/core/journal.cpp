/*
 * Keeps the journal's mode beside one FileStream; reads and writes pass through only in the
 * matching mode, so calls outside playback or recording return false.
 */
#include "core/journal.h"

#include "console/consoleLog.h"

Journal* Journal::sCurrent = nullptr;

Journal::~Journal()
{
   // Clears the installed pointer only while it still names this journal, so another installed one
   // is kept.
   if (sCurrent == this)
      sCurrent = nullptr;
}

bool Journal::save(const char* fileName)
{
   close();
   if (!mFile.open(fileName, FileStream::ModeWrite))
   {
      Con::error("Unable to open journal file '%s' for writing.", fileName);
      return false;
   }
   mMode = Save;
   return true;
}

bool Journal::play(const char* fileName, bool breakAtEnd)
{
   close();
   // A journal that cannot be opened plays as an empty one: its first read
   // fails, which ends the playback (and, with breakAtEnd, the run).
   mMode = Play;
   mBreakAtEnd = breakAtEnd;
   if (!mFile.open(fileName, FileStream::ModeRead))
   {
      Con::error("Unable to open journal file '%s' for reading.", fileName);
      return false;
   }
   return true;
}

void Journal::close()
{
   mFile.close();
   mMode = Off;
}

void Journal::endPlayback()
{
   mFile.close();
   // With breakAtEnd the mode stays Play, and later reads fail on the closed file.
   if (!mBreakAtEnd)
      mMode = Off;
}

bool Journal::write(std::span<const uint8_t> bytes)
{
   return isWriting() && mFile.writeBytes(static_cast<uint32_t>(bytes.size()), bytes.data());
}

bool Journal::read(std::span<uint8_t> bytes)
{
   return isReading() && mFile.readBytes(static_cast<uint32_t>(bytes.size()), bytes.data());
}

void Journal::flush()
{
   if (isWriting())
      mFile.flush();
}
