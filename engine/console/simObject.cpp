/*
 * Implements a SimObject's time in the object system and its script-facing features. registerSelf
 * assigns the name and id, enters the id and name tables, then runs onAdd. unregisterSelf and
 * deleteSelf both go through removeFromSim, which runs onRemove and then leaveObjectSystem to drop
 * watches, group membership, table entries and queued events; the destructor repeats
 * leaveObjectSystem for objects freed directly. notifyList ties watchers, watched objects and raw
 * pointers that are nulled when the object leaves. Field access tries a declared class field first
 * and then the dynamic field table, and save splices the object's script text between marker lines
 * of a file.
 */
#include "console/simObject.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "console/consoleInternal.h"
#include "console/dynamicFieldTable.h"
#include "console/simDictionary.h"
#include "console/simEvents.h"
#include "console/simGroup.h"
#include "console/simManager.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/strConvert.h"
#include "platform/platformFile.h"
#include "console/completion.h"
#include "core/strUtil.h"

IMPLEMENT_CONOBJECT(SimObject);

namespace
{
// save keeps every line before the begin marker and after the end marker and replaces what lies
// between. A file without a begin marker gets the object appended at its end, and a begin marker
// without an end marker has every line after it replaced.
constexpr const char* kWriteBegin = "//--- OBJECT WRITE BEGIN ---";
constexpr const char* kWriteEnd = "//--- OBJECT WRITE END ---";

// Three spaces per level: indent 2 gives 6 spaces.
void appendIndent(std::string& out, uint32_t indent) { out.append(static_cast<size_t>(indent) * 3, ' '); }

/// Filename fields are saved relative to the file being written ("./...")
/// or to its mod ("~/..."), so that a saved object moves with its folder.
std::string relativeFilename(const std::string& value)
{
   std::string docRoot = Con::getVar("$DocRoot");
   if (!docRoot.empty() && value.size() >= docRoot.size() &&
       StrUtil::startsWithNoCase(value.c_str(), docRoot.c_str()))
      return std::string(1, '.').append(value, docRoot.size() - 1);
   std::string modRoot = Con::getVar("$ModRoot");
   if (!modRoot.empty() && value.size() >= modRoot.size() &&
       StrUtil::startsWithNoCase(value.c_str(), modRoot.c_str()))
      return std::string(1, '~').append(value, modRoot.size() - 1);
   return value;
}

char* fieldBase(SimObject* object, const FieldRecord& field)
{
   // Offsets are taken from the most derived class; registered classes use
   // single, non-virtual inheritance, so every base starts at the same address.
   return reinterpret_cast<char*>(object) + field.byteOffset;
}

// The helpers below keep the rare paths of field access out of line, so
// that the common one (a plain dynamic field) stays short.
[[gnu::noinline]] InternedString indexedName(InternedString fieldName, const char* arrayText, bool insert)
{
   // The key is the field name followed by the index text, so "pos" with "2" gives "pos2". Writes
   // intern the key; reads only look it up.
   std::string key = std::string(fieldName) + arrayText;
   if (insert)
      return intern(key);
   return StringTable::instance() ? StringTable::instance()->find(key) : nullptr;
}

// A non-value field, an index outside [0, elementCount), or an unindexed read of an array field
// all give "". For example, with 4 elements, index "7" gives "".
[[gnu::noinline]] const char* declaredFieldText(SimObject* object, const FieldRecord& field, const char* arrayText)
{
   if (!field.holdsValue())
      return "";
   int index = 0;
   if (arrayText)
   {
      index = StrConvert::toInt(arrayText);
      if (index < 0 || index >= field.elementCount)
         return "";
   }
   else if (field.elementCount != 1)
      return "";
   return Con::getTypeText(field.typeId, fieldBase(object, field), index, field.enumTable, field.flagMask);
}

// Unlike reading, an unindexed write to an array field sets element 0; an out-of-range index is
// ignored.
[[gnu::noinline]] void setDeclaredFieldText(SimObject* object, const FieldRecord& field, const char* arrayText,
                                            const char* value)
{
   if (!field.holdsValue())
      return;
   int index = arrayText ? StrConvert::toInt(arrayText) : 0;
   if (index >= 0 && index < field.elementCount)
   {
      const char* argv[1] = {value};
      Con::setTypeText(field.typeId, fieldBase(object, field), index, 1, argv, field.enumTable, field.flagMask);
   }
}

/// Links `child` under `parent` unless that would close a loop in the
/// namespace chain (a script naming a class's own ancestor as its class):
/// lookups through a looped chain would never end.
bool linkWithoutLoop(ConsoleNamespace* child, ConsoleNamespace* parent)
{
   // Walks up from the proposed parent. Meeting the child itself, or a namespace with the child's
   // non-null name, means the link would loop, so the child keeps its current parent.
   for (ConsoleNamespace* walk = parent; walk; walk = walk->parent)
      if (walk == child || (walk->name == child->name && walk->name))
      {
         Con::error("Error: cannot change namespace parent linkage for %s from %s to %s.",
                    child->name ? child->name : "",
                    child->parent && child->parent->name ? child->parent->name : "",
                    parent->name ? parent->name : "");
         return false;
      }
   return child->linkToParent(parent);
}

/// Restores $DocRoot and $ModRoot however a save ends.
struct SaveRoots
{
   // Makes relativeFilename work against the saved file's folder and mod for the length of the
   // save.
   SaveRoots(const std::string& docRoot, const std::string& modRoot)
   {
      Con::setVar("$DocRoot", docRoot.c_str());
      Con::setVar("$ModRoot", modRoot.c_str());
   }
   // Sets both to "", which turns off both rewrites in relativeFilename outside a save.
   ~SaveRoots()
   {
      Con::setVar("$DocRoot", "");
      Con::setVar("$ModRoot", "");
   }
};
} // namespace

