/*
 * Copies console output into files, one file per ConsoleLogger. A single console output listener,
 * logLine, is registered the first time any logger accepts its arguments and is not removed here;
 * it walks the attached loggers in attach order. attach opens the stream and joins the list,
 * detach closes it and leaves it, and the destructor detaches, so a destroyed logger is never
 * written to. Each line goes out whole with CR LF and is flushed at once.
 */
#include "console/consoleLogger.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "core/resManager.h"
#include "core/strConvert.h"

IMPLEMENT_CONOBJECT(ConsoleLogger);

namespace
{
/// Attached loggers in attach order; one console listener serves them all.
std::vector<ConsoleLogger*>& attachedLoggers()
{
   // Function-local static, built on first use, so it exists whichever static object touches it
   // first.
   static std::vector<ConsoleLogger*> loggers;
   return loggers;
}

bool& listenerRegistered()
{
   static bool registered = false;
   return registered;
}

const EnumTable::Entry kLevelEntries[] = {
   {0, "normal"},
   {1, "warning"},
   {2, "error"},
};
const EnumTable kLevelTable = {3, kLevelEntries};
} // namespace

ConsoleLogger::~ConsoleLogger()
{
   detach();
}

void ConsoleLogger::declareFields()
{
   Parent::declareFields();
   beginFieldGroup("Logging");
   CONSOLE_ENUM_FIELD("level", mLevel, &kLevelTable);
   endFieldGroup("Logging");
}

bool ConsoleLogger::acceptArguments(int argc, const char** argv)
{
   if (argc < 1)
      return false;
   // Append needs exactly two arguments with a true second one: ("game.log") or ("game.log", "0")
   // truncates, ("game.log", "1") appends.
   mAppend = argc == 2 && StrConvert::toBool(argv[1]);
   mFileName = intern(argv[0]);
   // One listener serves every logger, so it is added once; later loggers only attach.
   if (!listenerRegistered())
   {
      Con::addOutputListener(&ConsoleLogger::logLine);
      listenerRegistered() = true;
   }
   attach();
   return true;
}

bool ConsoleLogger::attach()
{
   if (!mFileName || !mFileName[0])
   {
      Con::error("ConsoleLogger failed to initalize.");
      return false;
   }
   // A second attach would push this logger into the list twice and double every line.
   if (mAttached)
      return false;
   // A logger that could not open its file would look attached and write
   // nothing; it stays detached instead so that scripts can tell.
   ResourceManager* rm = ResourceManager::get();
   if (!rm || !rm->isWritePathAllowed(mFileName))
      return false;
   FileStream::Mode mode = mAppend ? FileStream::ModeAppend : FileStream::ModeWrite;
   if (!rm->openFileForWrite(mStream, mFileName, mode))
   {
      Con::error("ConsoleLogger: unable to open '%s' for writing.", mFileName);
      return false;
   }
   // The write position moves to the current end, so new lines follow what is already in the file.
   if (mAppend)
      mStream.setPosition(mStream.getStreamSize());
   attachedLoggers().push_back(this);
   mAttached = true;
   return true;
}

bool ConsoleLogger::detach()
{
   if (!mAttached)
      return false;
   mStream.close();
   auto& loggers = attachedLoggers();
   // Erasing the entry keeps logLine from writing to a closed stream.
   auto it = std::find(loggers.begin(), loggers.end(), this);
   if (it != loggers.end())
      loggers.erase(it);
   mAttached = false;
   return true;
}

void ConsoleLogger::logLine(int level, const char* text)
{
   for (ConsoleLogger* logger : attachedLoggers())
   {
      // With mLevel 1, normal lines (0) are skipped while warnings (1) and errors (2) are written.
      if (level < logger->mLevel)
         continue;
      logger->mStream.writeBytes(static_cast<uint32_t>(std::strlen(text)), text);
      logger->mStream.writeBytes(2, "\r\n");
      // Each line reaches the disk at once: a log must survive a crash.
      logger->mStream.flush();
   }
}

// ---- script methods -------------------------------------------------------------------------

// attach()
EngineMethod(ConsoleLogger, attach, bool, 0, 0)
{
   return object->attach();
}

// detach()
EngineMethod(ConsoleLogger, detach, bool, 0, 0)
{
   return object->detach();
}
