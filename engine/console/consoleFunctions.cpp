// The global script library: text output with the caller's location and
// quitting. Further functions join this file as they are built.
#include <string>

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/simManager.h"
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
   std::string line = StrConvert::formatString("[%u] : \" %s \": %s : %s", Sim::getCurrentTime(),
                                               callerLocation().c_str(), tag, concatArgs(argc, argv).c_str());
   Con::printText(level, Con::TypeGeneral, line);
}
} // namespace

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
   int depth = static_cast<int>(gEvalState.stack.size());
   for (int i = depth - 1; i >= 0; --i)
   {
      VariableTable* frame = gEvalState.stack[static_cast<size_t>(i)].get();
      if (frame->codeBlock)
         Con::error("      at %s in %s", frame->functionName ? frame->functionName : "",
                    frame->codeBlock->getFileLine(frame->ip));
      else
         Con::error("      at %s in %s", "(unknown function)", "(no stack information)");
   }
}

ConsoleFunction(quit, void, 1, 1, "quit()")
{
   Platform::postQuit();
}

ConsoleFunction(eval, const char*, 2, 2, "eval(consoleString)")
{
   return Con::evalText(argv[1], false, nullptr);
}