// ---- life cycle -----------------------------------------------------------------------

SimObject::SimObject() = default;

SimObject::~SimObject()
{
   // An object freed without unregistration must still leave every table
   // and every holder of a pointer to it.
   leaveObjectSystem();
}

// Calling this on an already registered object only reports isProperlyAdded. The object is marked
// registered before onAdd, so onAdd can find it by id and name. If onAdd fails, the object is
// unregistered but not freed, and the caller still owns it.
bool SimObject::registerSelf(const char* name)
{
   if (registered)
      return isProperlyAdded();
   SimIdDictionary* ids = Sim::idDictionary();
   if (!ids)
   {
      Con::error("SimObject::registerSelf - the object system is not running.");
      return false;
   }
   if (name)
      assignName(name);
   // Clearing these flags lets a previously unregistered object register again; otherwise
   // unregisterSelf would return early on FlagRemoved.
   clearFlags(FlagDeleted | FlagRemoved);
   // An id of 0 draws the next one from the counter; an id set beforehand, such as the root's, is
   // kept.
   if (objectId == 0)
      objectId = Sim::nextObjectId();
   ids->insert(this);
   Sim::nameDictionary()->insert(this);
   registered = true;
   if (!onAdd())
   {
      unregisterSelf();
      return false;
   }
   return true;
}

void SimObject::unregisterSelf()
{
   // FlagRemoved is set before removal, so a second call made from onRemove's callbacks returns at
   // once.
   if (isFlagSet(FlagRemoved))
      return;
   setFlags(FlagRemoved);
   removeFromSim();
}

void SimObject::deleteSelf()
{
   if (deleting)
      return;
   if (isFlagSet(FlagRemoved))
   {
      // Already out of the object system, or on its way out. While its own
      // unregistration runs, or while its group is being deleted, whoever
      // started that frees it; otherwise nothing else will.
      setFlags(FlagDeleted);
      if (unregistering || (ownerGroup && static_cast<SimObject*>(ownerGroup)->deleting))
         return;
      delete this;
      return;
   }
   // deleting makes nested deleteSelf calls return, and it keeps SimGroup's destructor from
   // freeing this object a second time.
   deleting = true;
   setFlags(FlagDeleted | FlagRemoved);
   removeFromSim();
   delete this;
}

void SimObject::removeFromSim()
{
   // unregistering is true during onRemove and leaveObjectSystem, so a deleteSelf called from
   // inside them only sets FlagDeleted. onRemove runs while the object is still in the tables.
   unregistering = true;
   onRemove();
   leaveObjectSystem();
   unregistering = false;
}

void SimObject::leaveObjectSystem()
{
   // Order: first drop what this object watches, then leave the group (which runs onGroupLeave),
   // then tell watchers and null held pointers, then leave the tables and drop queued events. The
   // registered check makes a repeat call from the destructor skip the tables.
   clearWatches();
   if (ownerGroup)
      ownerGroup->removeMember(this);
   notifyWatchers();
   if (registered)
   {
      if (SimIdDictionary* ids = Sim::idDictionary())
         ids->remove(this);
      if (SimNameDictionary* names = Sim::nameDictionary())
         names->remove(this);
      registered = false;
   }
   Sim::cancelObjectEvents(this);
}

