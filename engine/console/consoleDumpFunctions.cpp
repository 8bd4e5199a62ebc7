// Documentation dumps of the script interface: the global functions and the
// classes with their methods and fields, printed as C++-like declarations
// with documentation comments for an outside documentation tool.
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/consoleTypes.h"

namespace
{
// Each dump line goes out as one console print, with the text passed as an argument so percent
// signs in documentation print as they are.
void printLine(const std::string& line)
{
   Con::print("%s", line.c_str());
}

/// Group markers alternate between opening and closing a group, across all
/// namespaces and both dumps.
bool& groupOpen()
{
   // Starts closed, so the first group marker printed in the process opens a group; the toggle is
   // never reset between dumps.
   static bool open = false;
   return open;
}

// Gives the return type printed for an entry kind; an overload marker whose target was not found
// arrives as -1 and prints as "unknown_overload".
const char* typeWord(int kind)
{
   switch (kind)
   {
   case NamespaceEntry::ScriptFunction: return "Script";
   case NamespaceEntry::StringCallbackType: return "string";
   case NamespaceEntry::IntCallbackType: return "int";
   case NamespaceEntry::FloatCallbackType: return "float";
   case NamespaceEntry::VoidCallbackType: return "void";
   case NamespaceEntry::BoolCallbackType: return "bool";
   default: return "unknown_overload";
   }
}

/// Splits a usage text into an argument list and a comment: "(args) comment",
/// "obj.name(args) comment" and "name(args) comment" give up their argument
/// list; any other usage is all comment.
void splitUsage(std::string_view usage, std::string_view name, std::string_view& args, std::string_view& comment)
{
   // If no pattern matches, the caller gets an empty argument list and the whole usage as comment.
   args = {};
   comment = usage;
   size_t open = usage.find('(');
   size_t close = usage.find(')');
   if (!usage.empty() && usage[0] == '(')
   {
      // A usage that opens with "(" but never closes takes everything after the "(" as arguments,
      // e.g. "(a, b" gives args "a, b" and no comment.
      if (close == std::string_view::npos)
         close = usage.size();
      args = usage.substr(1, close - 1);
      comment = close < usage.size() ? usage.substr(close + 1) : std::string_view();
      return;
   }
   if (open == std::string_view::npos || close == std::string_view::npos || close < open)
      return;
   size_t dot = usage.find('.');
   size_t named = name.empty() ? std::string_view::npos : usage.find(name);
   // Example: usage "obj.setName(text) Renames" with name "setName" has a dot at 3 before the "("
   // at 11, so args are "text" and the comment is " Renames"; "Returns (x)" for a function "foo"
   // has neither before its "(" and stays all comment.
   if ((dot != std::string_view::npos && dot < open) || (named != std::string_view::npos && named < open))
   {
      args = usage.substr(open + 1, close - open - 1);
      comment = usage.substr(close + 1);
   }
}

void printEntry(ConsoleNamespace* ns, NamespaceEntry* entry)
{
   if (entry->kind == NamespaceEntry::GroupMarker)
   {
      // Whether a marker opens or closes depends only on the shared toggle, so markers pair up by
      // the order they are printed in, not by name.
      bool& open = groupOpen();
      if (!open)
      {
         printLine("");
         printLine(std::string("   /*! @name ") + (entry->cb.groupName ? entry->cb.groupName : ""));
         if (entry->usage && entry->usage[0])
         {
            printLine("   ");
            printLine(std::string("   ") + entry->usage);
         }
         printLine("   @{ */");
      }
      else
      {
         printLine("   /// @}");
         printLine("");
      }
      open = !open;
      return;
   }
   // Kinds below ScriptFunction cannot be called, so apart from overload markers they print
   // nothing.
   if (entry->kind < NamespaceEntry::ScriptFunction && entry->kind != NamespaceEntry::OverloadMarker)
      return;

   int kind = entry->kind;
   const char* name = entry->functionName;
   if (kind == NamespaceEntry::OverloadMarker)
   {
      // The marker documents another entry of its namespace: print it with
      // that entry's type.
      name = entry->cb.groupName ? entry->cb.groupName : "";
      kind = -1;
      // The target is searched for in this namespace's own list only; with no match the kind stays
      // -1.
      for (NamespaceEntry* e = ns->entries; e; e = e->next)
         if (std::strcmp(e->functionName, name) == 0)
         {
            kind = e->kind;
            break;
         }
   }
   std::string_view args, comment;
   splitUsage(entry->usage ? entry->usage : "", name, args, comment);
   // An empty comment, or one starting with ";", gets no documentation block.
   if (!comment.empty() && comment[0] != ';')
      printLine("   /*! " + std::string(comment) + " */");
   // Each printed entry becomes a virtual method with an empty body, taking its usage arguments as
   // parameters.
   printLine("   virtual " + std::string(typeWord(kind)) + " " + name + "(" + std::string(args) + ") {}");
}

void printNamespaceEntries(ConsoleNamespace* ns)
{
   // Entries print in list order, which is newest first because new entries are prepended.
   for (NamespaceEntry* e = ns->entries; e; e = e->next)
      printEntry(ns, e);
}

std::string classLine(ConsoleNamespace* ns)
{
   if (ns->parent && ns->parent->name)
      return std::string("class  ") + ns->name + " : public " + ns->parent->name + " {";
   return std::string("class  ") + ns->name + " {";
}

void printFields(const AbstractClassRep* rep)
{
   for (const FieldRecord& field : rep->fieldList)
   {
      // An empty doc string counts as none.
      const char* doc = field.docText && field.docText[0] ? field.docText : nullptr;
      if (field.typeId == FieldRecord::kGroupBegin)
      {
         printLine("");
         printLine(std::string("   /*! @name ") + (field.groupName ? field.groupName : ""));
         if (doc)
         {
            printLine("   ");
            printLine(std::string("   ") + doc);
         }
         printLine("   @{ */");
      }
      else if (field.typeId == FieldRecord::kGroupEnd)
      {
         printLine("   /// @}");
         printLine("");
      }
      else
      {
         // A retired field prints with the type word "deprecated" and a note in place of its
         // console type name.
         bool retired = field.typeId == FieldRecord::kRetired;
         printLine("   /*!");
         if (doc)
         {
            printLine(std::string("   ") + doc);
            printLine("   ");
         }
         if (retired)
            printLine("   @deprecated This member is deprecated, which means that its value is always undefined.");
         printLine("    */");
         printLine(std::string("   ") + (retired ? "deprecated" : Con::consoleTypeName(field.typeId)) + " " +
                   field.fieldName + ";");
      }
   }
}

/// Parents before children; namespaces of packages are left out.
std::vector<ConsoleNamespace*> classOrder()
{
   // One visited set shared by all start points makes each namespace appear once, even when
   // several children share it.
   std::unordered_set<ConsoleNamespace*> visited;
   std::vector<ConsoleNamespace*> order;
   for (ConsoleNamespace* ns = ConsoleNamespace::first(); ns; ns = ns->nextNamespace)
   {
      std::vector<ConsoleNamespace*> collected;
      // A package namespace is skipped, but the walk still climbs past it to its parent; the walk
      // stops at the first namespace already placed.
      for (ConsoleNamespace* walk = ns; walk && !visited.count(walk); walk = walk->parent)
      {
         if (walk->package)
            continue;
         visited.insert(walk);
         collected.push_back(walk);
      }
      // Reversed, so a chain collected child-first lands ancestor-first, after any ancestors
      // placed by earlier chains.
      order.insert(order.end(), collected.rbegin(), collected.rend());
   }
   return order;
}
} // namespace

