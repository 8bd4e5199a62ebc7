// The object system as the console and the interpreter see it: object
// lookup, fields, creation statements and tab completion; and the
// interpreter's object statements (new / datablock), which go through it.
#include <algorithm>
#include <cstring>
#include <string>

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleObject.h"
#include "console/simDataBlock.h"
#include "console/simDataBlockGroup.h"
#include "console/simDictionary.h"
#include "console/simGroup.h"
#include "console/simManager.h"
#include "console/stringStack.h"
#include "core/strUtil.h"

namespace
{
// Adapter that lets the interpreter reach the object system: each override forwards to a SimObject
// method, to Sim or to a class record, using dynamic_cast where the interpreter's object may be of
// a narrower kind.
class SimScriptHooks final : public ScriptObjectHooks
{
public:
   // A name made only of decimal digits is read as an id: "1234" looks up id 1234. "12ab" stops at
   // 'a', so the whole text goes to Sim::lookupObject as a name or path.
   SimObject* lookupObject(const char* name) override
   {
      // An object's id text (the common case in scripts) needs no search
      // for a path or a name.
      if (name && name[0] >= '0' && name[0] <= '9')
      {
         uint32_t id = 0;
         const char* p = name;
         for (; *p >= '0' && *p <= '9'; ++p)
            id = id * 10u + static_cast<uint32_t>(*p - '0');
         // Only text that ended at the terminator counts as an id; before Sim is initialized an id
         // finds nothing instead of reaching the id table.
         if (*p == 0)
            return Sim::isInitialized() ? Sim::findObjectById(id) : nullptr;
      }
      return Sim::lookupObject(name);
   }
   SimObject* lookupObjectById(uint32_t id) override { return Sim::findObjectById(id); }
   uint32_t getId(SimObject* object) override { return object->getId(); }
   const char* getName(SimObject* object) override { return object->getName(); }
   const char* getClassName(SimObject* object) override { return object->getClassName(); }
   ConsoleNamespace* getNamespace(SimObject* object) override { return object->getNamespace(); }
   const char* completeMember(SimObject* object, const char* prefix, size_t prefixLength, bool forward) override
   {
      return object->completeMember(prefix, prefixLength, forward);
   }

   const char* getFieldText(SimObject* object, InternedString field, const char* index) override
   {
      return object->getFieldText(field, index);
   }
   void setFieldText(SimObject* object, InternedString field, const char* index, const char* value) override
   {
      object->setFieldText(field, index, value);
   }
   double getFieldNumber(SimObject* object, InternedString field, const char* index) override
   {
      return object->getFieldNumber(field, index);
   }
   // The caller already knows the value's length and numeric reading, so the object can store both
   // without measuring or parsing the text again.
   void setFieldText(SimObject* object, InternedString field, const char* index, const char* value,
                     uint32_t length, double number) override
   {
      object->setFieldText(field, index, value, length, number);
   }
   void setFieldNumber(SimObject* object, InternedString field, double value) override
   {
      object->setFieldNumber(field, value);
   }