void SimObject::setObjectId(uint32_t id)
{
   SimIdDictionary* ids = Sim::idDictionary();
   // A registered object is re-keyed in the id table, and id 0 draws a fresh id. An unregistered
   // object stores the value as given, where 0 leaves the choice to registerSelf.
   if (registered && ids)
   {
      ids->remove(this);
      objectId = id ? id : Sim::nextObjectId();
      ids->insert(this);
   }
   else
      objectId = id;
}

void SimObject::assignName(const char* name)
{
   Con::print("Creating named object %s with id %d", name ? name : "", static_cast<int>(objectId));
   // Null or empty text removes the name.
   InternedString newName = name && name[0] ? intern(name) : nullptr;
   SimNameDictionary* names = registered ? Sim::nameDictionary() : nullptr;
   // The object leaves the group's table and the global table under its old name before the change
   // and rejoins them under the new one. Reinsertion puts it last among holders of that name, so
   // name lookups find it first. Before registration only the group table is updated.
   if (ownerGroup)
      ownerGroup->memberNameChanging(this, false);
   if (names)
      names->remove(this);
   objectName = newName;
   if (ownerGroup)
      ownerGroup->memberNameChanging(this, true);
   if (names)
      names->insert(this);
   onNameSet(objectName ? objectName : "");
}

bool SimObject::isLocked()
{
   // Read from the dynamic field "locked"; with no table or no such field the answer is false.
   const char* value = dynamicFields ? dynamicFields->get(intern("locked")) : nullptr;
   return value && StrConvert::toBool(value);
}

bool SimObject::isHidden()
{
   const char* value = dynamicFields ? dynamicFields->get(intern("hidden")) : nullptr;
   return value && StrConvert::toBool(value);
}

// ---- hooks -------------------------------------------------------------------------------

bool SimObject::acceptArguments(int argc, const char**) { return argc == 0; }

bool SimObject::onAdd()
{
   setFlags(FlagAdded);
   AbstractClassRep* rep = classRecord();
   // Starts the namespace chain at the class's own namespace; linkScriptNamespaces builds on top
   // of it.
   objectNamespace = rep ? rep->classNamespace : nullptr;
   return true;
}

void SimObject::onRemove() { clearFlags(FlagAdded); }

// A plain object has no children, so a path below it finds nothing.
SimObject* SimObject::findChild(const char*) { return nullptr; }

void SimObject::linkScriptNamespaces(InternedString superClass, InternedString className)
{
   // Example: starting from the class namespace, superClass "A", className "B" and name "C" give
   // the chain C, B, A, class. An empty name or a refused link skips that step, and the next name
   // links under the last one that succeeded.
   ConsoleNamespace* current = objectNamespace;
   auto link = [&current](InternedString name) {
      if (!name || !name[0] || !current)
         return;
      ConsoleNamespace* ns = ConsoleNamespace::find(name);
      if (linkWithoutLoop(ns, current))
         current = ns;
   };
   link(superClass);
   link(className);
   link(objectName);
   objectNamespace = current;
}

// ---- notifications ------------------------------------------------------------------------

void SimObject::watchObject(SimObject* watcher, SimObject* watched)
{
   // Adds one record on each side, so either object can later drop the other's record. There is no
   // duplicate check: watching twice adds two pairs, and each unwatch removes one pair.
   if (!watcher || !watched)
      return;
   watched->notifyList.push_back(NotifyRecord{NotifyOnDelete, watcher});
   watcher->notifyList.push_back(NotifyRecord{NotifyWatching, watched});
}

void SimObject::unwatchObject(SimObject* watcher, SimObject* watched)
{
   if (!watcher || !watched)
      return;
   watched->removeNotify(NotifyOnDelete, watcher);
   watcher->removeNotify(NotifyWatching, watched);
}

void SimObject::removeNotify(int32_t kind, void* target)
{
   // Searches from the end and removes only the newest matching record.
   for (size_t i = notifyList.size(); i-- > 0;)
      if (notifyList[i].kind == kind && notifyList[i].target == target)
      {
         notifyList.erase(notifyList.begin() + static_cast<std::ptrdiff_t>(i));
         return;
      }
}

