/*
 * Every 2D datablock joins one shared SimSet, which is created when the first datablock is added
 * and deleted when the last one is removed.
 */
#include "scene2d/fxBaseDatablock2D.h"

#include "console/console.h"
#include "console/consoleBinding.h"
#include "console/simSet.h"
#include "core/strConvert.h"

IMPLEMENT_CO_DATABLOCK_V1(fxBaseDatablock2D);

namespace
{
SimObjectPtr<SimSet>& datablockSet()
{
   static SimObjectPtr<SimSet> set;
   return set;
}
} // namespace

bool fxBaseDatablock2D::onAdd()
{
   if (!Parent::onAdd())
      return false;
   SimObjectPtr<SimSet>& set = datablockSet();
   if (!set)
   {
      // The set is created on the first add; if it cannot register, the add fails.
      SimSet* created = new SimSet;
      if (!created->registerSelf())
      {
         delete created;
         return false;
      }
      set = created;
   }
   set->addMember(this);
   revalidate();
   return true;
}

void fxBaseDatablock2D::onRemove()
{
   SimObjectPtr<SimSet>& set = datablockSet();
   if (set)
   {
      set->removeMember(this);
      if (set->empty())
      {
         SimSet* emptySet = set.get();
         // The shared pointer is cleared before deletion, so getDatablockSet returns null and the
         // next add creates a new set.
         set = nullptr;
         emptySet->deleteSelf();
      }
   }
   Parent::onRemove();
}

void fxBaseDatablock2D::onFieldModified(InternedString fieldName)
{
   Parent::onFieldModified(fieldName);
   // Field changes made before the add finishes are not revalidated.
   if (isProperlyAdded())
      revalidate();
}

SimSet* fxBaseDatablock2D::getDatablockSet() { return datablockSet().get(); }

namespace Scene2D
{
std::string objectText(const SimObject* object)
{
   InternedString name = object ? object->getName() : nullptr;
   // Gives the name when there is one, otherwise the numeric id, and "0" for no object.
   return name ? std::string(name) : StrConvert::fromInt(object ? object->getId() : 0);
}

void reportInvalidConfig(const char* ownerClass, SimObject* config)
{
   std::string text = objectText(config);
   Con::error("%s::onAdd() - %s Datablock is invalid! (%s)", ownerClass, ownerClass, text.c_str());
}
} // namespace Scene2D

// ---- script bindings ---------------------------------------------------------------

// getDatablockSet2D(): The id of the set holding every 2D datablock, 0 when none exists.
EngineFunction(getDatablockSet2D, int32_t, 0, 0)
{
   SimSet* set = fxBaseDatablock2D::getDatablockSet();
   return set ? static_cast<int32_t>(set->getId()) : 0;
}

// getDatablockClassName(): The datablock's class name.
EngineMethod(fxBaseDatablock2D, getDatablockClassName, const char*, 0, 0)
{
   return object->getClassName();
}
