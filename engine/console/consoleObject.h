#pragma once
// The class registry: one record per engine class that scripts can create or
// address by name. A record creates instances from the class name a script
// gives, carries the class's typed fields and ties the class to its console
// namespace, so that script methods defined for a class or any of its
// parents are found.
//
// Registering a class takes one line in its header and one in its .cpp:
//
//    class GuiButtonCtrl : public GuiControl
//    {
//       DECLARE_CONOBJECT(GuiButtonCtrl, GuiControl);
//       static void declareFields();   // optional: fields of this class
//       ...
//    };
//
//    IMPLEMENT_CONOBJECT(GuiButtonCtrl);
//    void GuiButtonCtrl::declareFields()
//    {
//       Parent::declareFields();        // the parent's fields first
//       CONSOLE_FIELD("text", TypeCaseString, mText);   // console/consoleBinding.h
//    }
//
// DECLARE_CONOBJECT also defines `Parent`, so overrides call Parent::onAdd(),
// and `ThisClass`, which the checked field declarations of
// console/consoleBinding.h use.
// Data blocks, network events and network objects use IMPLEMENT_CO_DATABLOCK_V1,
// IMPLEMENT_CO_NETEVENT_V1 and IMPLEMENT_CO_NETOBJECT_V1 instead.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/consoleTypes.h"
#include "core/stringTable.h"

class AbstractClassRep;
class ConsoleNamespace;

/// One entry of a class's field list.
struct FieldRecord
{
   InternedString fieldName = nullptr;
   InternedString groupName = nullptr; // group markers only
   InternedString docText = nullptr;
   bool groupExpanded = false;
   /// A console type id, or one of the marker values below.
   int32_t typeId = 0;
   uint32_t byteOffset = 0;
   int32_t elementCount = 1;
   const EnumTable* enumTable = nullptr;
   uint32_t flagMask = 0;

   static constexpr int32_t kGroupBegin = -3;
   static constexpr int32_t kGroupEnd = -2;
   static constexpr int32_t kRetired = -1;

   /// Group markers and retired fields hold no value.
   bool holdsValue() const { return typeId >= 0; }
};

/// Root of every registered class.
class ConsoleObject
{
public:
   ConsoleObject() = default;
   ConsoleObject(const ConsoleObject&) = delete;
   ConsoleObject& operator=(const ConsoleObject&) = delete;
   virtual ~ConsoleObject() = default;

   /// The record of the object's class; the root itself has none.
   virtual AbstractClassRep* classRecord() const { return nullptr; }
   /// The registered class name, "" for an unregistered class.
   const char* getClassName() const;

   // Hooks a registered class may hide with its own: declareFields declares
   // the class's fields (calling Parent::declareFields() first when the
   // parent's fields are wanted), classConsoleInit registers console
   // variables and types that belong to the class.
   static void declareFields() {}
   static void classConsoleInit() {}
   static AbstractClassRep* getStaticClassRep() { return nullptr; }

   // ---- field declaration, valid only inside a declareFields hook -----------
   static void declareField(const char* name, int typeId, size_t byteOffset, int elementCount = 1,
                            const EnumTable* enumTable = nullptr, const char* docText = nullptr);
   static void declareField(const char* name, int typeId, size_t byteOffset, const char* docText);
   /// A TypeFlag field: the bits of `flagMask` inside a 32-bit word.
   static void declareFlagField(const char* name, size_t byteOffset, uint32_t flagMask, const char* docText = nullptr);
   static void beginFieldGroup(const char* groupName, const char* docText = nullptr);
   static void endFieldGroup(const char* groupName);
   /// A field that old scripts may still set; the value is dropped.
   static void declareRetiredField(const char* name);
};

/// The class record: one static instance per registered class.
class AbstractClassRep
{
public:
   enum NetClassType
   {
      NetClassTypeNone = -1,
      NetClassTypeObject = 0,
      NetClassTypeDataBlock = 1,
      NetClassTypeEvent = 2,
   };
   static constexpr int kNetClassGroups = 4;
   static constexpr int kNetClassTypes = 3;

   int32_t netGroupMask;
   int32_t netClassType;
   int32_t netEventDirection;
   int32_t netClassIds[kNetClassGroups];
   /// The class name as spelled in the source; interned at initialisation.
   InternedString className;
   AbstractClassRep* nextClass;
   ConsoleNamespace* classNamespace = nullptr;
   std::vector<FieldRecord> fieldList;

   /// Pushes the record onto the front of the class list (static
   /// construction time, so the list runs in reverse construction order).
   AbstractClassRep(const char* name, int32_t groupMask, int32_t classType, int32_t eventDirection);
   AbstractClassRep(const AbstractClassRep&) = delete;
   AbstractClassRep& operator=(const AbstractClassRep&) = delete;
   virtual ~AbstractClassRep() = default;

   /// A new, unregistered instance of the class.
   virtual ConsoleObject* createInstance() const = 0;
   /// Links the class namespace under its parent's and declares the fields.
   virtual void initClass() = 0;
   /// The record of the nearest registered parent class, or none.
   virtual AbstractClassRep* parentClass() const = 0;