void SimObject::clearWatches()
{
   for (size_t i = notifyList.size(); i-- > 0;)
   {
      // An object watching itself loses a record from its own list in the step below, which can
      // leave i past the end.
      if (i >= notifyList.size() || notifyList[i].kind != NotifyWatching)
         continue;
      SimObject* watched = static_cast<SimObject*>(notifyList[i].target);
      notifyList.erase(notifyList.begin() + static_cast<std::ptrdiff_t>(i));
      watched->removeNotify(NotifyOnDelete, this);
   }
}

void SimObject::notifyWatchers()
{
   // Each record is popped before it is acted on, newest first, and the loop runs until the list
   // is empty, so records added by onWatchedDeleted callbacks are handled too.
   while (!notifyList.empty())
   {
      NotifyRecord record = notifyList.back();
      notifyList.pop_back();
      switch (record.kind)
      {
      case NotifyOnDelete:
      {
         SimObject* watcher = static_cast<SimObject*>(record.target);
         watcher->removeNotify(NotifyWatching, this);
         watcher->onWatchedDeleted(this);
         break;
      }
      case NotifyPointer:
         *static_cast<SimObject**>(record.target) = nullptr;
         break;
      case NotifyWatching:
         static_cast<SimObject*>(record.target)->removeNotify(NotifyOnDelete, this);
         break;
      default:
         break;
      }
   }
}

// The holder's pointer is nulled when the object leaves, so removePointerRef must run before that
// pointer variable is destroyed or pointed elsewhere.
void SimObject::addPointerRef(SimObject** pointer) { notifyList.push_back(NotifyRecord{NotifyPointer, pointer}); }

void SimObject::removePointerRef(SimObject** pointer) { removeNotify(NotifyPointer, pointer); }

// ---- fields ----------------------------------------------------------------------------------

const char* SimObject::getFieldText(InternedString fieldName, const char* arrayText)
{
   if (!fieldName)
      return "";
   // Empty array text counts as no index. A declared field shadows a dynamic field of the same
   // name, and dynamic fields are read only while FlagDynamicFieldsOpen is set.
   const bool indexed = arrayText && arrayText[0];
   if (const FieldRecord* field = openDeclaredField(fieldName))
      return declaredFieldText(this, *field, indexed ? arrayText : nullptr);
   if (isFlagSet(FlagDynamicFieldsOpen) && dynamicFields)
   {
      InternedString key = indexed ? indexedName(fieldName, arrayText, false) : fieldName;
      const char* value = key ? dynamicFields->get(key) : nullptr;
      return value ? value : "";
   }
   return "";
}

double SimObject::getFieldNumber(InternedString fieldName, const char* arrayText)
{
   if (!fieldName)
      return 0.0;
   const bool indexed = arrayText && arrayText[0];
   // Declared fields are converted from their text; dynamic fields use the table's stored number.
   if (const FieldRecord* field = openDeclaredField(fieldName))
      return StrConvert::toFloat(declaredFieldText(this, *field, indexed ? arrayText : nullptr));
   if (isFlagSet(FlagDynamicFieldsOpen) && dynamicFields)
   {
      InternedString key = indexed ? indexedName(fieldName, arrayText, false) : fieldName;
      return key ? dynamicFields->getNumber(key) : 0.0;
   }
   return 0.0;
}

void SimObject::setFieldText(InternedString fieldName, const char* arrayText, const char* value)
{
   InternedString key;
   // Declared fields are written inside the helper, which returns a table only when a dynamic
   // field should be stored.
   if (DynamicFieldTable* table = setDeclaredOrFindTable(fieldName, arrayText, value, key))
      table->set(key, value);
}

void SimObject::setFieldText(InternedString fieldName, const char* arrayText, const char* value, uint32_t length,
                             double number)
{
   InternedString key;
   if (DynamicFieldTable* table = setDeclaredOrFindTable(fieldName, arrayText, value, key))
      table->set(key, value, length, number);
}

void SimObject::setFieldNumber(InternedString fieldName, double value)
{
   // Fast path: with dynamic fields open and no declared field of that name, the number goes
   // straight into the table. Otherwise it is formatted and written as text, which sets a declared
   // field or is dropped when dynamic fields are closed.
   if (fieldName && isFlagSet(FlagDynamicFieldsOpen) && !openDeclaredField(fieldName))
   {
      if (!dynamicFields)
         dynamicFields = std::make_unique<DynamicFieldTable>();
      dynamicFields->setNumber(fieldName, value);
      return;
   }
   char text[32];
   StrConvert::formatFloat(text, value);
   setFieldText(fieldName, nullptr, text);
}

