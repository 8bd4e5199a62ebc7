#pragma once
#include <cstddef>
#include <cstdint>

#include "core/stringTable.h"

class ConsoleNamespace;
class ConsoleObject;
class SimObject;

/// What the console and the interpreter need from the object system: the one
/// seam between them. The object system installs one implementation at
/// start-up (CodeBlock::setObjectHooks); until then object creation, member
/// calls, field access, "obj.field" variable paths and member completion fail
/// with the console messages given for missing objects and classes.
class ScriptObjectHooks
{
public:
   virtual ~ScriptObjectHooks() = default;

   // Identity and lookup.
   /// Object by name, id text or path; none when absent.
   virtual SimObject* lookupObject(const char* name) = 0;
   virtual SimObject* lookupObjectById(uint32_t id) = 0;
   virtual uint32_t getId(SimObject* object) = 0;
   /// The object's name, or none.
   virtual const char* getName(SimObject* object) = 0;
   virtual const char* getClassName(SimObject* object) = 0;
   /// The namespace method calls on this object search, or none.
   virtual ConsoleNamespace* getNamespace(SimObject* object) = 0;
   /// Tab completion over the object's fields and methods; none when nothing
   /// matches.
   virtual const char* completeMember(SimObject* object, const char* prefix, size_t prefixLength, bool forward) = 0;

   // Fields. `index` is the array index text, "" for a plain field.
   virtual const char* getFieldText(SimObject* object, InternedString field, const char* index) = 0;
   virtual void setFieldText(SimObject* object, InternedString field, const char* index, const char* value) = 0;
   /// getFieldText read as a number, without parsing a value read before.
   virtual double getFieldNumber(SimObject* object, InternedString field, const char* index) = 0;
   /// setFieldText of a value of `length` bytes with the number it reads as.
   virtual void setFieldText(SimObject* object, InternedString field, const char* index, const char* value,
                             uint32_t length, double number) = 0;
   /// setFieldText of a number's "%g" text, without an index.
   virtual void setFieldNumber(SimObject* object, InternedString field, double value) = 0;

   // Creation statements.
   /// A new instance of a registered class, or none when the class is unknown.
   virtual ConsoleObject* createObjectByName(const char* className) = 0;
   /// The instance as a SimObject, or none when it is not one.
   virtual SimObject* asSimObject(ConsoleObject* object) = 0;
   virtual bool isDataBlock(ConsoleObject* object) = 0;
   /// Deletes an instance that is not a usable object.
   virtual void deleteInstance(ConsoleObject* object) = 0;
   /// Deletes an object that was never registered.
   virtual void deleteUnregistered(SimObject* object) = 0;
   /// The object of that name in the data block group, or none.
   virtual SimObject* findDataBlock(const char* name) = 0;
   virtual void assignDataBlockId(SimObject* object) = 0;
   virtual void copyFieldsFrom(SimObject* object, SimObject* parent) = 0;
   virtual void assignName(SimObject* object, const char* name) = 0;
   virtual bool acceptArguments(SimObject* object, int argc, const char** argv) = 0;
   /// Sets FlagStaticFieldsOpen and FlagDynamicFieldsOpen.
   virtual void openFields(SimObject* object) = 0;
   virtual bool isRegistered(SimObject* object) = 0;
   virtual bool registerSelf(SimObject* object) = 0;
   /// Data blocks only; errorText has room for 256 bytes.
   virtual bool preload(SimObject* dataBlock, bool server, char* errorText) = 0;
   virtual void deleteSelf(SimObject* object) = 0;

   // Placement of new objects.
   /// The group owning the object, or none.
   virtual SimObject* getGroup(SimObject* object) = 0;
   virtual SimObject* rootGroup() = 0;
   virtual bool isSimGroup(SimObject* object) = 0;
   /// True for sets, including groups.
   virtual bool isSimSet(SimObject* object) = 0;
   virtual void addMember(SimObject* set, SimObject* object) = 0;
};
