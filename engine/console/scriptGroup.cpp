/*
 * Gives a group its class and superClass fields, links the script namespaces they name once the
 * parent accepts the add, then calls the script's onAdd; onRemove calls the script first.
 */
#include "console/scriptGroup.h"

#include "console/consoleBinding.h"

IMPLEMENT_CONOBJECT(ScriptGroup);

void ScriptGroup::declareFields()
{
   Parent::declareFields();
   beginFieldGroup("Classes");
   CONSOLE_FIELD("class", TypeString, mClassName);
   CONSOLE_FIELD("superClass", TypeString, mSuperClassName);
   endFieldGroup("Classes");
}

bool ScriptGroup::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Linking comes before the onAdd call, so that call can reach methods in the linked namespaces.
   linkScriptNamespaces(mSuperClassName, mClassName);
   Con::callScriptMethod(this, "onAdd");
   return true;
}

void ScriptGroup::onRemove()
{
   // The script hears of the removal while its members are still there.
   Con::callScriptMethod(this, "onRemove");
   Parent::onRemove();
}