DynamicFieldTable* SimObject::setDeclaredOrFindTable(InternedString fieldName, const char* arrayText,
                                                     const char*& value, InternedString& key)
{
   if (!fieldName)
      return nullptr;
   // Set through the reference, so callers store "" for a null value.
   if (!value)
      value = "";
   const bool indexed = arrayText && arrayText[0];
   if (const FieldRecord* field = openDeclaredField(fieldName))
   {
      setDeclaredFieldText(this, *field, indexed ? arrayText : nullptr, value);
      // Only writes to declared fields report onFieldModified.
      onFieldModified(fieldName);
      return nullptr;
   }
   if (!isFlagSet(FlagDynamicFieldsOpen))
      return nullptr;
   if (!dynamicFields)
      dynamicFields = std::make_unique<DynamicFieldTable>();
   key = indexed ? indexedName(fieldName, arrayText, true) : fieldName;
   return dynamicFields.get();
}

void SimObject::copyFieldsFrom(SimObject* source)
{
   if (!source || source == this)
      return;
   AbstractClassRep* rep = classRecord();
   // Declared fields are copied only between objects of the same class record, one element at a
   // time through a text round trip.
   if (rep && source->classRecord() == rep)
      for (const FieldRecord& field : rep->fieldList)
      {
         if (!field.holdsValue())
            continue;
         for (int i = 0; i < field.elementCount; ++i)
         {
            std::string text = Con::getTypeText(field.typeId, fieldBase(source, field), i, field.enumTable,
                                                field.flagMask);
            const char* argv[1] = {text.c_str()};
            Con::setTypeText(field.typeId, fieldBase(this, field), i, 1, argv, field.enumTable, field.flagMask);
         }
      }
   // The dynamic table is replaced by a copy of the source's, or cleared, even when the classes
   // differ, so this object's own dynamic fields are lost.
   if (source->dynamicFields)
      dynamicFields = std::make_unique<DynamicFieldTable>(*source->dynamicFields);
   else
      dynamicFields.reset();
}

const char* SimObject::completeMember(const char* word, size_t baseLength, bool forward)
{
   // Offers declared value fields, dynamic slot names, and namespace entries of kind
   // ScriptFunction or above; the chooser picks the answer.
   CompletionChooser chooser(word, baseLength, forward);
   if (AbstractClassRep* rep = classRecord())
      for (const FieldRecord& field : rep->fieldList)
         if (field.holdsValue())
            chooser.offer(field.fieldName);
   if (dynamicFields)
      dynamicFields->forEach([&chooser](const DynamicFieldTable::Entry& entry) { chooser.offer(entry.slotName); });
   if (objectNamespace)
      for (NamespaceEntry* entry : objectNamespace->entryList())
         if (entry->kind >= NamespaceEntry::ScriptFunction)
            chooser.offer(entry->functionName);
   return chooser.best();
}

// ---- persistence -------------------------------------------------------------------------------

void SimObject::writeFields(std::string& out, uint32_t indent)
{
   // Declared fields are written at indent and dynamic ones at indent + 1, and empty declared
   // values are skipped. At indent 1, a field "position" gives three spaces, then position =
   // "value";
   AbstractClassRep* rep = classRecord();
   if (rep)
      for (const FieldRecord& field : rep->fieldList)
      {
         if (!field.holdsValue())
            continue;
         for (int i = 0; i < field.elementCount; ++i)
         {
            std::string value =
               Con::getTypeText(field.typeId, fieldBase(this, field), i, field.enumTable, field.flagMask);
            if (value.empty())
               continue;
            if (field.typeId == TypeFilename)
               value = relativeFilename(value);
            appendIndent(out, indent);
            if (field.elementCount == 1)
               out += StrConvert::formatString("%s = \"", field.fieldName);
            else
               out += StrConvert::formatString("%s[%d] = \"", field.fieldName, i);
            out += expandEscape(value);
            out += "\";\r\n";
         }
      }
   if (dynamicFields)
      dynamicFields->forEach([&](const DynamicFieldTable::Entry& entry) {
         // A dynamic slot that has a declared field's name is skipped, so the declared value is
         // written only once.
         if (rep && rep->findFieldRecord(entry.slotName))
            return;
         appendIndent(out, indent + 1);
         out += entry.slotName;
         out += " = \"";
         out += expandEscape(entry.value);
         out += "\";\r\n";
      });
}

