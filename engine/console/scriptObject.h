#pragma once
// ScriptObject: a plain object whose behaviour scripts supply through the
// namespaces named by its `class` and `superClass` fields and by its name.
#include "console/simObject.h"

class ScriptObject : public SimObject
{
   DECLARE_CONOBJECT(ScriptObject, SimObject);

   static void declareFields();
   bool onAdd() override;
   void onRemove() override;

protected:
   InternedString mClassName = nullptr;
   InternedString mSuperClassName = nullptr;
};
