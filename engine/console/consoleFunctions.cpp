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

ConsoleFunction(echo, void, 2, 0, "echo(text [, ... ])")
{
   printWithLocation(Con::LevelNormal, "ECHO", argc, argv);
}

ConsoleFunction(warn, void, 2, 0, "warn(text [, ... ])")
{
   printWithLocation(Con::LevelWarning, "WARN", argc, argv);
}

ConsoleFunction(error, void, 2, 0, "error(text [, ... ])")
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

ConsoleFunction(backtrace, void, 1, 1, "backtrace()")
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

ConsoleFunction(trace, void, 2, 2, "trace(bool on)")
{
   gEvalState.tracing = StrConvert::toBool(argv[1]);
   Con::print("Console trace is %s", gEvalState.tracing ? "on." : "off.");
}

ConsoleFunction(setLogMode, void, 2, 2, "setLogMode(mode)")
{
   Con::setLogMode(StrConvert::toInt(argv[1]));
}

// ---- calls and evaluation ---------------------------------------------------------------------

ConsoleFunction(call, const char*, 2, 0, "call(funcName [, args ...])")
{
   return Con::execute(argc - 1, argv + 1);
}

ConsoleFunction(eval, const char*, 2, 2, "eval(consoleString)")
{
   return Con::evalText(argv[1], false, nullptr);
}

// ---- global variables -------------------------------------------------------------------------

ConsoleFunction(export, void, 2, 4, "export(searchString [, fileName [, append]])")
{
   char path[1024];
   const char* fileName = nullptr;
   if (argc > 2 && Con::expandScriptPath(path, sizeof(path), argv[2]))
      fileName = path;
   bool append = argc > 3 && StrConvert::toBool(argv[3]);
   gEvalState.globalVars.exportMatching(argv[1], fileName, append);
}

ConsoleFunction(deleteVariables, void, 2, 2, "deleteVariables(wildCard)")
{
   // The interpreter's selected variable must not outlive its entry.
   VariableEntry* selected = gEvalState.selectedVariable;
   if (selected && gEvalState.globalVars.lookup(selected->name) == selected && wildcardMatch(argv[1], selected->name))
      gEvalState.selectedVariable = nullptr;
   gEvalState.globalVars.deleteMatching(argv[1]);
}

// ---- packages ---------------------------------------------------------------------------------

ConsoleFunction(isPackage, bool, 2, 2, "isPackage(packageName)")
{
   return ConsoleNamespace::isPackage(intern(argv[1]));
}

ConsoleFunction(activatePackage, void, 2, 2, "activatePackage(packageName)")
{
   ConsoleNamespace::activatePackage(intern(argv[1]));
}

ConsoleFunction(deactivatePackage, void, 2, 2, "deactivatePackage(packageName)")
{
   ConsoleNamespace::deactivatePackage(intern(argv[1]));
}

// ---- platform ---------------------------------------------------------------------------------

ConsoleFunction(quit, void, 1, 1, "quit()")
{
   Platform::postQuit();
}

// The platform opens only web addresses and starts the opener without a
// shell, so a script cannot run commands through a crafted address.
ConsoleFunction(gotoWebPage, void, 2, 2, "gotoWebPage(address)")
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

ConsoleFunction(profilerEnable, void, 2, 2, "profilerEnable(bool enable)")
{
   profiler().enabled = StrConvert::toBool(argv[1]);
}

ConsoleFunction(profilerMarkerEnable, void, 3, 3, "profilerMarkerEnable(markerName, bool enable)")
{
   // Markers would be matched by name (or prefix, for a name ending in "*");
   // none are registered.
   profiler().reset();
}

ConsoleFunction(profilerDump, void, 1, 1, "profilerDump()")
{
   profiler().dumpRequested = true;
}

ConsoleFunction(profilerDumpToFile, void, 2, 2, "profilerDumpToFile(fileName)")
{
   profiler().dumpRequested = true;
   profiler().dumpFileName = argv[1];
}

ConsoleFunction(profilerReset, void, 1, 1, "profilerReset()")
{
   profiler().reset();
}
