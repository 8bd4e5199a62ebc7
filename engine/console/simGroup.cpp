#include "console/simGroup.h"

#include <algorithm>

#include "console/console.h"
#include "console/simManager.h"

IMPLEMENT_CONOBJECT(SimGroup);

SimGroup::~SimGroup()
{
   groupNames.clear();
   std::vector<SimObject*> members = membersByIdDescending();
   objectList.clear();
   for (SimObject* member : members)
   {
      member->ownerGroup = nullptr;
      // A member whose own deleteSelf is still running is freed by it.
      if (!member->deleting)
         delete member;
   }
}

void SimGroup::addMember(SimObject* object)
{
   if (!object || object->ownerGroup == this)
      return;
   // Owning oneself or an ancestor would make the group own itself: it
   // could then never be deleted safely.
   for (SimObject* walk = this; walk; walk = walk->ownerGroup)
      if (walk == object)
      {
         Con::error("SimGroup::addMember - %d cannot own %d, which contains it.", static_cast<int>(getId()),
                    static_cast<int>(object->getId()));
         return;
      }
   if (object->ownerGroup)
      object->ownerGroup->removeMember(object);
   groupNames.insert(object);
   object->ownerGroup = this;
   objectList.push_back(object);
   object->onGroupJoin();
}

void SimGroup::removeMember(SimObject* object)
{
   if (!object || object->ownerGroup != this)
      return;
   object->onGroupLeave();
   groupNames.remove(object);
   removeFromList(object);
   object->ownerGroup = nullptr;
}

void SimGroup::pushMember(SimObject* object)
{
   // Membership of a group is ownership: pushing takes the object over first.
   if (!object)
      return;
   if (object->ownerGroup != this)
      addMember(object);
   if (object->ownerGroup == this)
      reorderMember(object, nullptr);
}

void SimGroup::popMember()
{
   if (!objectList.empty())
      removeMember(objectList.back());
}

bool SimGroup::acceptArguments(int, const char**) { return true; }

void SimGroup::onRemove()
{
   // Members' script callbacks may delete siblings or add new members, so
   // each member is looked up by id again instead of trusting a snapshot.
   while (true)
   {
      std::vector<uint32_t> ids;
      for (SimObject* member : objectList)
         if (member->isRegistered() && !member->isFlagSet(FlagRemoved))
            ids.push_back(member->getId());
      if (ids.empty())
         break;
      std::sort(ids.begin(), ids.end(), [](uint32_t a, uint32_t b) { return a > b; });
      for (uint32_t id : ids)
      {
         SimObject* member = Sim::lookupObjectById(id);
         if (!member || member->ownerGroup != this || member->isFlagSet(FlagRemoved))
            continue;
         member->onGroupLeave();
         member->ownerGroup = nullptr;
         member->unregisterSelf();
         if (!member->ownerGroup)
            member->ownerGroup = this;
         else
         {
            // Its callbacks moved it to another group: it is no longer ours.
            groupNames.remove(member);
            removeFromList(member);
         }
      }
   }
   SimObject::onRemove();
}

SimObject* SimGroup::findMemberByName(InternedString name) const { return groupNames.find(name); }

void SimGroup::memberNameChanging(SimObject* member, bool added)
{
   if (added)
      groupNames.insert(member);
   else
      groupNames.remove(member);
}
