#pragma once
// SimObject: the base of every engine object scripts can see. A registered
// object has a numeric id, an optional name, a console namespace for script
// methods, declared (typed) fields and free-form dynamic fields, and learns
// through notifications when objects it watches go away.
//
// Ownership: an object registered with the object system belongs to the
// group that holds it; otherwise it is deleted explicitly with deleteSelf.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/consoleObject.h"
#include "core/stringTable.h"

class ConsoleNamespace;
class DynamicFieldTable;
class SimGroup;
class SimIdDictionary;
class SimNameDictionary;

class SimObject : public ConsoleObject
{
   DECLARE_CONOBJECT(SimObject, ConsoleObject);

   enum ObjectFlags : uint32_t
   {
      FlagDeleted = 0x01,
      FlagRemoved = 0x02,
      FlagAdded = 0x08,
      FlagSelected = 0x10,
      FlagStaticFieldsOpen = 0x40,
      FlagDynamicFieldsOpen = 0x80,
   };

   enum NotifyKind : int32_t
   {
      NotifyWatching = 0, // held by the watcher; target = the watched object
      NotifyOnDelete = 1, // held by the watched object; target = the watcher
      NotifyPointer = 2,  // target = a pointer variable to clear
   };

   enum WriteFlags : uint32_t
   {
      WriteSelectedOnly = 1,
   };

   SimObject();
   ~SimObject() override;

   // ---- life cycle -------------------------------------------------------------
   /// Gives the object an id (unless it has one), enters it into the lookup
   /// tables and runs onAdd; false (object unregistered again, not freed)
   /// when onAdd refuses.
   bool registerSelf(const char* name = nullptr);
   /// Takes the object out of the object system without freeing it.
   void unregisterSelf();
   /// Unregisters and frees the object.
   void deleteSelf();
   /// id 0 takes the next free object id.
   void setObjectId(uint32_t id);
   /// The empty text removes the name.
   void assignName(const char* name);

   uint32_t getId() const { return objectId; }
   /// The name, or none.
   InternedString getName() const { return objectName; }
   SimGroup* getGroup() const { return ownerGroup; }
   ConsoleNamespace* getNamespace() const { return objectNamespace; }
   uint32_t getTypeMask() const { return typeMask; }

   uint32_t getFlags() const { return objectFlags; }
   bool isFlagSet(uint32_t flags) const { return (objectFlags & flags) != 0; }
   void setFlags(uint32_t flags) { objectFlags |= flags; }
   void clearFlags(uint32_t flags) { objectFlags &= ~flags; }
   /// Registered and onAdd ran.
   bool isProperlyAdded() const { return isFlagSet(FlagAdded); }
   /// In the id table (between registerSelf and unregistration).
   bool isRegistered() const { return registered; }
   bool isRemoved() const { return isFlagSet(FlagRemoved | FlagDeleted); }
   bool isDeleted() const { return isFlagSet(FlagDeleted); }
   bool isSelected() const { return isFlagSet(FlagSelected); }
   void setSelected(bool selected) { selected ? setFlags(FlagSelected) : clearFlags(FlagSelected); }
   /// Editors: the "locked" and "hidden" dynamic fields.
   bool isLocked();
   bool isHidden();

   // ---- hooks for subclasses -----------------------------------------------------
   /// Constructor arguments of a creation statement; plain objects take none.
   virtual bool acceptArguments(int argc, const char** argv);
   virtual bool onAdd();
   virtual void onRemove();
   virtual void onGroupJoin() {}
   virtual void onGroupLeave() {}
   virtual void onNameSet(const char*) {}
   virtual void onFieldModified(InternedString) {}
   virtual void beforeInspectApply() {}
   virtual void afterInspectApply() {}
   virtual void onWatchedDeleted(SimObject*) {}
   virtual void onEditorEnable() {}
   virtual void onEditorDisable() {}
   /// Member lookup by path ("name/name"); plain objects have no members.
   virtual SimObject* findChild(const char* path);
   /// Appends the object as a script creation statement.
   virtual void writeObject(std::string& out, uint32_t indent, uint32_t flags);