   /// The first field of that name (names compare as interned pointers), or none.
   const FieldRecord* findFieldRecord(InternedString fieldName) const
   {
      if (fieldList.data() != mLookupListData || fieldList.size() != mLookupListSize || !fieldName)
         return findFieldRecordSlow(fieldName);
      for (size_t slot = fieldSlotOf(fieldName);; slot = (slot + 1) & mFieldSlotMask)
      {
         const FieldSlot& entry = mFieldSlots[slot];
         if (entry.fieldName == fieldName)
            return entry.field;
         if (!entry.fieldName)
            return nullptr;
      }
   }
   /// Code that edits fieldList after initializeClasses calls this so that
   /// findFieldRecord sees the edit (growing or shrinking the list is also
   /// noticed on its own).
   void fieldListChanged() const;
   /// True when this class is `other` or derives from it.
   bool isDerivedFrom(const AbstractClassRep* other) const;

   static AbstractClassRep* firstClass();
   /// Class lookup is case-sensitive; none when no class has that name.
   static AbstractClassRep* findClassRep(const char* name);
   static ConsoleObject* createObjectByName(const char* name);
   static ConsoleObject* createObjectById(int group, int type, int classId);

   /// Creates and links the class namespaces, builds every field list and
   /// assigns network class ids. Runs once, after the console types exist;
   /// later calls do nothing.
   static void initializeClasses();
   static bool isInitialized();

   static int32_t netClassCount(int group, int type);
   static int32_t netClassBitSize(int group, int type);

   /// The field list under construction (declareFields hooks append to it).
   static std::vector<FieldRecord>& fieldsUnderConstruction();

protected:
   /// Namespace link of a class under its parent class (initClass step one).
   void linkNamespaceTo(AbstractClassRep* parent);

private:
   struct FieldSlot
   {
      InternedString fieldName = nullptr; // none: an empty slot
      const FieldRecord* field = nullptr;
   };

   // Script field access looks fields up on every read and write; GUI
   // classes have dozens of fields, so the lookup hashes the interned name
   // pointer into an open-addressing table instead of scanning the list.
   // The table remembers which list it was built from and is rebuilt when
   // the list has moved or changed size.
   void rebuildFieldLookup() const;
   /// Rebuilds a stale table first; also the lookup of an unnamed field.
   [[gnu::noinline]] const FieldRecord* findFieldRecordSlow(InternedString fieldName) const;
   size_t fieldSlotOf(InternedString fieldName) const
   {
      // Fibonacci hashing: the high bits of the product mix every bit of the pointer.
      return static_cast<size_t>((static_cast<uint64_t>(reinterpret_cast<uintptr_t>(fieldName)) *
                                  0x9E3779B97F4A7C15ull) >>
                                 mFieldSlotShift);
   }

   mutable std::vector<FieldSlot> mFieldSlots; // power-of-two size (8 or more), at most half full
   mutable const FieldRecord* mLookupListData = nullptr;
   mutable size_t mLookupListSize = SIZE_MAX; // no list has this size: the first lookup builds the table
   mutable size_t mFieldSlotMask = 0;
   mutable uint32_t mFieldSlotShift = 0;
};

template <class T>
class ConcreteClassRep final : public AbstractClassRep
{
public:
   ConcreteClassRep(const char* name, int32_t groupMask, int32_t classType, int32_t eventDirection)
      : AbstractClassRep(name, groupMask, classType, eventDirection)
   {
   }

   ConsoleObject* createInstance() const override { return new T; }

   AbstractClassRep* parentClass() const override { return T::Parent::getStaticClassRep(); }

   void initClass() override
   {
      if (AbstractClassRep* parent = parentClass())
         linkNamespaceTo(parent);
      T::declareFields();
      T::classConsoleInit();
   }
};

// Byte offset of a member for declareField. Every registered class is
// polymorphic, which makes offsetof "conditionally supported"; g++ supports
// it for single, non-virtual inheritance, which is all this engine uses.
#define Offset(member, ClassName)                                                                       \
   ([]() constexpr {                                                                                     \
      _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") return \
         offsetof(ClassName, member);                                                                    \
      _Pragma("GCC diagnostic pop")                                                                      \
   }())

// Inside the class body. Leaves the access at public.
#define DECLARE_CONOBJECT(className, parentClass)                                  \
public:                                                                            \
   using Parent = parentClass;                                                     \
   using ThisClass = className;                                                    \
   static ConcreteClassRep<className> dynClassRep;                                 \
   static AbstractClassRep* getStaticClassRep() { return &dynClassRep; }           \
   AbstractClassRep* classRecord() const override { return &dynClassRep; }

// In the class's .cpp: an ordinary class, a data block, a network event or
// a network object.
#define IMPLEMENT_CONOBJECT(className) ConcreteClassRep<className> className::dynClassRep(#className, 0, -1, 0)
#define IMPLEMENT_CO_DATABLOCK_V1(className) \
   ConcreteClassRep<className> className::dynClassRep(#className, 1, AbstractClassRep::NetClassTypeDataBlock, 0)
#define IMPLEMENT_CO_NETEVENT_V1(className) \
   ConcreteClassRep<className> className::dynClassRep(#className, 1, AbstractClassRep::NetClassTypeEvent, 0)
#define IMPLEMENT_CO_NETOBJECT_V1(className) \
   ConcreteClassRep<className> className::dynClassRep(#className, 1, AbstractClassRep::NetClassTypeObject, 0)