void SimObject::writeObject(std::string& out, uint32_t indent, uint32_t flags)
{
   // With WriteSelectedOnly set, unselected objects write nothing.
   if ((flags & WriteSelectedOnly) && !isSelected())
      return;
   appendIndent(out, indent);
   out += StrConvert::formatString("new %s(%s) {\r\n", getClassName(), objectName ? objectName : "");
   writeFields(out, indent + 1);
   appendIndent(out, indent);
   out += "};\r\n";
}

bool SimObject::save(const char* fileName, bool selectedOnly)
{
   char expanded[512];
   // Expansion failure or an empty result ends the save with false.
   if (!Con::expandScriptPath(expanded, sizeof(expanded), fileName) || !expanded[0])
      return false;
   ResourceManager* resources = ResourceManager::get();
   if (resources && !resources->isWritePathAllowed(expanded))
      return false;
   // The spelling on disk, so that the new file replaces the old one.
   std::string target = Platform::resolvePath(expanded);

   std::vector<std::string> oldLines;
   if (Platform::isFile(target))
   {
      FileStream in;
      if (!in.open(target, FileStream::ModeRead))
         return false; // never replace a file whose contents could not be kept
      std::string content(in.getStreamSize(), '\0');
      if (!content.empty() && !in.readBytes(static_cast<uint32_t>(content.size()), content.data()))
         return false;
      size_t start = 0;
      // Splits on '\n' and drops every '\r', and the output is rejoined with "\r\n". For example,
      // "a\r\nb\n" gives the lines "a" and "b".
      while (start < content.size())
      {
         size_t end = content.find('\n', start);
         std::string line = content.substr(start, end == std::string::npos ? std::string::npos : end - start);
         line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
         oldLines.push_back(line);
         start = end == std::string::npos ? content.size() : end + 1;
      }
   }

   size_t lastSlash = target.rfind('/');
   size_t firstSlash = target.find('/');
   // Example: for target "game/levels/m.cs", the doc root is "game/levels/" and the mod root is
   // "game/". A target without a slash gets empty roots, so no filename is rewritten.
   SaveRoots roots(lastSlash == std::string::npos ? std::string() : target.substr(0, lastSlash + 1),
                   firstSlash == std::string::npos ? std::string() : target.substr(0, firstSlash + 1));

   std::string text;
   size_t line = 0;
   // Copies lines up to the begin marker, writes the object between fresh markers, skips the old
   // lines through the end marker, and keeps the rest.
   for (; line < oldLines.size() && oldLines[line] != kWriteBegin; ++line)
      text += oldLines[line] + "\r\n";
   text += kWriteBegin;
   text += "\r\n";
   writeObject(text, 0, selectedOnly ? uint32_t(WriteSelectedOnly) : 0u);
   text += kWriteEnd;
   text += "\r\n";
   for (; line < oldLines.size(); ++line)
      if (oldLines[line] == kWriteEnd)
      {
         ++line;
         break;
      }
   for (; line < oldLines.size(); ++line)
      text += oldLines[line] + "\r\n";

   // Write beside the target and rename over it, so that a failed write
   // never leaves a truncated file.
   Platform::createPath(target);
   std::string temporary = target + ".tmp";
   FileStream out;
   bool written = out.open(temporary, FileStream::ModeWrite) &&
                  out.writeBytes(static_cast<uint32_t>(text.size()), text.data()) && out.flush();
   out.close();
   // On failure the temporary file is removed and the existing file is left untouched.
   if (!written || !Platform::renameFile(temporary, target))
   {
      Platform::removeFile(temporary);
      return false;
   }
   if (resources)
   {
      // Lets later reads through the resource manager find the new file.
      FileStream record;
      resources->openFileForWrite(record, target, FileStream::ModeAppend);
   }
   return true;
}

