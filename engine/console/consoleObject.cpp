/*
 * Keeps the registry of console classes and builds each class's field list. Every AbstractClassRep
 * links itself at the head of a global list while static objects are built. initializeClasses runs
 * once: it interns class names and binds namespaces, then, class by class, clears a shared build
 * vector, calls initClass so the declare functions append to it, copies the result into fieldList
 * and hashes it for lookup. Last it sorts each network group and type by class name to give stable
 * network ids and the bits needed to send them. The declare functions only make sense inside that
 * initClass call.
 */
#include "console/consoleObject.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console/consoleInternal.h"

namespace
{
// Constant-initialised: class records are constructed during static
// initialisation, in an order no translation unit controls.
AbstractClassRep* gClassList = nullptr;
bool gInitialized = false;

// For each network group and class type, the classes sorted by name; a class's index there is its
// network class id in that group.
struct NetClassTables
{
   std::vector<AbstractClassRep*> table[AbstractClassRep::kNetClassGroups][AbstractClassRep::kNetClassTypes];
   int32_t bitSize[AbstractClassRep::kNetClassGroups][AbstractClassRep::kNetClassTypes] = {};
};

NetClassTables& netTables()
{
   static NetClassTables tables;
   return tables;
}

bool validNetSlot(int group, int type)
{
   return group >= 0 && group < AbstractClassRep::kNetClassGroups && type >= 0 &&
          type < AbstractClassRep::kNetClassTypes;
}

// A null text stays null instead of being interned.
InternedString internedOrNone(const char* text) { return text ? intern(text) : nullptr; }

/// "Group name" -> "Group_name" + suffix: marker names must be single identifiers.
InternedString groupMarkerName(const char* groupName, const char* suffix)
{
   // A null group name yields just the suffix, such as "_begingroup".
   std::string name(groupName ? groupName : "");
   std::replace(name.begin(), name.end(), ' ', '_');
   name += suffix;
   return intern(name);
}
} // namespace

// ---- ConsoleObject ------------------------------------------------------------------

const char* ConsoleObject::getClassName() const
{
   AbstractClassRep* rep = classRecord();
   return rep && rep->className ? rep->className : "";
}

void ConsoleObject::declareField(const char* name, int typeId, size_t byteOffset, int elementCount,
                                 const EnumTable* enumTable, const char* docText)
{
   FieldRecord field;
   field.fieldName = intern(name);
   field.docText = internedOrNone(docText);
   field.typeId = typeId;
   // Offsets are narrowed to 32 bits when stored.
   field.byteOffset = static_cast<uint32_t>(byteOffset);
   field.elementCount = elementCount;
   field.enumTable = enumTable;
   AbstractClassRep::fieldsUnderConstruction().push_back(field);
}

void ConsoleObject::declareField(const char* name, int typeId, size_t byteOffset, const char* docText)
{
   declareField(name, typeId, byteOffset, 1, nullptr, docText);
}

void ConsoleObject::declareFlagField(const char* name, size_t byteOffset, uint32_t flagMask, const char* docText)
{
   declareField(name, TypeFlag, byteOffset, 1, nullptr, docText);
   // back() is the record declareField has just pushed.
   AbstractClassRep::fieldsUnderConstruction().back().flagMask = flagMask;
}

void ConsoleObject::beginFieldGroup(const char* groupName, const char* docText)
{
   FieldRecord field;
   field.fieldName = groupMarkerName(groupName, "_begingroup");
   field.groupName = internedOrNone(groupName);
   field.docText = internedOrNone(docText);
   field.typeId = FieldRecord::kGroupBegin;
   AbstractClassRep::fieldsUnderConstruction().push_back(field);
}

void ConsoleObject::endFieldGroup(const char* groupName)
{
   FieldRecord field;
   field.fieldName = groupMarkerName(groupName, "_endgroup");
   field.groupName = internedOrNone(groupName);
   field.typeId = FieldRecord::kGroupEnd;
   AbstractClassRep::fieldsUnderConstruction().push_back(field);
}

void ConsoleObject::declareRetiredField(const char* name)
{
   FieldRecord field;
   field.fieldName = intern(name);
   field.typeId = FieldRecord::kRetired;
   AbstractClassRep::fieldsUnderConstruction().push_back(field);
}

// ---- AbstractClassRep ----------------------------------------------------------------

AbstractClassRep::AbstractClassRep(const char* name, int32_t groupMask, int32_t classType, int32_t eventDirection)
   : netGroupMask(groupMask), netClassType(classType), netEventDirection(eventDirection), className(name),
     nextClass(gClassList)
{
   // An id of -1 means the class has no id in that group until initializeClasses assigns one.
   for (int32_t& id : netClassIds)
      id = -1;
   // Pushing at the head leaves the list newest first.
   gClassList = this;
}

std::vector<FieldRecord>& AbstractClassRep::fieldsUnderConstruction()
{
   static std::vector<FieldRecord> fields;
   return fields;
}

void AbstractClassRep::linkNamespaceTo(AbstractClassRep* parent)
{
   if (classNamespace && parent && parent->classNamespace)
      classNamespace->linkToParent(parent->classNamespace);
}

