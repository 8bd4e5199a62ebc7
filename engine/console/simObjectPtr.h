#pragma once
// A pointer to a SimObject that becomes null when the object is removed
// from the object system or destroyed, so holders never see a dead object.
#include "console/simObject.h"

template <class T>
class SimObjectPtr
{
public:
   SimObjectPtr() = default;
   SimObjectPtr(T* object) { set(object); }
   SimObjectPtr(const SimObjectPtr& other) { set(other.get()); }
   SimObjectPtr& operator=(const SimObjectPtr& other)
   {
      set(other.get());
      return *this;
   }
   SimObjectPtr& operator=(T* object)
   {
      set(object);
      return *this;
   }
   ~SimObjectPtr() { set(nullptr); }

   T* get() const { return static_cast<T*>(mObject); }
   T* operator->() const { return get(); }
   T& operator*() const { return *get(); }
   operator T*() const { return get(); }
   explicit operator bool() const { return mObject != nullptr; }

private:
   void set(T* object)
   {
      SimObject* next = object;
      if (mObject == next)
         return;
      if (mObject)
         mObject->removePointerRef(&mObject);
      mObject = next;
      if (mObject)
         mObject->addPointerRef(&mObject);
   }

   SimObject* mObject = nullptr;
};
