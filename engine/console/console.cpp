/*
 * Implements the console API declared in console.h: text output routed to listeners, an in-memory
 * log and an optional log file; global variables with '$' added to names and "obj.field" paths;
 * calls through the global namespace or an object's namespace; result scratch space; tab
 * completion; script path expansion; and the registration of engine commands. All shared state
 * lives in one ConsoleState built on first use. Con::init must run before scripts do: it creates
 * the string table, binds the console's own variables and has ConsoleConstructor::setup walk the
 * list that static records linked during static initialization.
 */
#include "console/console.h"

#include <cstdarg>
#include <cstring>
#include <ctime>

#include "console/codeBlock.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "console/stringStack.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/strConvert.h"

// Reference to the flag behind $Con::warnUndefinedVariables; init clears it and then binds the
// variable to this same storage.
bool& consoleWarnUndefinedVariables();

namespace
{
// Formatted output, trace indent included, is cut by vsnprintf to fit this many bytes.
constexpr size_t kOutputBufferSize = 8192;
// Con::call passes at most this many arguments and drops any beyond it without a warning.
constexpr size_t kMaxCallArgs = 128;
// Relative name: mode 1 appends to this file, mode 2 opens it with ModeWrite.
constexpr const char* kLogFileName = "console.log";

// Low two bits of logMode select the file mode (0 off, 1 open per line, 2 kept open); bit 4 asks
// for the buffered log to be copied into the file once, after the next header.
struct ConsoleState
{
   bool active = false;
   std::vector<Con::OutputListener> listeners;
   std::vector<Con::LogEntry> log;
   bool logBufferEnabled = true;
   int printLevel = 10;
   // Bound as $Con::File and $Con::Root through TypeString, and returned by currentFileVariable
   // and currentRootVariable.
   const char* currentFile = nullptr;
   const char* currentRoot = nullptr;
   int logMode = 0;
   bool newLogFile = false;
   FileStream logFile;
   std::string userDataPath;
   // Grows to the largest request above the string stack's return space and never shrinks.
   std::vector<char> bigReturnBuffer;
   // Tab completion memory.
   std::string lastCompletion;
   // Object whose fields and methods are completed after "name."; kept across repeated tab presses
   // on the same line.
   SimObject* completionObject = nullptr;
};

// A function-local static is built on first use, so static registration records and early callers
// never see it unconstructed.
ConsoleState& con()
{
   static ConsoleState state;
   return state;
}

void writeLogLine(const std::string& line)
{
   ConsoleState& c = con();
   int mode = c.logMode & 3;
   if (mode == 0)
      return;
   // Mode 1 opens the file for each line (created when missing); mode 2 keeps
   // it open from setLogMode on.
   if (mode == 1)
      c.logFile.open(kLogFileName, FileStream::ModeAppend);
   if (c.logFile.isOpen())
   {
      c.logFile.setPosition(c.logFile.getStreamSize());
      // newLogFile is set by init and when logging turns on from off, so each newly started log
      // opens with a month/day/year header.
      if (c.newLogFile)
      {
         std::time_t now = std::time(nullptr);
         std::tm local{};
         localtime_r(&now, &local);
         std::string header = StrConvert::formatString(
            "//-------------------------- %d/%d/%d -- %02d:%02d:%02d -----\r\n", local.tm_mon + 1, local.tm_mday,
            local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
         c.logFile.writeBytes(static_cast<uint32_t>(header.size()), header.data());
         c.newLogFile = false;
         // printText calls this before it buffers the line, so the copy holds only earlier lines
         // and the current one is written once, after it. Clearing bit 4 keeps the copy from
         // repeating.
         if (c.logMode & 4)
         {
            c.logMode &= ~4;
            for (const Con::LogEntry& entry : c.log)
            {
               c.logFile.writeBytes(static_cast<uint32_t>(entry.text.size()), entry.text.data());
               c.logFile.writeBytes(2, "\r\n");
            }
         }
      }
      c.logFile.writeBytes(static_cast<uint32_t>(line.size()), line.data());
      c.logFile.writeBytes(2, "\r\n");
      // Flushed per line so that mode 2, which keeps the file open, still leaves every written
      // line in the file.
      c.logFile.flush();
   }
   if (mode == 1)
      c.logFile.close();
}

// While tracing, each stack frame adds three spaces, capped at half the buffer: four frames give
// 12. If vsnprintf fails, the text after the indent is emptied.
void output(int level, int type, const char* fmt, va_list args)
{
   char buffer[kOutputBufferSize];
   size_t offset = 0;
   if (gEvalState.tracing && !gEvalState.stack.empty())
   {
      size_t indent = gEvalState.stack.size() * 3;
      if (indent > kOutputBufferSize / 2)
         indent = kOutputBufferSize / 2;
      std::memset(buffer, ' ', indent);
      offset = indent;
   }
   int written = vsnprintf(buffer + offset, sizeof(buffer) - offset, fmt, args);
   if (written < 0)
      buffer[offset] = 0;
   Con::printText(level, type, buffer);
}
} // namespace

namespace Con
{
// Listeners get the text unchanged; the log gets it split at '\n' with tabs turned into '^'.
// "a\tb\nc" logs "a^b" and "c", and a trailing newline logs one more empty line.
void printText(int level, int type, std::string_view text)
{
   ConsoleState& c = con();
   std::string copy(text);
   for (OutputListener listener : c.listeners)
      listener(level, copy.c_str());

   // Nothing to split when neither the buffer nor a log file takes the lines.
   if (!c.logBufferEnabled && (c.logMode & 3) == 0)
      return;
   for (char& ch : copy)
      if (ch == '\t')
         ch = '^';
   size_t pos = 0;
   while (true)
   {
      size_t nl = copy.find('\n', pos);
      std::string line = copy.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
      writeLogLine(line);
      if (c.logBufferEnabled)
         c.log.push_back(LogEntry{level, type, line});
      if (nl == std::string::npos)
         break;
      pos = nl + 1;
   }
}

// The five output functions differ only in their level and message type.
#define CONSOLE_OUTPUT_FUNCTION(signature, level, type) \
   void signature                                       \
   {                                                    \
      va_list args;                                     \
      va_start(args, fmt);                              \
      output(level, type, fmt, args);                   \
      va_end(args);                                     \
   }
CONSOLE_OUTPUT_FUNCTION(print(const char* fmt, ...), LevelNormal, TypeGeneral)
CONSOLE_OUTPUT_FUNCTION(warn(const char* fmt, ...), LevelWarning, TypeGeneral)
CONSOLE_OUTPUT_FUNCTION(warn(int type, const char* fmt, ...), LevelWarning, type)
CONSOLE_OUTPUT_FUNCTION(error(const char* fmt, ...), LevelError, TypeGeneral)
CONSOLE_OUTPUT_FUNCTION(error(int type, const char* fmt, ...), LevelError, type)
#undef CONSOLE_OUTPUT_FUNCTION

void addOutputListener(OutputListener listener) { con().listeners.push_back(listener); }

// Only the first matching entry is removed; a listener added twice needs two removals.
void removeOutputListener(OutputListener listener)
{
   auto& list = con().listeners;
   for (auto it = list.begin(); it != list.end(); ++it)
      if (*it == listener)
      {
         list.erase(it);
         return;
      }
}

const std::vector<LogEntry>& logEntries() { return con().log; }

int logMode() { return con().logMode; }

// A call with the same file mode only updates the copy bit: with mode 2, setLogMode(6) keeps the
// file open and sets bit 4. Moving from 0 to 1 or 2 marks a new log; leaving 2 closes the kept
// file before 2 could reopen it.
void setLogMode(int mode)
{
   ConsoleState& c = con();
   if ((mode & 3) == (c.logMode & 3))
   {
      // Only the copy bit may change.
      c.logMode = (c.logMode & 3) | (mode & 4);
      return;
   }
   if ((c.logMode & 3) == 0 && (mode & 3) != 0)
      c.newLogFile = true;
   if ((c.logMode & 3) == 2)
      c.logFile.close();
   if ((mode & 3) == 2)
      c.logFile.open(kLogFileName, FileStream::ModeWrite);
   c.logMode = mode;
}

// ---- variables --------------------------------------------------------------

namespace
{
// "foo" becomes the interned "$foo", while "$foo" is interned as given.
InternedString globalName(const char* name)
{
   if (name[0] == '$')
      return intern(name);
   std::string full = std::string("$") + name;
   return intern(full);
}

/// "obj.field.field" paths: each part after the first names a field of the
/// object before it.
const char* readObjectPath(const char* path)
{
   // "player.target.name" looks up "player", reads its "target" field, looks up the object that
   // text names and returns that object's "name" field. A missing object or field yields the empty
   // text.
   ScriptObjectHooks* hooks = CodeBlock::getObjectHooks();
   if (!hooks)
      return "";
   std::string rest(path);
   size_t dot = rest.find('.');
   SimObject* object = hooks->lookupObject(rest.substr(0, dot).c_str());
   while (object && dot != std::string::npos)
   {
      size_t next = rest.find('.', dot + 1);
      std::string field = rest.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
      // A field name never interned names no field.
      InternedString fieldName = StringTable::instance() ? StringTable::instance()->find(field) : nullptr;
      const char* value = fieldName ? hooks->getFieldText(object, fieldName, "") : "";
      if (next == std::string::npos)
         return value ? value : "";
      object = hooks->lookupObject(value ? value : "");
      dot = next;
   }
   return "";
}
} // namespace

void setVar(const char* name, const char* value)
{
   gEvalState.globalVars.setVar(globalName(name), value);
}

void setBoolVar(const char* name, bool value) { setVar(name, value ? "1" : "0"); }

void setIntVar(const char* name, int value)
{
   char buffer[32];
   StrConvert::format(buffer, sizeof(buffer), "%d", value);
   setVar(name, buffer);
}

// "%f" writes six decimals: 0.5 is stored as "0.500000".
void setFloatVar(const char* name, float value)
{
   char buffer[64];
   StrConvert::format(buffer, sizeof(buffer), "%f", static_cast<double>(value));
   setVar(name, buffer);
}

const char* getVar(const char* name)
{
   // Names starting with '$' always read globals. A dotted name reads an object path unless a
   // global function has exactly that name.
   if (name[0] != '$' && std::strchr(name, '.') && !functionExists(name))
      return readObjectPath(name);
   return gEvalState.globalVars.getVar(globalName(name));
}

bool getBoolVar(const char* name, bool def)
{
   const char* value = getVar(name);
   // The empty text counts as undefined, so a variable set to "" also yields def, while "0" is
   // converted.
   return *value ? StrConvert::toBool(value) : def;
}

int getIntVar(const char* name, int def)
{
   const char* value = getVar(name);
   return *value ? StrConvert::toInt(value) : def;
}

float getFloatVar(const char* name, float def)
{
   const char* value = getVar(name);
   return *value ? static_cast<float>(StrConvert::toFloat(value)) : def;
}

void bindVar(const char* name, int typeId, void* address)
{
   VariableEntry* entry = gEvalState.globalVars.add(globalName(name));
   entry->kind = typeId;
   entry->address = address;
}

// Ignored when no script frame is active; '%' is added to the name when missing.
void setLocalVar(const char* name, const char* value)
{
   VariableTable* frame = gEvalState.topFrame();
   if (!frame)
      return;
   std::string local = name[0] == '%' ? std::string(name) : std::string("%") + name;
   frame->setVar(intern(local), value);
}

// ---- calls ----------------------------------------------------------------

const char* execute(int argc, const char* argv[])
{
   // argv[0] is looked up in the global namespace only.
   if (argc < 1)
      return "";
   NamespaceEntry* entry = ConsoleNamespace::global()->lookup(intern(argv[0]));
   if (!entry)
   {
      warn(TypeScript, "%s: Unknown command.", argv[0]);
      return "";
   }
   return entry->execute(argc, argv, &gEvalState);
}

// argv[1] is overwritten with the object's id text, held in one static buffer shared by every
// call. thisObject is saved and restored around the call, so nested calls each see their own
// object.
const char* execute(SimObject* object, int argc, const char* argv[])
{
   if (argc < 2 || !object)
      return "";
   ScriptObjectHooks* hooks = CodeBlock::getObjectHooks();
   ConsoleNamespace* ns = hooks ? hooks->getNamespace(object) : nullptr;
   uint32_t id = hooks ? hooks->getId(object) : 0;
   if (!ns)
   {
      warn(TypeScript, "Con::execute - %d has no namespace: %s", static_cast<int>(id), argv[0]);
      return "";
   }
   static char idBuffer[16];
   StrConvert::format(idBuffer, sizeof(idBuffer), "%d", static_cast<int>(id));
   argv[1] = idBuffer;
   NamespaceEntry* entry = ns->lookup(intern(argv[0]));
   if (!entry)
      return "";
   SimObject* saved = gEvalState.thisObject;
   gEvalState.thisObject = object;
   const char* result = entry->execute(argc, argv, &gEvalState);
   gEvalState.thisObject = saved;
   return result;
}

const char* call(std::initializer_list<const char*> args)
{
   const char* argv[kMaxCallArgs];
   int argc = 0;
   for (const char* a : args)
      if (argc < static_cast<int>(kMaxCallArgs))
         argv[argc++] = a;
   return execute(argc, argv);
}

const char* evalText(const char* text, bool echo, const char* fileName)
{
   if (echo)
      print("%s%s", getVar("$Con::Prompt"), text);
   return CodeBlock::compileExec(fileName ? intern(fileName) : nullptr, text, false);
}

// Text longer than 4095 characters is cut before it is evaluated.
const char* evalFormatted(const char* fmt, ...)
{
   char buffer[4096];
   va_list args;
   va_start(args, fmt);
   vsnprintf(buffer, sizeof(buffer), fmt, args);
   va_end(args);
   return evalText(buffer, false, nullptr);
}

// find does not intern, so a name never interned returns false without growing the string table.
bool functionExists(const char* name)
{
   InternedString interned = StringTable::instance() ? StringTable::instance()->find(name) : nullptr;
   if (!interned)
      return false;
   return ConsoleNamespace::global()->lookup(interned) != nullptr;
}

// ---- result space ---------------------------------------------------------

char* returnBuffer(size_t size)
{
   // Requests above the string stack's return space share one growing buffer; smaller ones come
   // from the string stack.
   if (size > StringStack::kReturnSpace)
   {
      std::vector<char>& big = con().bigReturnBuffer;
      if (big.size() < size)
         big.resize(size);
      return big.data();
   }
   return gStringStack.returnSpace(static_cast<uint32_t>(size));
}

char* argBuffer(size_t size) { return gStringStack.argumentSpace(static_cast<uint32_t>(size)); }

// "%g" gives short forms such as "0.5" or "1e+20"; 32 bytes hold any double printed this way.
const char* floatArg(double value)
{
   char* out = argBuffer(32);
   StrConvert::format(out, 32, "%g", value);
   return out;
}

const char* intArg(int value)
{
   char* out = argBuffer(32);
   StrConvert::format(out, 32, "%d", value);
   return out;
}

// ---- tab completion -------------------------------------------------------

size_t completeInput(char* buffer, size_t cursor, size_t maxLength, bool forward)
{
   // The word runs back from the cursor to a space, '(' or '.'. The base prefix is taken on the
   // first press only: after "$Pl" completes to "$Player", the unchanged buffer keeps "$Pl" as
   // base, so the next press picks the next name after "$Player" that starts with "$Pl".
   ConsoleState& c = con();
   size_t length = std::strlen(buffer);
   if (length == 0)
      return cursor;
   if (maxLength > 4096)
      maxLength = 4096;
   if (cursor > length)
      cursor = length;

   size_t wordStart = cursor;
   while (wordStart > 0 && buffer[wordStart - 1] != ' ' && buffer[wordStart - 1] != '(' &&
          buffer[wordStart - 1] != '.')
      --wordStart;
   static std::string base;
   if (c.lastCompletion != buffer)
   {
      base.assign(buffer + wordStart, cursor - wordStart);
      c.completionObject = nullptr;
      // For "obj.na" the object is named by the text between the last space or '(' and the '.'; an
      // empty name or unknown object leaves the line unchanged.
      if (wordStart > 0 && buffer[wordStart - 1] == '.')
      {
         size_t objEnd = wordStart - 1;
         size_t objStart = objEnd;
         while (objStart > 0 && buffer[objStart - 1] != ' ' && buffer[objStart - 1] != '(')
            --objStart;
         std::string objectName(buffer + objStart, objEnd - objStart);
         ScriptObjectHooks* hooks = CodeBlock::getObjectHooks();
         if (objectName.empty() || !hooks)
            return cursor;
         c.completionObject = hooks->lookupObject(objectName.c_str());
         if (!c.completionObject)
            return cursor;
      }
   }
   else if (!(wordStart > 0 && buffer[wordStart - 1] == '.'))
      c.completionObject = nullptr;

   std::string word(buffer + wordStart, cursor - wordStart);
   const char* choice = nullptr;
   ScriptObjectHooks* hooks = CodeBlock::getObjectHooks();
   if (c.completionObject && hooks)
      choice = hooks->completeMember(c.completionObject, word.c_str(), base.size(), forward);
   else if (!word.empty() && word[0] == '$')
      choice = gEvalState.globalVars.completeName(word.c_str(), base.size(), forward);
   else
      choice = ConsoleNamespace::global()->completeName(word.c_str(), base.size(), forward);

   if (choice)
   {
      // One byte is kept for the terminator: maxLength 20 and wordStart 5 allow 14 characters.
      size_t room = maxLength > wordStart + 1 ? maxLength - wordStart - 1 : 0;
      size_t n = std::min(std::strlen(choice), room);
      std::memcpy(buffer + wordStart, choice, n);
      cursor = wordStart + n;
   }
   // The line always ends at the cursor, so text after the cursor is dropped, with or without a
   // match.
   buffer[cursor] = 0;
   c.lastCompletion = buffer;
   return cursor;
}

// ---- script paths ---------------------------------------------------------

void setUserDataPath(const char* path) { con().userDataPath = path ? path : ""; }

// "user/x.cs" becomes the user folder plus "/x.cs". With a current block named "mod/sub/b.cs",
// "~/a.cs" becomes "mod/a.cs" (first slash) and "./a.cs" becomes "mod/sub/a.cs" (last slash).
// Other paths, and all paths outside a named block, are copied unchanged.
bool expandScriptPath(char* out, size_t outSize, const char* path)
{
   auto fits = [&](const std::string& result) {
      // The result needs one byte more than its length for the terminator; on failure out is
      // emptied when it has any room.
      if (result.size() + 1 > outSize)
      {
         error("Buffer overflow attempting to expand filename: %s", path);
         if (outSize)
            out[0] = 0;
         return false;
      }
      std::memcpy(out, result.c_str(), result.size() + 1);
      return true;
   };

   if (std::strncmp(path, "user/", 5) == 0)
   {
      std::string folder = con().userDataPath;
      if (folder.empty() && ResourceManager::get())
         folder = ResourceManager::get()->userDataDirectory();
      return fits(folder + (path + 4));
   }

   CodeBlock* block = CodeBlock::getCurrentBlock();
   if (!block || !block->name)
      return fits(path);

   bool tilde = path[0] == '~' && path[1] == '/';
   bool dot = path[0] == '.' && path[1] == '/';
   if (!tilde && !dot)
      return fits(path);

   const char* fileName = block->name;
   const char* slash = tilde ? std::strchr(fileName, '/') : std::strrchr(fileName, '/');
   if (!slash)
   {
      error("Illegal CodeBlock path detected (no mod directory): %s", fileName);
      if (outSize)
         out[0] = 0;
      return false;
   }
   std::string result(fileName, static_cast<size_t>(slash - fileName));
   result += path + 1;
   return fits(result);
}

// ---- life cycle -------------------------------------------------------------

bool isActive() { return con().active; }

// The string table is created first because every later step interns names; newLogFile gives the
// first logged line a header.
void init()
{
   ConsoleState& c = con();
   StringTable::create();
   c.active = true;
   c.newLogFile = true;
   consoleWarnUndefinedVariables() = false;
   registerCoreTypes();
   ConsoleNamespace::global();
   ConsoleConstructor::setup();
   setVar("$Con::prompt", "% ");
   // The callback reads both variables at each request, so later script changes are seen; shutdown
   // clears it.
   ResourceManager::setDataFolderNamesSource([] {
      return ResourceManager::DataFolderNames{getVar("$GameParams::ProviderDir"), getVar("$GameParams::GameDir")};
   });
   bindVar("Con::logBufferEnabled", TypeBool, &c.logBufferEnabled);
   bindVar("Con::printLevel", TypeS32, &c.printLevel);
   bindVar("Con::warnUndefinedVariables", TypeBool, &consoleWarnUndefinedVariables());
   bindVar("Con::File", TypeString, &c.currentFile);
   bindVar("Con::Root", TypeString, &c.currentRoot);
   AbstractClassRep::initializeClasses();
}

const char* currentFileVariable() { return con().currentFile; }
const char* currentRootVariable() { return con().currentRoot; }

void shutdown()
{
   ConsoleState& c = con();
   c.active = false;
   ResourceManager::setDataFolderNamesSource(nullptr);
   c.logFile.close();
   ConsoleNamespace::shutdown();
}
} // namespace Con

// ---- registration records -------------------------------------------------------

ConsoleConstructor* ConsoleConstructor::first = nullptr;

// Records are prepended, so setup visits them in reverse of construction order.
void ConsoleConstructor::link()
{
   next = first;
   first = this;
}

// Each expansion sets one callback member; setup registers a record by the first non-null callback
// it finds.
#define CONSTRUCTOR(CallbackType, member)                                                                    \
   ConsoleConstructor::ConsoleConstructor(const char* cls, const char* name, CallbackType cb, const char* use, \
                                          int minA, int maxA)                                                \
      : member(cb), minArgs(minA), maxArgs(maxA), usage(use ? use : ""), funcName(name), className(cls)     \
   {                                                                                                         \
      link();                                                                                                \
   }
CONSTRUCTOR(StringCallback, sc)
CONSTRUCTOR(IntCallback, ic)
CONSTRUCTOR(FloatCallback, fc)
CONSTRUCTOR(VoidCallback, vc)
CONSTRUCTOR(BoolCallback, bc)
#undef CONSTRUCTOR

ConsoleConstructor::ConsoleConstructor(const char* cls, const char* groupName, const char* use, bool isGroup)
   : group(isGroup), overload(!isGroup), usage(use), funcName(groupName), className(cls)
{
   link();
}

// A null or empty class name registers in the global namespace, any other in the namespace found
// for that class. Records with no callback become group or overload markers.
void ConsoleConstructor::setup()
{
   for (ConsoleConstructor* walk = first; walk; walk = walk->next)
   {
      ConsoleNamespace* ns = (walk->className && *walk->className) ? ConsoleNamespace::find(intern(walk->className))
                                                                  : ConsoleNamespace::global();
      InternedString name = intern(walk->funcName);
      if (walk->sc)
         ns->addCommand(name, walk->sc, walk->usage, walk->minArgs, walk->maxArgs);
      else if (walk->ic)
         ns->addCommand(name, walk->ic, walk->usage, walk->minArgs, walk->maxArgs);
      else if (walk->fc)
         ns->addCommand(name, walk->fc, walk->usage, walk->minArgs, walk->maxArgs);
      else if (walk->vc)
         ns->addCommand(name, walk->vc, walk->usage, walk->minArgs, walk->maxArgs);
      else if (walk->bc)
         ns->addCommand(name, walk->bc, walk->usage, walk->minArgs, walk->maxArgs);
      else if (walk->group)
         ns->addGroupMarker(walk->funcName, walk->usage);
      else if (walk->overload)
         ns->addOverloadMarker(walk->funcName, walk->usage);
   }
}