void AbstractClassRep::rebuildFieldLookup() const
{
   // Remembering the list's data pointer and size lets findFieldRecordSlow notice when fieldList
   // was replaced or resized; the slots point into it.
   mLookupListData = fieldList.data();
   mLookupListSize = fieldList.size();
   // The slot count is the smallest power of two, at least 8, that is not below twice the field
   // count: 10 fields need 20, giving 32 slots, bits 5, shift 59, mask 31. At most half full, the
   // table always keeps an empty slot, so probing ends.
   uint32_t bits = 3;
   while ((size_t(1) << bits) < fieldList.size() * 2)
      ++bits;
   mFieldSlots.assign(size_t(1) << bits, FieldSlot{});
   mFieldSlotShift = 64 - bits;
   mFieldSlotMask = mFieldSlots.size() - 1;
   for (const FieldRecord& field : fieldList)
   {
      if (!field.fieldName)
         continue; // found only by the scan in findFieldRecordSlow
      size_t slot = fieldSlotOf(field.fieldName);
      // Linear probing: a taken slot with another name moves on to the next one, wrapping through
      // the mask.
      while (mFieldSlots[slot].fieldName && mFieldSlots[slot].fieldName != field.fieldName)
         slot = (slot + 1) & mFieldSlotMask;
      // A repeated name keeps its first field.
      if (!mFieldSlots[slot].fieldName)
         mFieldSlots[slot] = FieldSlot{field.fieldName, &field};
   }
}

void AbstractClassRep::fieldListChanged() const { rebuildFieldLookup(); }

const FieldRecord* AbstractClassRep::findFieldRecordSlow(InternedString fieldName) const
{
   // Unnamed fields are left out of the hash table, so a null name is served by a linear scan that
   // returns the first unnamed field.
   if (!fieldName)
   {
      for (const FieldRecord& field : fieldList)
         if (!field.fieldName)
            return &field;
      return nullptr;
   }
   // A stale table is rebuilt before the hashed lookup uses its pointers.
   if (fieldList.data() != mLookupListData || fieldList.size() != mLookupListSize)
      rebuildFieldLookup();
   return findFieldRecord(fieldName);
}

bool AbstractClassRep::isDerivedFrom(const AbstractClassRep* other) const
{
   // The walk starts at this class, so a class counts as derived from itself.
   for (const AbstractClassRep* walk = this; walk; walk = walk->parentClass())
      if (walk == other)
         return true;
   return false;
}

AbstractClassRep* AbstractClassRep::firstClass() { return gClassList; }

AbstractClassRep* AbstractClassRep::findClassRep(const char* name)
{
   if (!name)
      return nullptr;
   // Linear search from the newest class, so with duplicate names the last registered wins.
   for (AbstractClassRep* walk = gClassList; walk; walk = walk->nextClass)
      if (std::strcmp(walk->className, name) == 0)
         return walk;
   return nullptr;
}

ConsoleObject* AbstractClassRep::createObjectByName(const char* name)
{
   AbstractClassRep* rep = findClassRep(name);
   return rep ? rep->createInstance() : nullptr;
}

ConsoleObject* AbstractClassRep::createObjectById(int group, int type, int classId)
{
   if (!validNetSlot(group, type))
      return nullptr;
   const std::vector<AbstractClassRep*>& table = netTables().table[group][type];
   // An id out of range, or an empty slot, gives null instead of an object.
   if (classId < 0 || static_cast<size_t>(classId) >= table.size() || !table[classId])
      return nullptr;
   return table[classId]->createInstance();
}

int32_t AbstractClassRep::netClassCount(int group, int type)
{
   return validNetSlot(group, type) ? static_cast<int32_t>(netTables().table[group][type].size()) : 0;
}

int32_t AbstractClassRep::netClassBitSize(int group, int type)
{
   return validNetSlot(group, type) ? netTables().bitSize[group][type] : 0;
}

bool AbstractClassRep::isInitialized() { return gInitialized; }

void AbstractClassRep::initializeClasses()
{
   // Later calls do nothing, so ids and field lists are built once.
   if (gInitialized)
      return;

   // All namespaces are bound before any initClass runs, so linkNamespaceTo, which does nothing
   // while either namespace is missing, finds both whatever their order in the list.
   for (AbstractClassRep* walk = gClassList; walk; walk = walk->nextClass)
   {
      walk->className = intern(walk->className);
      walk->classNamespace = ConsoleNamespace::find(walk->className);
      walk->classNamespace->classRecord = walk;
   }

   std::vector<FieldRecord>& building = fieldsUnderConstruction();
   for (AbstractClassRep* walk = gClassList; walk; walk = walk->nextClass)
   {
      // Cleared for each class, so a class gets only what its own initClass declares.
      building.clear();
      walk->initClass();
      walk->fieldList = building;
      walk->rebuildFieldLookup();
   }
   // Left empty so declarations made after initialisation do not carry over.
   building.clear();

   // Ids depend only on the set of class names, so two builds with the same
   // network classes agree on them.
   NetClassTables& tables = netTables();
   for (int group = 0; group < kNetClassGroups; ++group)
      for (int type = 0; type < kNetClassTypes; ++type)
      {
         std::vector<AbstractClassRep*>& table = tables.table[group][type];
         table.clear();
         // A class joins the table of every group whose bit is set in its mask, but only for its
         // own type.
         for (AbstractClassRep* walk = gClassList; walk; walk = walk->nextClass)
            if (walk->netClassType == type && (walk->netGroupMask & (1 << group)))
               table.push_back(walk);
         // Every class in one table shares a type, so order comes down to strcmp on the names.
         std::sort(table.begin(), table.end(), [](const AbstractClassRep* a, const AbstractClassRep* b) {
            if (a->netClassType != b->netClassType)
               return a->netClassType < b->netClassType;
            return std::strcmp(a->className, b->className) < 0;
         });
         for (size_t i = 0; i < table.size(); ++i)
            table[i]->netClassIds[group] = static_cast<int32_t>(i);
         // Bits needed so that every id plus one more value fits: 5 classes need 6 values, so 3
         // bits; 8 classes need 9, so 4 bits; an empty table needs 0.
         int32_t bits = 0;
         while ((size_t(1) << bits) < table.size() + 1)
            ++bits;
         tables.bitSize[group][type] = bits;
      }

   gInitialized = true;
}
