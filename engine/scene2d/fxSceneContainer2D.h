#pragma once
// The spatial hash of a scene: square bins over which objects are
// registered by their world bounding boxes. The grid wraps around, so a
// fixed number of bins covers an unbounded world; objects too large for it
// go to an overflow list, always-in-scope objects to a list of their own.
#include <cstdint>
#include <memory>
#include <vector>

#include "math/mRectF.h"

class fxSceneObject2D;
class fxSceneGraph2D;

/// One registration of an object in one bin (or in the overflow list).
struct fxBinReference2D
{
   fxSceneObject2D* object = nullptr;
   fxBinReference2D* nextInBin = nullptr;
   fxBinReference2D* previousInBin = nullptr;
   fxBinReference2D* nextOfObject = nullptr;
   uint32_t bin = 0;
};

/// What the container keeps in each object.
struct fxContainerData2D
{
   fxBinReference2D* references = nullptr;
   uint32_t queryStamp = 0;
   /// Where the last line query hit the object (0..1 along the segment).
   float lineHitTime = 0.0f;
   int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
   bool registered = false;
   bool inScopeList = false;
};

/// Bins of one axis: first and last index; last may pass n - 1 (visited mod n).
struct fxBinRange2D
{
   int32_t first = 0;
   int32_t last = 0;
   bool operator==(const fxBinRange2D&) const = default;
};

class fxSceneContainer2D
{
public:
   static constexpr uint32_t kChunkNodes = 4096;
   static constexpr int32_t kMaxBinCount = 4096;

   /// Receives each object a query selects; it must not change the container.
   using Callback = void (*)(fxSceneObject2D* object, void* userData);

   fxSceneContainer2D() = default;
   ~fxSceneContainer2D();
   fxSceneContainer2D(const fxSceneContainer2D&) = delete;
   fxSceneContainer2D& operator=(const fxSceneContainer2D&) = delete;

   /// A size that is not positive and finite, or a count outside 1..4096,
   /// is refused with a console error and leaves the container as it was.
   static bool validBinSettings(float binSize, int32_t binCount);
   bool initialise(fxSceneGraph2D* owner, float binSize, int32_t binCount);
   /// Drops every bin and reference (objects keep stale bookkeeping; the
   /// scene removes its objects first).
   void destroy();
   bool isInitialised() const { return mBinCount > 0; }
   float getBinSize() const { return mBinSize; }
   int32_t getBinCount() const { return mBinCount; }

   /// The bins an interval [a, b] covers on one axis; false for a
   /// non-finite interval (such an object lives in the overflow list).
   static bool binRange(float a, float b, float binSize, int32_t binCount, fxBinRange2D& range);

   void addObject(fxSceneObject2D* object);
   void removeObject(fxSceneObject2D* object);
   /// Re-bins an enabled object whose bin range changed; true when it moved.
   bool updateObject(fxSceneObject2D* object);

   /// Objects whose box overlaps `area` (always-in-scope ones regardless)
   /// and that pass the filter; returns how many were passed to `callback`.
   uint32_t findObjectsInArea(const RectF& area, uint32_t layerMask, uint32_t groupMask, bool showInvisible,
                              bool pickableOnly, Callback callback, void* userData);

   /// An area query of (x, y, 1, 1) over pickable objects.
   uint32_t findObjectsAtPoint(const Point2F& point, uint32_t layerMask, uint32_t groupMask, bool showInvisible,
                               Callback callback, void* userData);

   /// Pickable objects whose collision polygon the segment crosses: the
   /// overflow list, then the bins along the segment, each bin at most once.
   /// Each object's hit time is left in its container data.
   uint32_t findObjectsOnLine(const Point2F& start, const Point2F& end, uint32_t layerMask, uint32_t groupMask,
                              bool showInvisible, Callback callback, void* userData);

   /// Objects a sending object may touch within dt: enabled, not pending,
   /// in its collision masks, with boxes overlapping its box swept by its
   /// velocity. Every node visited counts into the owner's `BinCollis`.
   uint32_t findCollisionCandidates(fxSceneObject2D* object, float dt, Callback callback, void* userData);

   // ---- inspection (tests, statistics) ----------------------------------------------------
   uint32_t binVisits() const { return mBinVisits; }
   size_t allocatedNodes() const { return mChunks.size() * kChunkNodes; }
   size_t freeNodes() const;
   /// Objects registered in bin (i, j) or, with i < 0, in the overflow list.
   std::vector<fxSceneObject2D*> objectsInBin(int32_t i, int32_t j) const;
   const std::vector<fxSceneObject2D*>& alwaysInScope() const { return mAlwaysInScope; }

private:
   fxBinReference2D* allocateNode();
   void freeNode(fxBinReference2D* node);
   void linkNode(fxSceneObject2D* object, uint32_t bin);
   /// Computes the object's range; false when it belongs in the overflow list.
   bool objectRange(fxSceneObject2D* object, fxBinRange2D& x, fxBinRange2D& y) const;
   /// Visits the bins of a box's ranges, each once; false for a non-finite box.
   template <class Visit>
   bool visitArea(const RectF& area, Visit&& visit);
   template <class Visit>
   void visitLine(const Point2F& start, const Point2F& end, Visit&& visit);
   /// What an area or line query selects by, and what it found so far.
   struct Query
   {
      uint32_t layerMask;
      uint32_t groupMask;
      bool showInvisible;
      bool pickableOnly;
      Callback callback;
      void* userData;
      uint32_t found = 0;
   };
   /// Enabled, not pending, not yet seen by this query, and in its filter.
   bool passesFilter(fxSceneObject2D* object, const Query& query) const;
   /// Counts a visit; an object that passes the filter and `hits` goes to
   /// the query's callback.
   template <class Hits>
   void offer(fxSceneObject2D* object, Query& query, Hits& hits);
   /// Offers every object of one bin's list.
   template <class Hits>
   void walkBin(fxBinReference2D* node, Query& query, Hits& hits);

   fxSceneGraph2D* mOwner = nullptr;
   float mBinSize = 0.0f;
   int32_t mBinCount = 0;
   // n x n bin heads, then the overflow list's head.
   std::vector<fxBinReference2D*> mBins;
   std::vector<std::unique_ptr<fxBinReference2D[]>> mChunks;
   fxBinReference2D* mFreeList = nullptr;
   std::vector<fxSceneObject2D*> mAlwaysInScope;
   uint32_t mQueryStamp = 0;
   uint32_t mBinVisits = 0;
};
