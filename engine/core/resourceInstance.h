#pragma once
// The base of every resource the resource manager loads and caches: bitmaps,
// fonts, sound buffers.
class ResourceEntry;

class ResourceInstance
{
public:
   ResourceInstance() = default;
   virtual ~ResourceInstance() = default;
   ResourceInstance(const ResourceInstance&) = delete;
   ResourceInstance& operator=(const ResourceInstance&) = delete;

   /// The entry this instance was loaded from; set by the resource manager.
   ResourceEntry* mSourceResource = nullptr;
};
