/*
 * Two object lookups: a fixed bucket table chained through each object's nextInIdBucket and picked
 * by masking the id, and a name map holding every object of a name in insertion order, where find
 * returns the newest.
 */
#include "console/simDictionary.h"

#include "console/simObject.h"

// ---- SimIdDictionary -----------------------------------------------------------

SimIdDictionary::SimIdDictionary() : mBuckets(kBucketCount, nullptr) {}

void SimIdDictionary::insert(SimObject* object)
{
   SimObject*& head = mBuckets[object->objectId & (kBucketCount - 1)];
   // The object is pushed at the head of its chain. Inserting it twice would make it point to
   // itself.
   object->nextInIdBucket = head;
   head = object;
}

void SimIdDictionary::remove(SimObject* object)
{
   SimObject** link = &mBuckets[object->objectId & (kBucketCount - 1)];
   // Walking pointer-to-link handles the head like any other node. An absent object is left alone.
   for (; *link; link = &(*link)->nextInIdBucket)
      if (*link == object)
      {
         *link = object->nextInIdBucket;
         object->nextInIdBucket = nullptr;
         return;
      }
}

// ---- SimNameDictionary -------------------------------------------------------------

void SimNameDictionary::insert(SimObject* object)
{
   if (object->objectName)
      mTable[object->objectName].push_back(object);
}

void SimNameDictionary::remove(SimObject* object)
{
   if (!object->objectName)
      return;
   auto found = mTable.find(object->objectName);
   if (found == mTable.end())
      return;
   std::vector<SimObject*>& holders = found->second;
   for (auto it = holders.rbegin(); it != holders.rend(); ++it)
      if (*it == object)
      {
         // The search runs from the back, so the newest entry for the object goes; next(it).base()
         // names that same element.
         holders.erase(std::next(it).base());
         break;
      }
   // Empty lists are erased so that find never calls back() on an empty vector.
   if (holders.empty())
      mTable.erase(found);
}

SimObject* SimNameDictionary::find(InternedString name) const
{
   if (!name)
      return nullptr;
   auto found = mTable.find(name);
   return found == mTable.end() ? nullptr : found->second.back();
}

size_t SimNameDictionary::size() const
{
   size_t count = 0;
   for (const auto& [name, holders] : mTable)
      count += holders.size();
   return count;
}
