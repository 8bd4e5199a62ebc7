#include "scriptSandbox.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "console/codeBlock.h"
#include "console/consoleInternal.h"
#include "console/opcodes.h"
#include "console/simManager.h"

namespace
{
// Engine commands a hostile script may call, in any namespace: pure text
// and math, packages and variables, and the object system's own methods.
// Everything else (files, exec and eval, compile, call and schedule, quit,
// the window, input, journals, the network, logging to file, the clock and
// the random generator, whose results would differ on replay) is removed,
// and so are backtrace and error: they print the whole call stack, whose
// depth the step budget does not bound, so deep recursion calling them
// makes a run take minutes.
const char* const kSafeCommands[] = {
   // Console output goes nowhere in the fuzz targets.
   "echo", "warn", "trace",
   // Text.
   "strlen", "strpos", "strstr", "strchr", "strcmp", "stricmp", "strlwr", "strupr", "strreplace", "stripChars",
   "ltrim", "rtrim", "trim", "getSubStr", "firstWord", "restWords", "NextToken", "collapseEscape", "expandEscape",
   "detag", "getTag", "stripTrailingSpaces", "getWord", "getWords", "getWordCount", "setWord", "removeWord",
   "getField", "getFields", "getFieldCount", "setField", "removeField", "getRecord", "getRecords",
   "getRecordCount", "setRecord", "removeRecord", "fileBase", "fileExt", "fileName", "filePath", "expandFilename",
   // Math.
   "mAbs", "mAcos", "mAsin", "mAtan", "mCeil", "mCos", "mDegToRad", "mFloatLength", "mFloor", "mLog", "mPow",
   "mRadToDeg", "mSin", "mSolveCubic", "mSolveQuadratic", "mSolveQuartic", "mSqrt", "mTan", "VectorAdd",
   "VectorCross", "VectorDist", "VectorDot", "VectorLen", "VectorNormalize", "VectorOrthoBasis", "VectorScale",
   "VectorSub", "MatrixCreate", "MatrixCreateFromEuler", "MatrixMulPoint", "MatrixMulVector", "MatrixMultiply",
   "getBoxCenter",
   // Packages, variables, objects.
   "activatePackage", "deactivatePackage", "isPackage", "deleteVariables", "isObject", "nameToID",
   "deleteDataBlocks", "cancel", "isEventPending",
   // Methods of SimObject and SimSet.
   "delete", "getClassName", "getGroup", "getId", "getName", "getType", "setName", "dump", "add", "remove",
   "clear", "getCount", "getObject", "isMember", "bringToFront", "pushToBack", "listObjects",
   // Methods of ActionMap that bind functions (not statements) and touch no file.
   "bind", "unbind", "push", "pop", "getBinding", "getCommand", "isInverted", "getScale", "getDeadZone",
};

/// Function bodies nested in bodies: beyond this the input is skipped.
constexpr uint32_t kMaxNesting = 32;

/// Whether every jump of one stretch of code (the top level, or one
/// function body) goes forward. Bodies met on the way are checked as their
/// own stretches: each call runs in its own frame. A failed object
/// registration jumps to the failure target of the last object statement
/// begun in the same frame, so each such target must also lie past every
/// registration of the stretch.
bool jumpsOnlyForward(const CodeBlock& block, const std::vector<uint32_t>& code, uint32_t ip, uint32_t end,
                      uint32_t nesting)
{
   if (nesting > kMaxNesting)
      return false;
   uint32_t firstFailTarget = UINT32_MAX;
   uint32_t lastRegistration = 0;
   bool begun = false;
   while (ip < end)
   {
      uint32_t op = code[ip];
      if (op == OP_BREAKPOINT)
      {
         uint32_t line = 0;
         if (!block.findBreakLine(ip, line, op))
            return false;
      }
      if (op == OP_DEFINE_FUNCTION)
      {
         if (ip + 7 > end)
            return false;
         const uint32_t bodyEnd = code[ip + 5];
         const uint64_t bodyStart = uint64_t(ip) + 7 + code[ip + 6];
         if (bodyEnd <= ip || bodyEnd > end || bodyStart > bodyEnd)
            return false;
         if (code[ip + 4] && !jumpsOnlyForward(block, code, static_cast<uint32_t>(bodyStart), bodyEnd, nesting + 1))
            return false;
         ip = bodyEnd;
         continue;
      }
      uint32_t size = opcodeSize(op);
      uint32_t target = UINT32_MAX;
      if (op == OP_OBJECT_BEGIN)
      {
         target = code[ip + 3];
         firstFailTarget = std::min(firstFailTarget, target);
         begun = true;
      }
      else if (op == OP_OBJECT_REGISTER)
      {
         // Without an object statement begun in this frame the failure
         // target is the start of the frame's code.
         if (!begun)
            return false;
         lastRegistration = ip;
      }
      else if (op >= OP_JUMP_IF_FLOAT_ZERO && op <= OP_JUMP)
         target = code[ip + 1];
      if (target <= ip)
         return false;
      ip += size;
   }
   return firstFailTarget > lastRegistration;
}
const char* const kSafeClasses[] = {"SimObject",    "SimSet",      "SimGroup",    "ScriptObject",
                                    "ScriptGroup",  "SimDataBlock", "ActionMap"};

std::unordered_set<InternedString> sSafeClasses;
uint32_t sBudget = 0;
uint32_t sSteps = 0;
bool sSpent = false;

/// Script functions keep their entries but no longer run.
void stopScriptBodies()
{
   for (ConsoleNamespace* ns = ConsoleNamespace::first(); ns; ns = ns->nextNamespace)
      for (NamespaceEntry* e = ns->entries; e; e = e->next)
         if (e->kind == NamespaceEntry::ScriptFunction)
            e->functionOffset = 0;
}

void countStep()
{
   if (++sSteps > sBudget && !sSpent)
   {
      sSpent = true;
      stopScriptBodies();
   }
}

/// Counts completed calls: every amplification of work goes through a call
/// or an object creation.
class StepCounter : public ScriptDebugHooks
{
public:
   void breakpointReached(CodeBlock*, uint32_t) override { countStep(); }
   void callCompleted() override { countStep(); }
};
StepCounter sStepCounter;

/// The object system's hooks with creation limited to the safe classes and
/// counted against the budget.
class SandboxedObjects : public ScriptObjectHooks
{
public:
   ScriptObjectHooks* inner = nullptr;

