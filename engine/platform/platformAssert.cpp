/*
 * Routes assertion reports: before the handler exists they only go to standard output, after it
 * they go to the console and, except for warnings, to a message box and then to exit code 1.
 */
#include "platform/platformAssert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "core/strConvert.h"
#include "platform/platform.h"

namespace
{
bool gHandlerExists = false;
bool gProcessing = false;

// Clears the processing flag however the report ends.
class ProcessingScope
{
public:
   // The destructor clears the flag on each return, including a Warning's early return and Retry.
   ProcessingScope() { gProcessing = true; }
   ~ProcessingScope() { gProcessing = false; }
};
} // namespace

void PlatformAssert::create()
{
   gHandlerExists = true;
}

void PlatformAssert::destroy()
{
   // The processing flag is cleared as well.
   gHandlerExists = false;
   gProcessing = false;
}

bool PlatformAssert::processing()
{
   return gProcessing;
}

const char* PlatformAssert::typeName(Type type)
{
   switch (type)
   {
   case FatalISV: return "Fatal-ISV";
   case Fatal: return "Fatal";
   case Warning: return "Warning";
   default: return "Unknown";
   }
}

void PlatformAssert::report(Type type, const char* file, uint32_t line, const char* message)
{
   const char* name = typeName(type);
   file = file ? file : "";
   message = message ? message : "";
   // The program goes on here whatever the kind, fatal ones included.
   if (!gHandlerExists)
   {
      std::printf("\n%s: (%s @ %ld) %s\n", name, file, static_cast<long>(line), message);
      std::fflush(stdout);
      return;
   }

   ProcessingScope scope;
   if (Con::isActive())
   {
      if (type == Warning)
      {
         Con::warn(Con::TypeAssert, "%s: (%s @ %ld) %s", name, file, static_cast<long>(line), message);
         return;
      }
      Con::error(Con::TypeAssert, "%s: (%s @ %ld) %s", name, file, static_cast<long>(line), message);
   }
   else if (type == Warning)
      return;

   // The variable is only consulted when the console is active; when set, the box is skipped and
   // the process exits.
   bool disabled = Con::isActive() && Con::getBoolVar("$FP::DisableAsserts", false);
   if (!disabled)
   {
      std::string caption = StrConvert::formatString("%s: (%s @ %ld)", name, file, static_cast<long>(line));
      // Only Fatal offers Retry. FatalISV and Unknown show OK and always exit.
      if (type == Fatal)
      {
         if (alertRetry(caption.c_str(), message))
            return; // Retry: carry on
      }
      else
         alertOK(caption.c_str(), message);
   }
   std::exit(1);
}
