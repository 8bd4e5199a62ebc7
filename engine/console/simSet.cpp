/*
 * Keeps a list of SimObject pointers that the set does not own, and exposes it to script. Each
 * object in the list is registered with watchObject exactly once. Each path that takes an object
 * out of the list calls unwatchObject, except a deletion notice: onWatchedDeleted only edits the
 * list. The order of the list is what iteration, writeObject, listObjects and getObject see.
 * Removal either keeps that order or fills the gap with the last member, depending on mKeepsOrder.
 */
#include "console/simSet.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "console/simManager.h"
#include "core/strConvert.h"

IMPLEMENT_CONOBJECT(SimSet);

SimSet::~SimSet()
{
   // Ends each membership's watch before the list goes, so no deletion notice can reach this set
   // afterwards.
   for (SimObject* member : objectList)
      unwatchObject(this, member);
   objectList.clear();
}

bool SimSet::isMember(const SimObject* object) const
{
   return std::find(objectList.begin(), objectList.end(), object) != objectList.end();
}

bool SimSet::removeFromList(SimObject* object)
{
   // A linear search, so removal is O(n) in the member count.
   auto found = std::find(objectList.begin(), objectList.end(), object);
   if (found == objectList.end())
      return false;
   // With order kept, removing B from [A,B,C,D] gives [A,C,D]. Without it, D is moved into B's
   // slot, giving [A,D,C] in constant time.
   if (mKeepsOrder)
   {
      objectList.erase(found);
      return true;
   }
   *found = objectList.back();
   objectList.pop_back();
   return true;
}

std::vector<SimObject*> SimSet::membersByIdDescending() const
{
   std::vector<SimObject*> members = objectList;
   // stable_sort leaves members with equal ids in their list order.
   std::stable_sort(members.begin(), members.end(),
                    [](const SimObject* a, const SimObject* b) { return a->getId() > b->getId(); });
   return members;
}

void SimSet::addMember(SimObject* object)
{
   // One watch per membership: removal ends both together.
   if (!object || isMember(object))
      return;
   objectList.push_back(object);
   watchObject(this, object);
}

void SimSet::removeMember(SimObject* object)
{
   if (removeFromList(object))
      unwatchObject(this, object);
}

void SimSet::pushMember(SimObject* object)
{
   if (!object)
      return;
   // An existing member only moves to the end. It is already watched, so it is not watched a
   // second time.
   auto found = std::find(objectList.begin(), objectList.end(), object);
   if (found != objectList.end())
   {
      objectList.erase(found);
      objectList.push_back(object);
      return;
   }
   objectList.push_back(object);
   watchObject(this, object);
}

void SimSet::popMember()
{
   if (objectList.empty())
      return;
   // Takes the pointer before pop_back so that the popped object can still be unwatched.
   SimObject* object = objectList.back();
   objectList.pop_back();
   unwatchObject(this, object);
}

bool SimSet::reorderMember(SimObject* object, SimObject* target)
{
   auto found = std::find(objectList.begin(), objectList.end(), object);
   if (found == objectList.end())
      return false;
   // Moving an object before itself changes nothing, and bringToFront depends on this when the
   // object is already first.
   if (object == target)
      return true;
   if (target)
   {
      if (!isMember(target))
         return false;
      // erase invalidates iterators, so the target is searched for again after it. For example,
      // reorder(D, B) on [A,B,C,D] gives [A,D,B,C].
      objectList.erase(found);
      objectList.insert(std::find(objectList.begin(), objectList.end(), target), object);
   }
   else if (found + 1 != objectList.end())
   {
      objectList.erase(found);
      objectList.push_back(object);
   }
   return true;
}

SimObject* SimSet::findMemberByName(InternedString name) const
{
   for (SimObject* member : objectList)
      if (member->getName() == name)
         return member;
   return nullptr;
}

void SimSet::onRemove()
{
   // Unwatches members from the highest id down, and does it before the parent's onRemove runs.
   for (SimObject* member : membersByIdDescending())
      unwatchObject(this, member);
   // Members are no longer watched, so the list could not follow their deletion.
   objectList.clear();
   Parent::onRemove();
}

// The deleted object is already going away, so it is only taken out of the list and is not
// unwatched.
void SimSet::onWatchedDeleted(SimObject* object) { removeFromList(object); }

SimObject* SimSet::findChild(const char* path)
{
   // Resolves one path segment per level. For "ui/main" the slash is at 2, so "ui" is looked up
   // here and "main" is passed to that member's findChild.
   if (!path || !StringTable::instance())
      return nullptr;
   const char* slash = std::strchr(path, '/');
   size_t length = slash ? static_cast<size_t>(slash - path) : std::strlen(path);
   // findN only looks the text up and does not add it. A segment missing from the table yields
   // none and ends the search.
   InternedString name = StringTable::instance()->findN(path, length);
   if (!name)
      return nullptr;
   SimObject* member = findMemberByName(name);
   if (member && slash)
      return member->findChild(slash + 1);
   return member;
}