   SimObject* lookupObject(const char* name) override { return inner->lookupObject(name); }
   SimObject* lookupObjectById(uint32_t id) override { return inner->lookupObjectById(id); }
   uint32_t getId(SimObject* object) override { return inner->getId(object); }
   const char* getName(SimObject* object) override { return inner->getName(object); }
   const char* getClassName(SimObject* object) override { return inner->getClassName(object); }
   ConsoleNamespace* getNamespace(SimObject* object) override { return inner->getNamespace(object); }
   const char* completeMember(SimObject* object, const char* prefix, size_t prefixLength, bool forward) override
   {
      return inner->completeMember(object, prefix, prefixLength, forward);
   }
   const char* getFieldText(SimObject* object, InternedString field, const char* index) override
   {
      return inner->getFieldText(object, field, index);
   }
   void setFieldText(SimObject* object, InternedString field, const char* index, const char* value) override
   {
      inner->setFieldText(object, field, index, value);
   }
   double getFieldNumber(SimObject* object, InternedString field, const char* index) override
   {
      return inner->getFieldNumber(object, field, index);
   }
   void setFieldText(SimObject* object, InternedString field, const char* index, const char* value,
                     uint32_t length, double number) override
   {
      inner->setFieldText(object, field, index, value, length, number);
   }
   void setFieldNumber(SimObject* object, InternedString field, double value) override
   {
      inner->setFieldNumber(object, field, value);
   }
   ConsoleObject* createObjectByName(const char* className) override
   {
      countStep();
      if (sSpent || !sSafeClasses.count(intern(className)))
         return nullptr;
      return inner->createObjectByName(className);
   }
   SimObject* asSimObject(ConsoleObject* object) override { return inner->asSimObject(object); }
   bool isDataBlock(ConsoleObject* object) override { return inner->isDataBlock(object); }
   void deleteInstance(ConsoleObject* object) override { inner->deleteInstance(object); }
   void deleteUnregistered(SimObject* object) override { inner->deleteUnregistered(object); }
   SimObject* findDataBlock(const char* name) override { return inner->findDataBlock(name); }
   void assignDataBlockId(SimObject* object) override { inner->assignDataBlockId(object); }
   void copyFieldsFrom(SimObject* object, SimObject* parent) override { inner->copyFieldsFrom(object, parent); }
   void assignName(SimObject* object, const char* name) override { inner->assignName(object, name); }
   bool acceptArguments(SimObject* object, int argc, const char** argv) override
   {
      return inner->acceptArguments(object, argc, argv);
   }
   void openFields(SimObject* object) override { inner->openFields(object); }
   bool isRegistered(SimObject* object) override { return inner->isRegistered(object); }
   bool registerSelf(SimObject* object) override { return inner->registerSelf(object); }
   bool preload(SimObject* dataBlock, bool server, char* errorText) override
   {
      return inner->preload(dataBlock, server, errorText);
   }
   void deleteSelf(SimObject* object) override { inner->deleteSelf(object); }
   SimObject* getGroup(SimObject* object) override { return inner->getGroup(object); }
   SimObject* rootGroup() override { return inner->rootGroup(); }
   bool isSimGroup(SimObject* object) override { return inner->isSimGroup(object); }
   bool isSimSet(SimObject* object) override { return inner->isSimSet(object); }
   void addMember(SimObject* set, SimObject* object) override { inner->addMember(set, object); }
};
SandboxedObjects sObjects;

void startObjects()
{
   Sim::init();
   sObjects.inner = CodeBlock::getObjectHooks();
   CodeBlock::setObjectHooks(&sObjects);
}

/// Unlinks every engine command outside the safe set, in every namespace.
void removeUnsafeCommands()
{
   std::unordered_set<InternedString> safe;
   for (const char* name : kSafeCommands)
      safe.insert(intern(name));
   for (ConsoleNamespace* ns = ConsoleNamespace::first(); ns; ns = ns->nextNamespace)
   {
      NamespaceEntry** link = &ns->entries;
      while (NamespaceEntry* e = *link)
      {
         if (e->kind > NamespaceEntry::ScriptFunction && !safe.count(e->functionName))
            *link = e->next;
         else
            link = &e->next;
      }
   }
   ConsoleNamespace::trashCache();
}

// ---- the snapshot ------------------------------------------------------------------

struct SavedNamespace
{
   NamespaceEntry* entries;
   ConsoleNamespace* parent;
   int parentLinkCount;
   AbstractClassRep* classRecord;
};
std::unordered_map<ConsoleNamespace*, SavedNamespace> sNamespaces;
std::vector<std::pair<NamespaceEntry*, NamespaceEntry>> sEntries;

struct SavedVariable
{
   InternedString name;
   int kind;
   void* address;
   std::string text;
};
std::vector<SavedVariable> sVariables;
std::unordered_set<InternedString> sVariableNames;

void takeSnapshot()
{
   for (ConsoleNamespace* ns = ConsoleNamespace::first(); ns; ns = ns->nextNamespace)
   {
      sNamespaces[ns] = SavedNamespace{ns->entries, ns->parent, ns->parentLinkCount, ns->classRecord};
      for (NamespaceEntry* e = ns->entries; e; e = e->next)
         sEntries.emplace_back(e, *e);
   }
   for (VariableEntry* v : gEvalState.globalVars.entries())
   {
      sVariables.push_back(SavedVariable{v->name, v->kind, v->isBound() ? v->address : nullptr,
                                         v->getStringValue()});
      sVariableNames.insert(v->name);
   }
}

void restoreNamespaces()
{
   std::vector<InternedString> active = ConsoleNamespace::activePackages();
   for (auto it = active.rbegin(); it != active.rend(); ++it)
      ConsoleNamespace::deactivatePackage(*it);

   for (ConsoleNamespace* ns = ConsoleNamespace::first(); ns; ns = ns->nextNamespace)
   {
      auto saved = sNamespaces.find(ns);
      NamespaceEntry* keptHead = saved == sNamespaces.end() ? nullptr : saved->second.entries;
      // Entries added during the run sit in front of the saved ones.
      for (NamespaceEntry* e = ns->entries; e && e != keptHead; e = e->next)
         e->clear();
      if (saved == sNamespaces.end())
      {
         ns->entries = nullptr;
         ns->parent = nullptr;
         ns->parentLinkCount = 0;
         ns->classRecord = nullptr;
         continue;
      }
      ns->entries = saved->second.entries;
      ns->parent = saved->second.parent;
      ns->parentLinkCount = saved->second.parentLinkCount;
      ns->classRecord = saved->second.classRecord;
   }
   // Saved entries a script function replaced get their command back.
   for (auto& [entry, copy] : sEntries)
   {
      entry->clear();
      *entry = copy;
   }
   ConsoleNamespace::trashCache();
}

void restoreVariables()
{
   VariableTable& globals = gEvalState.globalVars;
   gEvalState.selectedVariable = nullptr;
   // Names first, then deletions: deleteMatching takes a pattern, and a
   // script's variable may be named "$pref::*", which takes others with it.
   std::vector<std::string> added;
   for (VariableEntry* v : globals.entries())
      if (!sVariableNames.count(v->name))
         added.emplace_back(v->name);
   for (const std::string& name : added)
      globals.deleteMatching(name.c_str());
   for (const SavedVariable& saved : sVariables)
   {
      VariableEntry* v = globals.lookup(saved.name);
      if (!v || v->kind != saved.kind || (saved.address && v->address != saved.address))
      {
         // Deleted, or a text variable the script turned into a number:
         // back to the entry the engine made.
         if (v)
            globals.deleteMatching(saved.name);
         v = globals.add(saved.name);
         if (saved.address)
         {
            v->kind = saved.kind;
            v->address = saved.address;
         }
      }
      if (saved.text != v->getStringValue())
         v->setStringValue(saved.text.c_str());
   }
}
} // namespace

