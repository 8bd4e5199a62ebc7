#include "console/scriptObject.h"

#include "console/console.h"

IMPLEMENT_CONOBJECT(ScriptObject);

void ScriptObject::declareFields()
{
   Parent::declareFields();
   beginFieldGroup("Classes", "Script objects have the ability to inherit and have class information.");
   declareField("class", TypeString, Offset(mClassName, ScriptObject), "Class of object.");
   declareField("superClass", TypeString, Offset(mSuperClassName, ScriptObject), "Superclass of object.");
   endFieldGroup("Classes");
}

bool ScriptObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   linkScriptNamespaces(mSuperClassName, mClassName);
   Con::callMethod(this, {"onAdd"});
   return true;
}

void ScriptObject::onRemove()
{
   Con::callMethod(this, {"onRemove"});
   Parent::onRemove();
}