   ConsoleObject* createObjectByName(const char* className) override
   {
      return AbstractClassRep::createObjectByName(className);
   }
   // Null for a class that is a ConsoleObject but not a SimObject; beginObject rejects such
   // instances.
   SimObject* asSimObject(ConsoleObject* object) override { return dynamic_cast<SimObject*>(object); }
   bool isDataBlock(ConsoleObject* object) override { return dynamic_cast<SimDataBlock*>(object) != nullptr; }
   void deleteInstance(ConsoleObject* object) override { delete object; }
   // For objects never registered, or whose registerSelf failed (it unregisters them without
   // freeing), so a plain delete is the only cleanup.
   void deleteUnregistered(SimObject* object) override { delete object; }
   // Uses find rather than insert on the string table, so a name never interned cannot match any
   // member. An empty name, or a missing group or table, finds nothing.
   SimObject* findDataBlock(const char* name) override
   {
      SimDataBlockGroup* group = Sim::getDataBlockGroup();
      if (!group || !name || !name[0] || !StringTable::instance())
         return nullptr;
      InternedString interned = StringTable::instance()->find(name);
      return interned ? group->findMemberByName(interned) : nullptr;
   }
   // Only data blocks take a data block id; any other object is left unchanged.
   void assignDataBlockId(SimObject* object) override
   {
      if (auto* block = dynamic_cast<SimDataBlock*>(object))
         block->assignDataBlockId();
   }
   void copyFieldsFrom(SimObject* object, SimObject* parent) override { object->copyFieldsFrom(parent); }
   void assignName(SimObject* object, const char* name) override { object->assignName(name); }
   bool acceptArguments(SimObject* object, int argc, const char** argv) override
   {
      return object->acceptArguments(argc, argv);
   }
   // Opens both declared and dynamic fields, so assignments in the statement body reach either
   // kind. beginObject calls it only for non-datablocks.
   void openFields(SimObject* object) override
   {
      object->setFlags(SimObject::FlagStaticFieldsOpen | SimObject::FlagDynamicFieldsOpen);
   }
   bool isRegistered(SimObject* object) override { return object->isRegistered(); }
   bool registerSelf(SimObject* object) override { return object->registerSelf(); }
   // An object that is not a data block counts as preloaded. The error is cut to 255 bytes plus a
   // terminator, so errorText must hold 256: a 300-byte message keeps its first 255.
   bool preload(SimObject* dataBlock, bool server, char* errorText) override
   {
      auto* block = dynamic_cast<SimDataBlock*>(dataBlock);
      if (!block)
         return true;
      std::string error;
      bool loaded = block->preload(server, error);
      size_t length = std::min<size_t>(error.size(), 255);
      std::memcpy(errorText, error.data(), length);
      errorText[length] = 0;
      return loaded;
   }
   void deleteSelf(SimObject* object) override { object->deleteSelf(); }

   SimObject* getGroup(SimObject* object) override { return object->getGroup(); }
   SimObject* rootGroup() override { return Sim::getRootGroup(); }
   bool isSimGroup(SimObject* object) override { return dynamic_cast<SimGroup*>(object) != nullptr; }
   bool isSimSet(SimObject* object) override { return dynamic_cast<SimSet*>(object) != nullptr; }
   // A target that is not a SimSet is ignored.
   void addMember(SimObject* set, SimObject* object) override
   {
      if (auto* container = dynamic_cast<SimSet*>(set))
         container->addMember(object);
   }
};

SimScriptHooks gScriptHooks;
} // namespace

namespace Sim
{
void installObjectHooks()
{
   CodeBlock::setObjectHooks(&gScriptHooks);
}

void removeObjectHooks()
{
   // With no hooks, beginObject fails every statement and registerObject returns false.
   CodeBlock::setObjectHooks(nullptr);
}
} // namespace Sim

// ---- object statements ------------------------------------------------------

