#pragma once
// ConsoleLogger: copies every console line at or above its level into a
// file, each line ending in CR LF. Created from scripts as
// new ConsoleLogger(name, fileName [, append]); attached at creation.
#include <cstdint>

#include "console/simObject.h"
#include "core/fileStream.h"

class ConsoleLogger : public SimObject
{
   DECLARE_CONOBJECT(ConsoleLogger, SimObject);

   ConsoleLogger() = default;
   ~ConsoleLogger() override;

   static void declareFields();
   /// (fileName [, append]): false without a file name.
   bool acceptArguments(int argc, const char** argv) override;

   /// Opens the file (truncated, or appended to) and starts copying lines;
   /// false when already attached, without a file name, or when the file
   /// cannot be opened.
   bool attach();
   /// Closes the file; false when not attached.
   bool detach();

   bool isAttached() const { return mAttached; }
   int32_t getLevel() const { return mLevel; }
   void setLevel(int32_t level) { mLevel = level; }
   InternedString getFileName() const { return mFileName; }

private:
   static void logLine(int level, const char* text);

   /// The lowest console level copied: 0 normal, 1 warning, 2 error.
   int32_t mLevel = 0;
   InternedString mFileName = nullptr;
   bool mAppend = false;
   bool mAttached = false;
   FileStream mStream;
};