namespace ScriptSandbox
{
void start()
{
   for (const char* name : kSafeClasses)
      sSafeClasses.insert(intern(name));
   startObjects();
   // The objects of the last run go with the process, not as a leak.
   std::atexit([] { Sim::shutdown(); });
   removeUnsafeCommands();
   CodeBlock::setDebugHooks(&sStepCounter);
   takeSnapshot();
}

void beginRun(uint32_t budget)
{
   // What ran between runs (a compile's syntax error sets $ScriptError)
   // must not reach this run's outcome.
   restoreVariables();
   sBudget = budget;
   sSteps = 0;
   sSpent = false;
}

bool runCompiled(InternedString fileName, std::span<const uint8_t> unit, std::string* result)
{
   CodeBlock* block = new CodeBlock;
   if (!block->read(fileName, unit))
   {
      delete block;
      return false;
   }
   // The file's instructions: verify fuses sequences in memory, and fused
   // instructions are not for this walk.
   const std::vector<uint32_t> fileCode = block->code;
   if (!block->verify() || !jumpsOnlyForward(*block, fileCode, 0, static_cast<uint32_t>(fileCode.size()), 0))
   {
      delete block;
      return false;
   }
   // exec holds a reference while it runs, and the functions the unit
   // defines hold theirs until the sandbox clears them.
   const char* text = block->exec(0, block->name, nullptr, 0, nullptr, false, nullptr);
   if (result)
      *result = text ? text : "";
   return true;
}

bool budgetSpent()
{
   return sSpent;
}

void endRun()
{
   // Deleting objects calls their script callbacks: none may run now.
   stopScriptBodies();
   sSpent = true;
   Sim::shutdown();
   restoreNamespaces();
   restoreVariables();
   gEvalState.tracing = false;
   startObjects();
}
} // namespace ScriptSandbox
