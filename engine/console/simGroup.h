#pragma once
// SimGroup: a set that owns its members. An object belongs to at most one
// group; deleting a group deletes its members, highest id first.
#include "console/simDictionary.h"
#include "console/simSet.h"

class SimGroup : public SimSet
{
   DECLARE_CONOBJECT(SimGroup, SimSet);

   ~SimGroup() override;

   /// Takes the object over from its previous group.
   void addMember(SimObject* object) override;
   /// Only for members of this group; the object is left without a group.
   void removeMember(SimObject* object) override;
   void pushMember(SimObject* object) override;
   void popMember() override;

   bool acceptArguments(int argc, const char** argv) override;
   void onRemove() override;
   SimObject* findMemberByName(InternedString name) const override;

   /// Called by SimObject::assignName while a member changes its name.
   void memberNameChanging(SimObject* member, bool added);

private:
   /// Named members (the group's name table).
   SimNameDictionary groupNames;
};
