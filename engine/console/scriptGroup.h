#pragma once
// ScriptGroup: a group whose behaviour scripts supply, like ScriptObject.
#include "console/simGroup.h"

class ScriptGroup : public SimGroup
{
   DECLARE_CONOBJECT(ScriptGroup, SimGroup);

   static void declareFields();
   bool onAdd() override;
   void onRemove() override;

protected:
   InternedString mClassName = nullptr;
   InternedString mSuperClassName = nullptr;
};
