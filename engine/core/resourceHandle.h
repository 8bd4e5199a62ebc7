#pragma once
// Holds a loaded resource locked while it lives and yields its instance as T.
#include <string_view>
#include <utility>

#include "core/resManager.h"

template <class T>
class ResourceHandle
{
public:
   ResourceHandle() = default;
   /// Loads (or takes the cached instance of) a file through the manager.
   explicit ResourceHandle(std::string_view path, bool computeCRC = false)
      : ResourceHandle(ResourceManager::get(), path, computeCRC)
   {
   }
   ResourceHandle(ResourceManager* manager, std::string_view path, bool computeCRC = false)
      : mManager(manager), mEntry(manager ? manager->loadResource(path, computeCRC) : nullptr)
   {
   }
   ResourceHandle(const ResourceHandle& other) : mManager(other.mManager), mEntry(other.mEntry)
   {
      if (mEntry)
         mManager->lockResource(mEntry);
   }
   ResourceHandle(ResourceHandle&& other) noexcept
      : mManager(other.mManager), mEntry(std::exchange(other.mEntry, nullptr))
   {
   }
   ResourceHandle& operator=(ResourceHandle other) noexcept
   {
      std::swap(mManager, other.mManager);
      std::swap(mEntry, other.mEntry);
      return *this;
   }
   ~ResourceHandle() { reset(); }

   /// Releases the lock; the instance stays cached until a purge.
   void reset()
   {
      if (mEntry)
         mManager->unlockResource(std::exchange(mEntry, nullptr));
   }

   /// The instance, or null when nothing is held or it is not a T.
   T* get() const { return mEntry && mEntry->instance ? dynamic_cast<T*>(mEntry->instance.get()) : nullptr; }
   T* operator->() const { return get(); }
   T& operator*() const { return *get(); }
   explicit operator bool() const { return get() != nullptr; }
   ResourceEntry* getEntry() const { return mEntry; }

private:
   ResourceManager* mManager = nullptr;
   ResourceEntry* mEntry = nullptr;
};
