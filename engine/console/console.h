#pragma once
// The console API: output and log, variables, calls into scripts and the
// registration of engine commands. Everything here runs on the main thread.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/consoleLog.h"
#include "console/escapes.h"
#include "core/stringTable.h"

class SimObject;
class ConsoleNamespace;

namespace Con
{
// ---- variables ------------------------------------------------------------
// Names without a leading '$' get one added.
void setVar(const char* name, const char* value);
void setBoolVar(const char* name, bool value);
void setIntVar(const char* name, int value);
void setFloatVar(const char* name, float value);
/// The variable's text; the empty text when undefined. A name with a '.' that
/// is not a global function reads an object field path ("obj.field").
const char* getVar(const char* name);
bool getBoolVar(const char* name, bool def = false);
int getIntVar(const char* name, int def = 0);
float getFloatVar(const char* name, float def = 0.0f);
/// Binds a global to engine storage converted through a console type.
void bindVar(const char* name, int typeId, void* address);
void setLocalVar(const char* name, const char* value);

// ---- calls into scripts ---------------------------------------------------
// Results live in the return buffer: copy them before the next script call.
const char* execute(int argc, const char* argv[]);
const char* execute(SimObject* object, int argc, const char* argv[]);
/// call({"name", "arg1", ...})
const char* call(std::initializer_list<const char*> args);
const char* evalText(const char* text, bool echo = false, const char* fileName = nullptr);
const char* evalFormatted(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
bool functionExists(const char* name);

/// Tab completion of a typed line; returns the new cursor position.
size_t completeInput(char* buffer, size_t cursor, size_t maxLength, bool forward);

/// Expands "~/", "./" and "user/" script paths; false (and out empty) on error.
bool expandScriptPath(char* out, size_t outSize, const char* path);
/// Overrides the per-user data folder that "user/" paths name (the resource
/// manager's data folder when empty).
void setUserDataPath(const char* path);

// ---- result and argument space ---------------------------------------------
/// Scratch space for a command's text result, valid until the next script call.
char* returnBuffer(size_t size);
/// Space that lives while the current call's arguments live.
char* argBuffer(size_t size);
const char* floatArg(double value);
const char* intArg(int value);

// ---- life cycle -----------------------------------------------------------
void init();
void shutdown();
bool isActive();
} // namespace Con

// ---- engine command registration ------------------------------------------
// Commands are declared by static records linked into one list before main
// runs; Con::init registers them in their namespaces.
using StringCallback = const char* (*)(SimObject* object, int argc, const char** argv);
using IntCallback = int32_t (*)(SimObject* object, int argc, const char** argv);
using FloatCallback = double (*)(SimObject* object, int argc, const char** argv);
using VoidCallback = void (*)(SimObject* object, int argc, const char** argv);
using BoolCallback = bool (*)(SimObject* object, int argc, const char** argv);

class ConsoleConstructor
{
public:
   StringCallback sc = nullptr;
   IntCallback ic = nullptr;
   FloatCallback fc = nullptr;
   VoidCallback vc = nullptr;
   BoolCallback bc = nullptr;
   bool group = false;
   bool overload = false;
   int minArgs = 0;
   int maxArgs = 0;
   const char* usage = "";
   const char* funcName = nullptr;
   const char* className = nullptr;
   ConsoleConstructor* next = nullptr;

   static ConsoleConstructor* first;

   ConsoleConstructor(const char* className, const char* funcName, StringCallback cb, const char* usage, int minArgs, int maxArgs);
   ConsoleConstructor(const char* className, const char* funcName, IntCallback cb, const char* usage, int minArgs, int maxArgs);
   ConsoleConstructor(const char* className, const char* funcName, FloatCallback cb, const char* usage, int minArgs, int maxArgs);
   ConsoleConstructor(const char* className, const char* funcName, VoidCallback cb, const char* usage, int minArgs, int maxArgs);
   ConsoleConstructor(const char* className, const char* funcName, BoolCallback cb, const char* usage, int minArgs, int maxArgs);
   /// Documentation markers: a group (group = true) or an overload marker.
   ConsoleConstructor(const char* className, const char* groupName, const char* usage, bool group);

   /// Registers every static record (called by Con::init).
   static void setup();

private:
   void link();
};

// Global function: ConsoleFunction(name, returnType, minArgs, maxArgs, usage) { ... }
// The body sees `int argc, const char** argv` (argv[0] is the name).
#define ConsoleFunction(name, returnType, minArgs, maxArgs, usage)                                   \
   static returnType cf_##name(SimObject*, int argc, const char** argv);                             \
   static ConsoleConstructor cc_##name##_obj(nullptr, #name, cf_##name, usage, minArgs, maxArgs);    \
   static returnType cf_##name([[maybe_unused]] SimObject*, [[maybe_unused]] int argc,               \
                               [[maybe_unused]] const char** argv)

// Method of an engine class: ConsoleMethod(ClassName, name, returnType, minArgs, maxArgs, usage)
// The body sees `ClassName* object, int argc, const char** argv` (argv[1] is the object id).
#define ConsoleMethod(className, name, returnType, minArgs, maxArgs, usage)                          \
   static inline returnType cm_##className##_##name(className*, int, const char**);                 \
   static returnType cm_##className##_##name##_caster(SimObject* object, int argc, const char** argv) \
   {                                                                                                 \
      return cm_##className##_##name(static_cast<className*>(object), argc, argv);                   \
   }                                                                                                 \
   static ConsoleConstructor cc_##className##_##name##_obj(#className, #name,                        \
      cm_##className##_##name##_caster, usage, minArgs, maxArgs);                                    \
   static inline returnType cm_##className##_##name([[maybe_unused]] className* object,             \
      [[maybe_unused]] int argc, [[maybe_unused]] const char** argv)

#define ConsoleFunctionGroupBegin(groupName, usage) \
   static ConsoleConstructor cfg_##groupName##_GroupBegin(nullptr, #groupName "_GroupBegin", usage, true)
#define ConsoleFunctionGroupEnd(groupName) \
   static ConsoleConstructor cfg_##groupName##_GroupEnd(nullptr, #groupName "_GroupEnd", nullptr, true)