void SimSet::writeObject(std::string& out, uint32_t indent, uint32_t flags)
{
   // Iterates over a copy, so a member's writeObject that changes this list cannot disturb the
   // loop.
   std::vector<SimObject*> members = objectList;
   // An unselected set is not written itself, but its members are still offered at the same
   // indent, so selected members nested inside it are written.
   if ((flags & WriteSelectedOnly) && !isSelected())
   {
      for (SimObject* member : members)
         member->writeObject(out, indent, flags);
      return;
   }
   // Three spaces per level, so indent 2 gives 6 spaces.
   out.append(static_cast<size_t>(indent) * 3, ' ');
   out += StrConvert::formatString("new %s(%s) {\r\n", getClassName(), getName() ? getName() : "");
   writeFields(out, indent + 1);
   if (!members.empty())
   {
      out += "\r\n";
      for (SimObject* member : members)
         member->writeObject(out, indent + 1, flags);
   }
   out.append(static_cast<size_t>(indent) * 3, ' ');
   out += "};\r\n";
}

// ---- console methods --------------------------------------------------------------------

// Prints each member: id, name in quotes when it has one, class, "(g)" for sets.
EngineMethod(SimSet, listObjects, void, 0, 0)
{
   // Takes a snapshot of the members, in list order, before printing.
   std::vector<SimObject*> members(object->begin(), object->end());
   for (SimObject* member : members)
   {
      // The "(g)" mark comes from a dynamic_cast, so any subclass of SimSet is marked too.
      const char* kind = dynamic_cast<SimSet*>(member) ? "(g)" : "";
      if (member->getName())
         Con::print("   %d,\"%s\": %s %s", static_cast<int>(member->getId()), member->getName(),
                    member->getClassName(), kind);
      else
         Con::print("   %d: %s %s", static_cast<int>(member->getId()), member->getClassName(), kind);
   }
}

// add(object, ...): adds each object named.
EngineMethod(SimSet, add, void, 1, Con::kNoLimit)
{
   // Each name is resolved on its own. An unknown name is reported, and the remaining names are
   // still added.
   for (const char* name : args.from(0))
   {
      if (SimObject* member = Sim::lookupObject(name))
         object->addMember(member);
      else
         Con::print("Set::add: Object \"%s\" doesn't exist", name);
   }
}

// remove(object, ...): removes each object named.
EngineMethod(SimSet, remove, void, 1, Con::kNoLimit)
{
   for (const char* name : args.from(0))
   {
      SimObject* member = Sim::lookupObject(name);
      // Checks membership first so that the message covers both an unknown name and an object that
      // is not in the set.
      if (member && object->isMember(member))
         object->removeMember(member);
      else
         Con::print("Set::remove: Object \"%s\" does not exist in set", name);
   }
}

// Removes every member (a group deletes them).
EngineMethod(SimSet, clear, void, 0, 0)
{
   while (!object->empty())
   {
      // Stops when a removal leaves the size unchanged, such as an override that keeps the member,
      // so the loop cannot spin forever.
      size_t before = object->size();
      object->removeMember(object->first());
      if (object->size() == before)
         break;
   }
}

EngineMethod(SimSet, getCount, int32_t, 0, 0) { return static_cast<int32_t>(object->size()); }

// getObject(index): the member's id, -1 when the index is out of range.
EngineMethod(SimSet, getObject, int32_t, 1, 1)
{
   int32_t index = args.getInt(0);
   // Valid indices run from 0 to size-1. With 3 members, index 3 or -1 prints the message and
   // returns -1.
   if (index < 0 || static_cast<size_t>(index) >= object->size())
   {
      Con::print("Set::getObject index out of range.");
      return -1;
   }
   return static_cast<int32_t>(object->at(static_cast<size_t>(index))->getId());
}

// isMember(object)
EngineMethod(SimSet, isMember, bool, 1, 1)
{
   // args.object resolves the argument to an object. When that fails, the original text is echoed
   // in the message.
   SimObject* member = args.object(0);
   if (!member)
   {
      Con::print("SimSet::isMember: %s is not an object.", args.text(0));
      return false;
   }
   return object->isMember(member);
}

// bringToFront(object): moves a member to the front.
EngineMethod(SimSet, bringToFront, void, 1, 1)
{
   if (SimObject* member = args.object(0))
      object->reorderMember(member, object->first());
}

// pushToBack(object): moves a member to the back.
EngineMethod(SimSet, pushToBack, void, 1, 1)
{
   if (SimObject* member = args.object(0))
      object->reorderMember(member, nullptr);
}
