/*
 * Checks the class registry behind console objects: the field lists each class builds in
 * declareFields, the case rules of field and class lookup, the namespace chain, network class ids,
 * and reading and writing fields through setFieldText and getFieldText. Four local classes feed
 * it: a base with a scalar, a grouped three-element array and a retired field; a child that
 * appends after its parent; one that skips its parent's fields; and one with forty-one records.
 * Tests that register objects set FlagStaticFieldsOpen before registerSelf and end with
 * deleteSelf.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/simFixture.h"

namespace
{
class RegistryBase : public SimObject
{
   DECLARE_CONOBJECT(RegistryBase, SimObject);

   // Calls Parent::declareFields first so any inherited records come before these. The begin and
   // end markers wrap the values array, and the retired name gets a record that later reads and
   // writes treat as holding nothing.
   static void declareFields()
   {
      Parent::declareFields();
      declareField("count", TypeS32, Offset(count, RegistryBase));
      // The group name contains a space. The marker records are named with it turned into an
      // underscore plus begingroup or endgroup, as the first test expects with
      // "Two_Words_begingroup".
      beginFieldGroup("Two Words", "grouped values");
      // The trailing 3 gives the record elementCount 3, so reads and writes need an index from 0
      // to 2.
      declareField("values", TypeS32, Offset(values, RegistryBase), 3);
      endFieldGroup("Two Words");
      declareRetiredField("oldSetting");
   }
   // Keeps every field name passed to the hook, so a test can see which writes reach it, including
   // writes to retired and marker records.
   void onFieldModified(InternedString field) override { modified.push_back(field); }

   int32_t count = 0;
   int32_t values[3] = {};
   std::vector<std::string> modified;
};
IMPLEMENT_CONOBJECT(RegistryBase);

class RegistryChild : public RegistryBase
{
   DECLARE_CONOBJECT(RegistryChild, RegistryBase);

   static void declareFields()
   {
      Parent::declareFields();
      // The doc text argument lands in the record's docText, which the first test checks at
      // fieldList[5].
      declareField("extra", TypeF32, Offset(extra, RegistryChild), "doc of extra");
   }

   float extra = 0.0f;
};
IMPLEMENT_CONOBJECT(RegistryChild);

// Declares its own fields without asking for its parent's.
class RegistryLoner : public RegistryBase
{
   DECLARE_CONOBJECT(RegistryLoner, RegistryBase);

   // Without Parent::declareFields the list holds only "own", so "count" no longer names a static
   // field of this class.
   static void declareFields() { declareField("own", TypeBool, Offset(own, RegistryLoner)); }

   bool own = false;
};
IMPLEMENT_CONOBJECT(RegistryLoner);

// Many fields, as GUI controls have: lookups go through the hashed table.
class RegistryWide : public SimObject
{
   DECLARE_CONOBJECT(RegistryWide, SimObject);

   static constexpr int kFieldCount = 40;
   static void declareFields()
   {
      Parent::declareFields();
      // Each generated field sits one int32_t further into values: wide5 is at Offset(values) plus
      // 5 * 4 bytes.
      for (int i = 0; i < kFieldCount; ++i)
         declareField(("wide" + std::to_string(i)).c_str(), TypeS32,
                      Offset(values, RegistryWide) + static_cast<size_t>(i) * sizeof(int32_t));
      // With this record the list has kFieldCount + 1 = 41 entries, which the wide test asserts.
      declareField("wide7", TypeS32, Offset(values, RegistryWide)); // a repeat: the first one wins
   }

   int32_t values[kFieldCount] = {};
};
IMPLEMENT_CONOBJECT(RegistryWide);

// Collects the fieldName of every record in declaration order, including group markers and retired
// entries.
std::vector<std::string> fieldNames(const AbstractClassRep& rep)
{
   std::vector<std::string> names;
   for (const FieldRecord& field : rep.fieldList)
      names.emplace_back(field.fieldName);
   return names;
}

class ConsoleObjectTest : public SimFixture
{
};
} // namespace

TEST_F(ConsoleObjectTest, FieldsComeParentFirstWithGroupMarkersAndRetiredFields)
{
   const AbstractClassRep& rep = RegistryChild::dynClassRep;
   // The base's records, markers and retired entry included, come first and the child's "extra"
   // comes last.
   EXPECT_EQ(fieldNames(rep), (std::vector<std::string>{"count", "Two_Words_begingroup", "values",
                                                         "Two_Words_endgroup", "oldSetting", "extra"}));
   // The begin marker keeps the display name with its space and the doc text, while the end marker
   // at index 3 has no doc text.
   EXPECT_EQ(rep.fieldList[1].typeId, FieldRecord::kGroupBegin);
   EXPECT_STREQ(rep.fieldList[1].groupName, "Two Words");
   EXPECT_STREQ(rep.fieldList[1].docText, "grouped values");
   EXPECT_EQ(rep.fieldList[3].typeId, FieldRecord::kGroupEnd);
   EXPECT_EQ(rep.fieldList[3].docText, nullptr);
   EXPECT_EQ(rep.fieldList[4].typeId, FieldRecord::kRetired);
   EXPECT_EQ(rep.fieldList[2].elementCount, 3);
   EXPECT_STREQ(rep.fieldList[5].docText, "doc of extra");
}

TEST_F(ConsoleObjectTest, ClassWithoutItsParentsHookHasOnlyItsOwnFields)
{
   EXPECT_EQ(fieldNames(RegistryLoner::dynClassRep), std::vector<std::string>{"own"});

   // The parent's field names then fall through to dynamic fields.
   auto* loner = new RegistryLoner;
   loner->setFlags(SimObject::FlagStaticFieldsOpen);
   ASSERT_TRUE(loner->registerSelf());
   // "count" is not a static field here, so the text goes into a dynamic field: the member stays 0
   // while reading the name back gives "5".
   loner->setFieldText(intern("count"), nullptr, "5");
   EXPECT_EQ(loner->count, 0);
   EXPECT_STREQ(loner->getFieldText(intern("count")), "5");
   // "own" is a static field, so the text converts through TypeBool into the member.
   loner->setFieldText(intern("own"), nullptr, "true");
   EXPECT_TRUE(loner->own);
   loner->deleteSelf();
}

TEST_F(ConsoleObjectTest, FieldLookupIgnoresCaseAndClassLookupDoesNot)
{
   // Field lookup matches "COUNT" to "count". The base's rep has no record for the child's
   // "extra".
   EXPECT_NE(RegistryBase::dynClassRep.findFieldRecord(intern("COUNT")), nullptr);
   EXPECT_EQ(RegistryBase::dynClassRep.findFieldRecord(intern("extra")), nullptr);

   std::unique_ptr<ConsoleObject> made(AbstractClassRep::createObjectByName("RegistryChild"));
   ASSERT_NE(made, nullptr);
   EXPECT_STREQ(made->getClassName(), "RegistryChild");
   // Class lookup by name is case-sensitive, and an unknown name gives null.
   EXPECT_EQ(AbstractClassRep::createObjectByName("registrychild"), nullptr);
   EXPECT_EQ(AbstractClassRep::createObjectByName("NoSuchClass"), nullptr);
}

TEST_F(ConsoleObjectTest, ClassNamespacesAreLinkedParentUnderParentClass)
{
   ConsoleNamespace* child = RegistryChild::dynClassRep.classNamespace;
   ASSERT_NE(child, nullptr);
   EXPECT_EQ(child->classRecord, &RegistryChild::dynClassRep);
   // Each class namespace points at its class record and at its parent class's namespace, which
   // makes the chain RegistryChild, then RegistryBase, then SimObject.
   EXPECT_EQ(child->parent, RegistryBase::dynClassRep.classNamespace);
   EXPECT_EQ(RegistryBase::dynClassRep.classNamespace->parent, SimObject::dynClassRep.classNamespace);
   EXPECT_TRUE(RegistryChild::dynClassRep.isDerivedFrom(&SimObject::dynClassRep));
   EXPECT_FALSE(SimObject::dynClassRep.isDerivedFrom(&RegistryChild::dynClassRep));

   // A script method of the parent class is found through the child.
   eval("function RegistryBase::describe(%this) { return \"base\" @ %this.count; }");
   eval("new RegistryChild(RegistryKid) { count = 4; };");
   EXPECT_EQ(eval("return RegistryKid.describe();"), "base4");
}

TEST_F(ConsoleObjectTest, NetworkClassIdsFollowClassNames)
{
   // For each net class type, every class in group 0 (bit 1 of netGroupMask) must have an id in
   // [0, count). Writing each name into its id's slot and then checking the order shows that ids
   // follow class-name order.
   for (int type = 0; type < AbstractClassRep::kNetClassTypes; ++type)
   {
      int32_t count = AbstractClassRep::netClassCount(0, type);
      std::vector<std::string> names;
      for (AbstractClassRep* walk = AbstractClassRep::firstClass(); walk; walk = walk->nextClass)
         if (walk->netClassType == type && (walk->netGroupMask & 1))
         {
            ASSERT_GE(walk->netClassIds[0], 0);
            ASSERT_LT(walk->netClassIds[0], count);
            names.resize(static_cast<size_t>(count));
            names[static_cast<size_t>(walk->netClassIds[0])] = walk->className;
         }
      EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
      // bits must be the fewest that can encode count + 1 values. For count 5: 1 << 3 = 8 >= 6 and
      // 1 << 2 = 4 < 6, so bits is 3.
      int32_t bits = AbstractClassRep::netClassBitSize(0, type);
      EXPECT_GE(1 << bits, count + 1);
      // The guard avoids shifting by -1 when bits is 0.
      if (bits > 0)
      {
         EXPECT_LT(1 << (bits - 1), count + 1);
      }
   }
   // SimObject has no group-0 network id, which is marked by -1.
   EXPECT_EQ(SimObject::dynClassRep.netClassIds[0], -1);

   // A valid data block id creates a SimDataBlock. An id of 100000 and a group of 7 both give
   // null.
   int32_t id = SimDataBlock::dynClassRep.netClassIds[0];
   std::unique_ptr<ConsoleObject> made(
      AbstractClassRep::createObjectById(0, AbstractClassRep::NetClassTypeDataBlock, id));
   EXPECT_NE(dynamic_cast<SimDataBlock*>(made.get()), nullptr);
   EXPECT_EQ(AbstractClassRep::createObjectById(0, AbstractClassRep::NetClassTypeDataBlock, 100000), nullptr);
   EXPECT_EQ(AbstractClassRep::createObjectById(7, 0, 0), nullptr);
}

TEST_F(ConsoleObjectTest, ArrayFieldsTakeAnIndexAndMarkersHoldNothing)
{
   auto* object = new RegistryBase;
   object->setFlags(SimObject::FlagStaticFieldsOpen);
   ASSERT_TRUE(object->registerSelf());
   InternedString values = intern("values");
   object->setFieldText(values, "2", "7");
   object->setFieldText(values, "3", "9"); // past the end: dropped
   // A negative index is dropped as well, so values[2] keeps 7.
   object->setFieldText(values, "-1", "9");
   EXPECT_EQ(object->values[2], 7);
   EXPECT_STREQ(object->getFieldText(values, "2"), "7");
   EXPECT_STREQ(object->getFieldText(values, "3"), "");
   // Reading index 3 gives "", just as reading without an index does.
   EXPECT_STREQ(object->getFieldText(values), ""); // an array field needs an index

   object->modified.clear();
   // Writes to the retired record and to a group marker store nothing, not even a dynamic field,
   // yet each still calls onFieldModified in order.
   object->setFieldText(intern("oldSetting"), nullptr, "x");
   object->setFieldText(intern("Two_Words_begingroup"), nullptr, "x");
   EXPECT_STREQ(object->getFieldText(intern("oldSetting")), "");
   EXPECT_EQ(object->getDynamicFields(), nullptr);
   EXPECT_EQ(object->modified, (std::vector<std::string>{"oldSetting", "Two_Words_begingroup"}));
   object->deleteSelf();
}

TEST_F(ConsoleObjectTest, FieldLookupOfAWideClassFindsTheFirstRecordAndSeesLaterEdits)
{
   AbstractClassRep& rep = RegistryWide::dynClassRep;
   ASSERT_EQ(rep.fieldList.size(), static_cast<size_t>(RegistryWide::kFieldCount) + 1);
   for (int i = 0; i < RegistryWide::kFieldCount; ++i)
      EXPECT_EQ(rep.findFieldRecord(intern("wide" + std::to_string(i))), &rep.fieldList[static_cast<size_t>(i)]);
   // wide40 is past the generated range. "count" and "values" belong to RegistryBase, not to this
   // class.
   for (const char* missing : {"wide40", "count", "values", "somethingElse"})
      EXPECT_EQ(rep.findFieldRecord(intern(missing)), nullptr) << missing;

   // The lookup follows the list when fields are added or edited later.
   const std::vector<FieldRecord> saved = rep.fieldList;
   FieldRecord late = rep.fieldList[0];
   late.fieldName = intern("lateField");
   // An appended record is found without calling fieldListChanged.
   rep.fieldList.push_back(late);
   EXPECT_EQ(rep.findFieldRecord(late.fieldName), &rep.fieldList.back());
   // After a rename in place and fieldListChanged, the new name is found and "wide1" is gone.
   rep.fieldList[1].fieldName = intern("renamedField");
   rep.fieldListChanged();
   EXPECT_EQ(rep.findFieldRecord(intern("renamedField")), &rep.fieldList[1]);
   EXPECT_EQ(rep.findFieldRecord(intern("wide1")), nullptr);
   // Restores the list and calls fieldListChanged again, so later lookups on this shared static
   // rep see the original records.
   rep.fieldList = saved;
   rep.fieldListChanged();

   auto* object = new RegistryWide;
   object->setFlags(SimObject::FlagStaticFieldsOpen);
   ASSERT_TRUE(object->registerSelf());
   object->setFieldText(intern("wide39"), nullptr, "12");
   // "WIDE7" reaches values[7] through the case-insensitive lookup, and no dynamic field is
   // created.
   object->setFieldText(intern("WIDE7"), nullptr, "5");
   EXPECT_EQ(object->values[39], 12);
   EXPECT_EQ(object->values[7], 5);
   EXPECT_STREQ(object->getFieldText(intern("wide39")), "12");
   EXPECT_EQ(object->getDynamicFields(), nullptr);
   object->deleteSelf();
}
