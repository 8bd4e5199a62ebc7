/*
 * Gives a plain object its class and superClass fields, links the namespaces they name when it is
 * added, and calls the script's onAdd and onRemove.
 */
#include "console/scriptObject.h"

#include "console/consoleBinding.h"

IMPLEMENT_CONOBJECT(ScriptObject);

void ScriptObject::declareFields()
{
   Parent::declareFields();
   beginFieldGroup("Classes", "Script objects have the ability to inherit and have class information.");
   CONSOLE_FIELD("class", TypeString, mClassName, "Class of object.");
   CONSOLE_FIELD("superClass", TypeString, mSuperClassName, "Superclass of object.");
   endFieldGroup("Classes");
}

bool ScriptObject::onAdd()
{
   // A refused add returns before linking, so no namespaces are linked and no script hears of it.
   if (!Parent::onAdd())
      return false;
   linkScriptNamespaces(mSuperClassName, mClassName);
   Con::callScriptMethod(this, "onAdd");
   return true;
}

void ScriptObject::onRemove()
{
   Con::callScriptMethod(this, "onRemove");
   Parent::onRemove();
}
