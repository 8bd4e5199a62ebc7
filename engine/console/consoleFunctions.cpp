// The global script library: text output with the caller's location,
// indirect calls and evaluation, export and deletion of globals, tracing and
// back traces, packages, quitting, web pages and the inert profiler
// switches. Text, file, documentation and material functions have files of
// their own beside this one.
#include <string>

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/simManager.h"
#include "core/findMatch.h"
#include "core/strConvert.h"
#include "platform/platform.h"

namespace
{
std::string concatArgs(int argc, const char** argv)
{
   std::string text;
   for (int i = 1; i < argc; ++i)
      text += argv[i];
   return text;
}

/// Prints a whole line however long, indented while tracing like every
/// other console line.
void printLine(int level, std::string line)
{
   if (gEvalState.tracing && !gEvalState.stack.empty())
      line.insert(0, gEvalState.stack.size() * 3, ' ');
   Con::printText(level, Con::TypeGeneral, line);
}

/// "file (line)" of the call being made from the innermost script frame.
std::string callerLocation()
{
   VariableTable* frame = gEvalState.topFrame();
   if (!frame || !frame->codeBlock)
      return "(no stack information)";
   return frame->codeBlock->getFileLine(frame->ip);
}

void printWithLocation(int level, const char* tag, int argc, const char** argv)
{
   printLine(level, StrConvert::formatString("[%u] : \" %s \": %s : ", Sim::getCurrentTime(),
                                             callerLocation().c_str(), tag) +
                       concatArgs(argc, argv));
}
} // namespace

// ---- output ---------------------------------------------------------------------------------

// echo(text [, ... ])
ConsoleFunction(echo, void, 2, 0, "")
{
   printWithLocation(Con::LevelNormal, "ECHO", argc, argv);
}

// warn(text [, ... ])
ConsoleFunction(warn, void, 2, 0, "")
{
   printWithLocation(Con::LevelWarning, "WARN", argc, argv);
}

// error(text [, ... ])
ConsoleFunction(error, void, 2, 0, "")
{
   printWithLocation(Con::LevelError, "ERROR", argc, argv);
   for (size_t i = gEvalState.stack.size(); i-- > 0;)
   {
      VariableTable* frame = gEvalState.stack[i].get();
      if (frame->codeBlock)
         printLine(Con::LevelError, StrConvert::formatString("      at %s in %s",
                                                             frame->functionName ? frame->functionName : "",
                                                             frame->codeBlock->getFileLine(frame->ip)));
      else
         printLine(Con::LevelError, "      at (unknown function) in (no stack information)");
   }
}

// backtrace()
ConsoleFunction(backtrace, void, 1, 1, "")
{
   std::string chain;
   for (const auto& frame : gEvalState.stack)
   {
      chain += "->";
      if (frame->scopeNamespace && frame->scopeNamespace->name)
      {
         chain += frame->scopeNamespace->name;
         chain += "::";
      }
      if (frame->functionName)
         chain += frame->functionName;
   }
   printLine(Con::LevelNormal, "BackTrace: " + chain);
}

// trace(bool on)
ConsoleFunction(trace, void, 2, 2, "")
{
   gEvalState.tracing = StrConvert::toBool(argv[1]);
   Con::print("Console trace is %s", gEvalState.tracing ? "on." : "off.");
}

// setLogMode(mode)
ConsoleFunction(setLogMode, void, 2, 2, "")
{
   Con::setLogMode(StrConvert::toInt(argv[1]));
}

// ---- calls and evaluation ---------------------------------------------------------------------

// call(funcName [, args ...])
ConsoleFunction(call, const char*, 2, 0, "")
{
   return Con::execute(argc - 1, argv + 1);
}

// eval(consoleString)
ConsoleFunction(eval, const char*, 2, 2, "")
{
   return Con::evalText(argv[1], false, nullptr);
}

// ---- global variables -------------------------------------------------------------------------

// export(searchString [, fileName [, append]])
ConsoleFunction(export, void, 2, 4, "")
{
   char path[1024];
   const char* fileName = nullptr;
   if (argc > 2 && Con::expandScriptPath(path, sizeof(path), argv[2]))
      fileName = path;
   bool append = argc > 3 && StrConvert::toBool(argv[3]);
   gEvalState.globalVars.exportMatching(argv[1], fileName, append);
}

// deleteVariables(wildCard)
ConsoleFunction(deleteVariables, void, 2, 2, "")
{
   // The interpreter's selected variable must not outlive its entry.
   VariableEntry* selected = gEvalState.selectedVariable;
   if (selected && gEvalState.globalVars.lookup(selected->name) == selected && wildcardMatch(argv[1], selected->name))
      gEvalState.selectedVariable = nullptr;
   gEvalState.globalVars.deleteMatching(argv[1]);
}

// ---- packages ---------------------------------------------------------------------------------

// isPackage(packageName)
ConsoleFunction(isPackage, bool, 2, 2, "")
{
   return ConsoleNamespace::isPackage(intern(argv[1]));
}

// activatePackage(packageName)
ConsoleFunction(activatePackage, void, 2, 2, "")
{
   ConsoleNamespace::activatePackage(intern(argv[1]));
}

// deactivatePackage(packageName)
ConsoleFunction(deactivatePackage, void, 2, 2, "")
{
   ConsoleNamespace::deactivatePackage(intern(argv[1]));
}

// ---- platform ---------------------------------------------------------------------------------

// quit()
ConsoleFunction(quit, void, 1, 1, "")
{
   Platform::postQuit();
}

// The platform opens only web addresses and starts the opener without a
// shell, so a script cannot run commands through a crafted address.
// gotoWebPage(address)
ConsoleFunction(gotoWebPage, void, 2, 2, "")
{
   openWebBrowser(argv[1]);
}

// ---- profiler switches ------------------------------------------------------------------------
// Kept for scripts written for engines that have a profiler. Nothing in this
// engine reads these settings, so they have no visible effect.

namespace
{
struct ProfilerSwitches
{
   bool enabled = false;
   bool dumpRequested = false;
   std::string dumpFileName;

   /// The statistics are empty; there are no markers to reset.
   void reset() {}
};

ProfilerSwitches& profiler()
{
   static ProfilerSwitches switches;
   return switches;
}
} // namespace

// profilerEnable(bool enable)
ConsoleFunction(profilerEnable, void, 2, 2, "")
{
   profiler().enabled = StrConvert::toBool(argv[1]);
}

// profilerMarkerEnable(markerName, bool enable)
ConsoleFunction(profilerMarkerEnable, void, 3, 3, "")
{
   // Markers would be matched by name (or prefix, for a name ending in "*");
   // none are registered.
   profiler().reset();
}

// profilerDump()
ConsoleFunction(profilerDump, void, 1, 1, "")
{
   profiler().dumpRequested = true;
}

// profilerDumpToFile(fileName)
ConsoleFunction(profilerDumpToFile, void, 2, 2, "")
{
   profiler().dumpRequested = true;
   profiler().dumpFileName = argv[1];
}

// profilerReset()
ConsoleFunction(profilerReset, void, 1, 1, "")
{
   profiler().reset();
}
