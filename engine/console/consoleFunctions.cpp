// The global script library: text output with the caller's location,
// indirect calls and evaluation, export and deletion of globals, tracing and
// back traces, packages, quitting, web pages and the inert profiler
// switches. Text, file, documentation and material functions have files of
// their own beside this one.
#include <span>
#include <string>

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleBinding.h"
#include "console/consoleInternal.h"
#include "console/simManager.h"
#include "core/findMatch.h"
#include "core/strConvert.h"
#include "platform/platform.h"

namespace
{
std::string concatArgs(std::span<const char* const> pieces)
{
   std::string text;
   for (const char* piece : pieces)
      text += piece;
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

void printWithLocation(int level, const char* tag, const Con::ArgReader& args)
{
   printLine(level, StrConvert::formatString("[%u] : \" %s \": %s : ", Sim::getCurrentTime(),
                                             callerLocation().c_str(), tag) +
                       concatArgs(args.from(0)));
}
} // namespace

// ---- output ---------------------------------------------------------------------------------

// echo(text [, ... ])
EngineFunction(echo, void, 1, Con::kNoLimit)
{
   printWithLocation(Con::LevelNormal, "ECHO", args);
}

// warn(text [, ... ])
EngineFunction(warn, void, 1, Con::kNoLimit)
{
   printWithLocation(Con::LevelWarning, "WARN", args);
}

// error(text [, ... ])
EngineFunction(error, void, 1, Con::kNoLimit)
{
   printWithLocation(Con::LevelError, "ERROR", args);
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
EngineFunction(backtrace, void, 0, 0)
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
EngineFunction(trace, void, 1, 1)
{
   gEvalState.tracing = args.getBool(0);
   Con::print("Console trace is %s", gEvalState.tracing ? "on." : "off.");
}

// setLogMode(mode)
EngineFunction(setLogMode, void, 1, 1)
{
   Con::setLogMode(args.getInt(0));
}

// ---- calls and evaluation ---------------------------------------------------------------------

// call(funcName [, args ...])
EngineFunction(call, const char*, 1, Con::kNoLimit)
{
   return Con::execute(args.argc() - 1, args.argv() + 1);
}

// eval(consoleString)
EngineFunction(eval, const char*, 1, 1)
{
   return Con::evalText(args.text(0), false, nullptr);
}

// ---- global variables -------------------------------------------------------------------------

// export(searchString [, fileName [, append]])
EngineFunction(export, void, 1, 3)
{
   char path[1024];
   const char* fileName = nullptr;
   if (args.count() > 1 && Con::expandScriptPath(path, sizeof(path), args.text(1)))
      fileName = path;
   bool append = args.count() > 2 && args.getBool(2);
   gEvalState.globalVars.exportMatching(args.text(0), fileName, append);
}

// deleteVariables(wildCard)
EngineFunction(deleteVariables, void, 1, 1)
{
   // The interpreter's selected variable must not outlive its entry.
   VariableEntry* selected = gEvalState.selectedVariable;
   if (selected && gEvalState.globalVars.lookup(selected->name) == selected && wildcardMatch(args.text(0), selected->name))
      gEvalState.selectedVariable = nullptr;
   gEvalState.globalVars.deleteMatching(args.text(0));
}

// ---- packages ---------------------------------------------------------------------------------

// isPackage(packageName)
EngineFunction(isPackage, bool, 1, 1)
{
   return ConsoleNamespace::isPackage(intern(args.text(0)));
}

// activatePackage(packageName)
EngineFunction(activatePackage, void, 1, 1)
{
   ConsoleNamespace::activatePackage(intern(args.text(0)));
}

// deactivatePackage(packageName)
EngineFunction(deactivatePackage, void, 1, 1)
{
   ConsoleNamespace::deactivatePackage(intern(args.text(0)));
}

// ---- platform ---------------------------------------------------------------------------------

// quit()
EngineFunction(quit, void, 0, 0)
{
   Platform::postQuit();
}

// The platform opens only web addresses and starts the opener without a
// shell, so a script cannot run commands through a crafted address.
// gotoWebPage(address)
EngineFunction(gotoWebPage, void, 1, 1)
{
   openWebBrowser(args.text(0));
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
EngineFunction(profilerEnable, void, 1, 1)
{
   profiler().enabled = args.getBool(0);
}

// profilerMarkerEnable(markerName, bool enable)
EngineFunction(profilerMarkerEnable, void, 2, 2)
{
   // Markers would be matched by name (or prefix, for a name ending in "*");
   // none are registered.
   profiler().reset();
}

// profilerDump()
EngineFunction(profilerDump, void, 0, 0)
{
   profiler().dumpRequested = true;
}

// profilerDumpToFile(fileName)
EngineFunction(profilerDumpToFile, void, 1, 1)
{
   profiler().dumpRequested = true;
   profiler().dumpFileName = args.text(0);
}

// profilerReset()
EngineFunction(profilerReset, void, 0, 0)
{
   profiler().reset();
}
