/*
 * Declares the console's namespaces and their entries. A NamespaceEntry is either a script
 * function, found through its code block and offset, or a native command whose callback sits in a
 * union chosen by kind; negative kinds mark groups, overloads or an invalid entry. A
 * ConsoleNamespace is unique per (name, package), is chained to all others through nextNamespace,
 * may link to a parent, and holds its entries as a list. Package activation and trashCache change
 * what lookups see, and each namespace's cached lookup table carries a stamp checked against the
 * global one.
 */
#pragma once
// Namespaces, their entries (engine commands and script functions) and
// packages. Implemented in consoleInternal.cpp.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"

class AbstractClassRep;
class CodeBlock;
struct ScriptState;

class NamespaceEntry
{
public:
   // Negative kinds are markers or invalid and have no callback to run; positive kinds say which
   // union member holds the native callback.
   enum Kind
   {
      GroupMarker = -3,
      OverloadMarker = -2,
      InvalidFunction = -1,
      ScriptFunction = 0,
      StringCallbackType = 1,
      IntCallbackType = 2,
      FloatCallbackType = 3,
      VoidCallbackType = 4,
      BoolCallbackType = 5,
   };

   ConsoleNamespace* ns = nullptr;
   // Links the entries of one namespace into a list that starts at ConsoleNamespace::entries.
   NamespaceEntry* next = nullptr;
   InternedString functionName = nullptr;
   int kind = InvalidFunction;
   int minArgs = 0;
   int maxArgs = 0;
   const char* usage = "";
   InternedString packageName = nullptr;
   CodeBlock* codeBlock = nullptr;
   uint32_t functionOffset = 0;
   // Only the member that matches kind may be read; the others share its storage.
   union
   {
      StringCallback stringCallbackFunc;
      IntCallback intCallbackFunc;
      FloatCallback floatCallbackFunc;
      VoidCallback voidCallbackFunc;
      BoolCallback boolCallbackFunc;
      const char* groupName;
   } cb{};

   const char* execute(int argc, const char** argv, ScriptState* state);
   void clear();
};

// A namespace has one (name, package) pair; the same name in another package is a separate object.
class ConsoleNamespace
{
public:
   InternedString name = nullptr;
   InternedString package = nullptr;
   ConsoleNamespace* parent = nullptr;
   // Chains every namespace into one list, newest first, which first() starts.
   ConsoleNamespace* nextNamespace = nullptr;
   AbstractClassRep* classRecord = nullptr;
   int parentLinkCount = 0;
   NamespaceEntry* entries = nullptr;
   std::string lastGroupUsage;

   /// The namespace of exactly this (name, package), created when absent.
   static ConsoleNamespace* find(InternedString name, InternedString package = nullptr);
   static ConsoleNamespace* global();
   /// All namespaces, newest first.
   static ConsoleNamespace* first();

   bool linkToParent(ConsoleNamespace* parent);
   NamespaceEntry* createLocalEntry(InternedString name);
   void addScriptFunction(InternedString name, CodeBlock* block, uint32_t functionOffset);
   void addCommand(InternedString name, StringCallback cb, const char* usage, int minArgs, int maxArgs);
   void addCommand(InternedString name, IntCallback cb, const char* usage, int minArgs, int maxArgs);
   void addCommand(InternedString name, FloatCallback cb, const char* usage, int minArgs, int maxArgs);
   void addCommand(InternedString name, VoidCallback cb, const char* usage, int minArgs, int maxArgs);
   void addCommand(InternedString name, BoolCallback cb, const char* usage, int minArgs, int maxArgs);
   void addGroupMarker(const char* name, const char* usage);
   void addOverloadMarker(const char* name, const char* usage);

   NamespaceEntry* lookup(InternedString name);
   NamespaceEntry* lookupRecursive(InternedString name);
   const char* completeName(const char* prefix, size_t prefixLength, bool forward);
   /// Every visible entry sorted by name, case-insensitively.
   std::vector<NamespaceEntry*> entryList();

   // Packages.
   static void activatePackage(InternedString name);
   static void deactivatePackage(InternedString name);
   static bool isPackage(InternedString name);
   static void suspendPackages();
   static void resumePackages();
   static const std::vector<InternedString>& activePackages();

   /// Bumps the global cache stamp: every lookup cache becomes stale.
   static void trashCache();
   /// Releases script code held by every entry (console shutdown).
   static void shutdown();

private:
   void buildLookupTable();
   NamespaceEntry* addEntry(InternedString name);
   static void unlinkPackages(size_t downTo);

   // Built by buildLookupTable; mLookupStamp records which global stamp it was built against, and
   // a bump from trashCache makes it stale.
   std::shared_ptr<std::vector<NamespaceEntry*>> mLookupTable;
   int mLookupStamp = -1;
};
