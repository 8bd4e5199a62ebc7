#pragma once
// The console's output: printing at the three levels, the output listeners
// and the in-memory log. This is the one console header the layers below the
// console (core, platform backends) include: it reaches no script and no
// variable.
#include <string>
#include <string_view>
#include <vector>

namespace Con
{
enum Level
{
   LevelNormal = 0,
   LevelWarning = 1,
   LevelError = 2,
};

enum MessageType
{
   TypeGeneral = 0,
   TypeAssert = 1,
   TypeScript = 2,
   TypeGUI = 3,
   TypeNetwork = 4,
};

// ---- output ---------------------------------------------------------------
void print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void warn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void warn(int type, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void error(int type, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
/// Prints text as given (no formatting) at a level and type.
void printText(int level, int type, std::string_view text);

using OutputListener = void (*)(int level, const char* text);
void addOutputListener(OutputListener listener);
void removeOutputListener(OutputListener listener);

struct LogEntry
{
   int level;
   int type;
   std::string text;
};
/// The in-memory log, oldest first.
const std::vector<LogEntry>& logEntries();
void setLogMode(int mode);
int logMode();
} // namespace Con
