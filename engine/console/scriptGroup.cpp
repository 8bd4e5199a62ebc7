#include "console/scriptGroup.h"

#include "console/console.h"

IMPLEMENT_CONOBJECT(ScriptGroup);

void ScriptGroup::declareFields()
{
   Parent::declareFields();
   beginFieldGroup("Classes");
   declareField("class", TypeString, Offset(mClassName, ScriptGroup));
   declareField("superClass", TypeString, Offset(mSuperClassName, ScriptGroup));
   endFieldGroup("Classes");
}

bool ScriptGroup::onAdd()
{
   if (!Parent::onAdd())
      return false;
   linkScriptNamespaces(mSuperClassName, mClassName);
   Con::callMethod(this, {"onAdd"});
   return true;
}

void ScriptGroup::onRemove()
{
   // The script hears of the removal while its members are still there.
   Con::callMethod(this, {"onRemove"});
   Parent::onRemove();
}