// The global namespace's own entries are listed too: they are the functions
// scripts call most, and a dump without them documents nothing.
// dumpConsoleFunctions()
EngineFunction(dumpConsoleFunctions, void, 0, 0)
{
   printLine("namespace Global {");
   // While a package is active for the global namespace, the parent chain holds the entries it
   // displaced, so those print as well.
   for (ConsoleNamespace* ns = ConsoleNamespace::global(); ns; ns = ns->parent)
      printNamespaceEntries(ns);
   printLine("};");
   printLine("");
}

// dumpConsoleClasses()
EngineFunction(dumpConsoleClasses, void, 0, 0)
{
   // Bumping the cache stamp makes every namespace rebuild its lookup table on its next lookup.
   ConsoleNamespace::trashCache();
   for (ConsoleNamespace* ns : classOrder())
   {
      // The global namespace has no name; dumpConsoleFunctions prints it.
      if (!ns->name)
         continue;
      if (ns->entries || ns->classRecord)
      {
         printLine(classLine(ns));
         printLine("  public:");
         printNamespaceEntries(ns);
         if (ns->classRecord)
            printFields(ns->classRecord);
         printLine("};");
         printLine("");
      }
      else if (ns->parent && ns->parent->name)
      {
         printLine("/// Stub class");
         printLine("/// ");
         printLine("/// @note This is a stub class to ensure a proper class hierarchy. No ");
         printLine("///       information was available for this class.");
         printLine(classLine(ns));
         printLine("  public:");
         printLine("};");
         printLine("");
      }
   }
}