void SimObject::dump()
{
   AbstractClassRep* rep = classRecord();
   Con::print("Member Fields:");
   if (rep)
   {
      std::vector<const FieldRecord*> fields;
      for (const FieldRecord& field : rep->fieldList)
         if (field.holdsValue())
            fields.push_back(&field);
      // Fields are sorted by name ignoring case; the stable sort keeps equal names in their
      // declared order.
      std::stable_sort(fields.begin(), fields.end(), [](const FieldRecord* a, const FieldRecord* b) {
         return StrUtil::compareNoCase(a->fieldName, b->fieldName) < 0;
      });
      for (const FieldRecord* field : fields)
         for (int i = 0; i < field->elementCount; ++i)
         {
            std::string value =
               Con::getTypeText(field->typeId, fieldBase(this, *field), i, field->enumTable, field->flagMask);
            if (value.empty())
               continue;
            if (field->elementCount == 1)
               Con::print("  %s = \"%s\"", field->fieldName, expandEscape(value).c_str());
            else
               Con::print("  %s[%d] = \"%s\"", field->fieldName, i, expandEscape(value).c_str());
         }
   }

   Con::print("Tagged Fields:");
   if (dynamicFields)
   {
      std::vector<const DynamicFieldTable::Entry*> entries;
      dynamicFields->forEach([&](const DynamicFieldTable::Entry& entry) {
         // Only slots without a declared field of the same name are listed, as in writeFields.
         if (!rep || !rep->findFieldRecord(entry.slotName))
            entries.push_back(&entry);
      });
      std::stable_sort(entries.begin(), entries.end(),
                       [](const DynamicFieldTable::Entry* a, const DynamicFieldTable::Entry* b) {
                          return StrUtil::compareNoCase(a->slotName, b->slotName) < 0;
                       });
      for (const DynamicFieldTable::Entry* entry : entries)
         Con::print("  %s = \"%s\"", entry->slotName, expandEscape(entry->value).c_str());
   }

   Con::print("Methods:");
   if (objectNamespace)
      for (NamespaceEntry* entry : objectNamespace->entryList())
         Con::print("  %s() - %s", entry->functionName, entry->usage ? entry->usage : "");
}

// ---- console functions and methods --------------------------------------------------------------

// The id of the object a name, id or path finds, -1 when none.
EngineFunction(nameToID, int32_t, 1, 1)
{
   SimObject* object = args.object(0);
   return object ? static_cast<int32_t>(object->getId()) : -1;
}

// Whether a name, id or path finds an object ("" and "0" never do).
EngineFunction(isObject, bool, 1, 1)
{
   const char* name = args.text(0);
   if (!name[0] || std::strcmp(name, "0") == 0)
      return false;
   return args.object(0) != nullptr;
}

// save(fileName, [selectedOnly]): writes the object as script text.
EngineMethod(SimObject, save, bool, 1, 2) { return object->save(args.text(0), args.getBool(1)); }

// setName(name): the empty text removes the name.
EngineMethod(SimObject, setName, void, 1, 1) { object->assignName(args.text(0)); }

EngineMethod(SimObject, getName, const char*, 0, 0) { return object->getName() ? object->getName() : ""; }

EngineMethod(SimObject, getClassName, const char*, 0, 0) { return object->getClassName(); }

EngineMethod(SimObject, getId, int32_t, 0, 0) { return static_cast<int32_t>(object->getId()); }

// The id of the group holding the object, -1 when none.
EngineMethod(SimObject, getGroup, int32_t, 0, 0)
{
   SimGroup* group = object->getGroup();
   return group ? static_cast<int32_t>(group->getId()) : -1;
}

EngineMethod(SimObject, delete, void, 0, 0) { object->deleteSelf(); }

EngineMethod(SimObject, getType, int32_t, 0, 0) { return static_cast<int32_t>(object->getTypeMask()); }

// Prints the object's fields and methods.
EngineMethod(SimObject, dump, void, 0, 0) { object->dump(); }

// schedule(delayMs, method, args...): calls a method of the object later;
// returns the event id.
EngineMethod(SimObject, schedule, int32_t, 2, Con::kNoLimit)
{
   // The call made later: method name, the object as the caller named it,
   // then the remaining arguments.
   std::vector<const char*> call;
   // The event stores argv[0] as the method and argv[1] as the object text, and it is queued
   // against the object, so deleting the object cancels it. Delays under 1 ms are due at the
   // current time.
   call.push_back(args.text(1));
   call.push_back(args.objectText());
   for (const char* arg : args.from(2))
      call.push_back(arg);
   auto event = std::make_unique<SimConsoleEvent>(static_cast<int>(call.size()), call.data(), true);
   return static_cast<int32_t>(Sim::queueEvent(object, std::move(event), Sim::scheduleTime(args.getDouble(0))));
}
