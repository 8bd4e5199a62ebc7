#pragma once
// SimSet: a list of objects that does not own them. The set watches each
// member and drops it when the member is deleted.
#include <vector>

#include "console/simObject.h"

class SimSet : public SimObject
{
   DECLARE_CONOBJECT(SimSet, SimObject);

   using iterator = std::vector<SimObject*>::const_iterator;

   ~SimSet() override;

   /// Appends the object unless it is already a member.
   virtual void addMember(SimObject* object);
   virtual void removeMember(SimObject* object);
   /// Moves the object to the end, adding it when it is not a member.
   virtual void pushMember(SimObject* object);
   /// Removes the last member.
   virtual void popMember();
   /// Moves `object` just before `target`, or to the end without one; false
   /// when either is not a member. Keeps the order of the others.
   bool reorderMember(SimObject* object, SimObject* target);
   /// A set that keeps order closes the gap a removed member leaves; by
   /// default the last member fills it.
   void setKeepsOrder(bool keepsOrder) { mKeepsOrder = keepsOrder; }

   bool isMember(const SimObject* object) const;
   size_t size() const { return objectList.size(); }
   bool empty() const { return objectList.empty(); }
   SimObject* at(size_t index) const { return objectList[index]; }
   SimObject* first() const { return objectList.empty() ? nullptr : objectList.front(); }
   SimObject* last() const { return objectList.empty() ? nullptr : objectList.back(); }
   iterator begin() const { return objectList.begin(); }
   iterator end() const { return objectList.end(); }
   /// The first member of that name, or none.
   virtual SimObject* findMemberByName(InternedString name) const;

   void onRemove() override;
   void onWatchedDeleted(SimObject* object) override;
   SimObject* findChild(const char* path) override;
   void writeObject(std::string& out, uint32_t indent, uint32_t flags) override;

protected:
   /// Takes the object out of the list; the last member fills its slot.
   bool removeFromList(SimObject* object);
   /// The members sorted by id, highest first.
   std::vector<SimObject*> membersByIdDescending() const;

   std::vector<SimObject*> objectList;

private:
   bool mKeepsOrder = false;
};