   // ---- notifications ----------------------------------------------------------------
   static void watchObject(SimObject* watcher, SimObject* watched);
   static void unwatchObject(SimObject* watcher, SimObject* watched);
   /// Drops every watch this object holds on others.
   void clearWatches();
   /// Tells watchers and pointer holders that this object is going.
   void notifyWatchers();
   void addPointerRef(SimObject** pointer);
   void removePointerRef(SimObject** pointer);

   // ---- fields -------------------------------------------------------------------------
   /// `arrayText` is the index text of obj.field[i], or none.
   const char* getFieldText(InternedString fieldName, const char* arrayText = nullptr);
   void setFieldText(InternedString fieldName, const char* arrayText, const char* value);
   /// getFieldText read as a number (toFloat); a dynamic field parses its
   /// value once, not at every read.
   double getFieldNumber(InternedString fieldName, const char* arrayText = nullptr);
   /// setFieldText of a value of `length` bytes with the number it reads
   /// as, both known to the caller.
   void setFieldText(InternedString fieldName, const char* arrayText, const char* value, uint32_t length,
                     double number);
   /// setFieldText of a number's "%g" text (a plain field, no index).
   void setFieldNumber(InternedString fieldName, double value);
   void copyFieldsFrom(SimObject* source);
   DynamicFieldTable* getDynamicFields() const { return dynamicFields.get(); }
   /// Tab completion over fields and methods (nullptr when nothing fits).
   const char* completeMember(const char* word, size_t baseLength, bool forward);

   // ---- persistence ----------------------------------------------------------------------
   /// Writes the object between the object-write markers of a script file,
   /// keeping the rest of the file. False when anything failed; the old file
   /// is then left as it was.
   bool save(const char* fileName, bool selectedOnly);
   /// Prints fields and methods to the console.
   void dump();

protected:
   /// Declared fields (step 3) and dynamic fields (step 4) of writeObject.
   void writeFields(std::string& out, uint32_t indent);
   /// Links the namespaces named by superClass, class and the object's own
   /// name under the class namespace and makes the last one the object's.
   void linkScriptNamespaces(InternedString superClass, InternedString className);

   uint32_t typeMask = 0;
   ConsoleNamespace* objectNamespace = nullptr;

private:
   /// The declared field of that name when declared fields are open.
   const FieldRecord* openDeclaredField(InternedString fieldName)
   {
      if (!isFlagSet(FlagStaticFieldsOpen))
         return nullptr;
      AbstractClassRep* rep = classRecord();
      return rep ? rep->findFieldRecord(fieldName) : nullptr;
   }
   /// Sets a declared field and returns none, or returns the dynamic table
   /// (created when needed) and the key to set in it; none when fields are
   /// closed. An absent value becomes "".
   DynamicFieldTable* setDeclaredOrFindTable(InternedString fieldName, const char* arrayText, const char*& value,
                                             InternedString& key);
   friend class SimGroup;
   friend class SimIdDictionary;
   friend class SimNameDictionary;

   struct NotifyRecord
   {
      int32_t kind;
      void* target;
   };

   /// The steps shared by unregisterSelf and deleteSelf: onRemove, then
   /// leaveObjectSystem.
   void removeFromSim();
   /// Drops watches, leaves the owner group, tells watchers and pointer
   /// holders, leaves the id and name tables and cancels queued events; the
   /// destructor runs it too, for objects freed without unregistration.
   void leaveObjectSystem();
   void removeNotify(int32_t kind, void* target);

   InternedString objectName = nullptr;
   SimObject* nextInIdBucket = nullptr;
   SimGroup* ownerGroup = nullptr;
   uint32_t objectFlags = FlagDynamicFieldsOpen;
   std::vector<NotifyRecord> notifyList;
   uint32_t objectId = 0;
   std::unique_ptr<DynamicFieldTable> dynamicFields;
   bool registered = false;
   bool unregistering = false;
   bool deleting = false;
};