CodeBlock::NewObject CodeBlock::beginObject(uint32_t ip, InternedString parentName, bool isDataBlock)
{
   // Every failure path returns this; success returns false in the second member.
   const NewObject failed{nullptr, true};
   uint32_t argc;
   const char** argv;
   // argv[1] is the class, argv[2] the name, argv[3] on the constructor arguments; argc 5 gives 2
   // extra arguments.
   gStringStack.takeArguments("", &argc, &argv);
   const char* className = argc > 1 ? argv[1] : "";
   const char* objectName = argc > 2 ? argv[2] : "";
   ScriptObjectHooks* hooks = CodeBlock::getObjectHooks();

   // Re-declaring a data block of the same class (ignoring case) returns the existing object, so
   // the body's fields are applied to it again.
   if (isDataBlock && hooks)
   {
      if (SimObject* existing = hooks->findDataBlock(objectName))
      {
         if (!StrUtil::equalsNoCase(hooks->getClassName(existing), className))
         {
            Con::error("Cannot re-declare data block %s with a different class.", objectName);
            return failed;
         }
         return NewObject{existing, false};
      }
   }

   // A null hooks leaves instance null and fails here, so hooks is non-null in the rest of the
   // function.
   ConsoleObject* instance = hooks ? hooks->createObjectByName(className) : nullptr;
   if (!instance)
   {
      Con::warn("%s: Unable to instantiate non-conobject class %s.", getFileLine(ip), className);
      return failed;
   }
   // The instance is not a SimObject yet as far as this code knows, so it is freed through
   // deleteInstance.
   if (isDataBlock && !hooks->isDataBlock(instance))
   {
      Con::warn("%s: Unable to instantiate non-datablock class %s.", getFileLine(ip), className);
      hooks->deleteInstance(instance);
      return failed;
   }
   SimObject* object = hooks->asSimObject(instance);
   if (!object)
   {
      Con::warn("%s: Unable to instantiate non-SimObject class %s.", getFileLine(ip), className);
      hooks->deleteInstance(instance);
      return failed;
   }
   if (isDataBlock)
      hooks->assignDataBlockId(object);
   // A missing parent only warns; the object is still made, without inherited fields.
   if (parentName && parentName[0])
   {
      if (SimObject* parent = hooks->lookupObject(parentName))
         hooks->copyFieldsFrom(object, parent);
      else
         Con::warn("%s: Unable to find parent object %s for %s.", getFileLine(ip), parentName, className);
   }
   if (objectName[0])
      hooks->assignName(object, objectName);
   // With argc 3 or less, extra is 0 and acceptArguments gets no arguments.
   int extra = argc > 3 ? static_cast<int>(argc) - 3 : 0;
   // Refused arguments free the object, which is not registered yet.
   if (!hooks->acceptArguments(object, extra, argv + 3))
   {
      hooks->deleteUnregistered(object);
      return failed;
   }
   if (!isDataBlock)
      hooks->openFields(object);
   // Returned unregistered; registerObject registers it after the body has set its fields.
   return NewObject{object, false};
}

// A re-declared data block is already registered and skips registerSelf. Data blocks are then
// preloaded, and the object is placed in a group.
bool CodeBlock::registerObject(uint32_t ip, SimObject* object, bool isDataBlock, bool atRoot, uint32_t parentId)
{
   ScriptObjectHooks* hooks = CodeBlock::getObjectHooks();
   if (!object || !hooks)
      return false;
   if (!hooks->isRegistered(object))
   {
      if (!hooks->registerSelf(object))
      {
         const char* objectName = hooks->getName(object);
         Con::warn("%s: Register object failed for object %s of class %s.", getFileLine(ip),
                   objectName ? objectName : "", hooks->getClassName(object));
         hooks->deleteUnregistered(object);
         return false;
      }
   }
   if (isDataBlock)
   {
      // 256 bytes, matching preload's limit of 255 characters plus a terminator.
      char errorText[256] = "";
      if (!hooks->preload(object, true, errorText))
      {
         errorText[255] = 0;
         const char* objectName = hooks->getName(object);
         Con::error("%s: preload failed for %s: %s.", getFileLine(ip), objectName ? objectName : "", errorText);
         // By now the object is registered, so deleteSelf, which also unregisters it, is used
         // instead of a plain delete.
         hooks->deleteSelf(object);
         return false;
      }
   }
   if (atRoot)
   {
      // An object that already has a group (for example one placed there by onAdd) keeps it.
      // Otherwise $instantGroup is used when it names a SimGroup; if not, the root group.
      if (!hooks->getGroup(object))
      {
         SimObject* group = nullptr;
         const char* instantGroup = Con::getVar("$instantGroup");
         if (instantGroup && instantGroup[0])
         {
            SimObject* named = hooks->lookupObject(instantGroup);
            if (named && hooks->isSimGroup(named))
               group = named;
         }
         if (!group)
            group = hooks->rootGroup();
         if (group)
            hooks->addMember(group, object);
      }
   }
   else
   {
      // A SimGroup parent takes the object. Otherwise the root group holds it, and a parent that
      // is only a SimSet also lists it as a member.
      SimObject* parent = hooks->lookupObjectById(parentId);
      if (parent && hooks->isSimGroup(parent))
         hooks->addMember(parent, object);
      else
      {
         if (SimObject* root = hooks->rootGroup())
            hooks->addMember(root, object);
         if (parent && hooks->isSimSet(parent))
            hooks->addMember(parent, object);
      }
   }
   // True even when no group could be found for the object.
   return true;
}
