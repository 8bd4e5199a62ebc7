/*
 * Keeps scene objects in a wrapping grid of binCount by binCount square bins, each binSize wide,
 * so that area, point, line and collision queries only examine objects linked into the bins they
 * touch. Coordinates are reduced modulo the grid's total width, so distant places share bins, and
 * bin-linked candidates are still tested against their own box. Each registered object owns a
 * chain of pooled reference nodes, one per covered bin, each also threaded into that bin's doubly
 * linked list. Objects with a non-finite box, or one spanning the whole grid on both axes, go to
 * one extra overflow bin, and always-in-scope objects sit in a separate list. Each query bumps a
 * stamp that objects record when first offered, so an object linked into several bins is reported
 * once; objects are only added and queries only run once initialise has succeeded.
 */
#include "scene2d/fxSceneContainer2D.h"

#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "core/strConvert.h"
#include "scene2d/fxSceneGraph2D.h"
#include "scene2d/fxSceneObject2D.h"

fxSceneContainer2D::~fxSceneContainer2D() { destroy(); }

bool fxSceneContainer2D::validBinSettings(float binSize, int32_t binCount)
{
   // isfinite rejects NaN and infinities, which the comparisons alone would not all catch.
   return std::isfinite(binSize) && binSize > 0.0f && binCount >= 1 && binCount <= kMaxBinCount;
}

bool fxSceneContainer2D::initialise(fxSceneGraph2D* owner, float binSize, int32_t binCount)
{
   if (!validBinSettings(binSize, binCount))
   {
      Con::error("fxSceneContainer2D::initialise() - Invalid bin size or count! (%f, %d)", binSize, binCount);
      return false;
   }
   // Any earlier grid, its nodes and its always-in-scope list are dropped before the new settings
   // take effect.
   destroy();
   mOwner = owner;
   mBinSize = binSize;
   mBinCount = binCount;
   // One extra bin past the n*n grid is the overflow bin; for binCount 4 there are 17 entries and
   // the overflow bin is index 16.
   mBins.assign(static_cast<size_t>(binCount) * static_cast<size_t>(binCount) + 1, nullptr);
   return true;
}

void fxSceneContainer2D::destroy()
{
   // Clearing mChunks releases every pooled node at once, so the free list must be reset with it.
   mBins.clear();
   mChunks.clear();
   mFreeList = nullptr;
   mAlwaysInScope.clear();
   mBinCount = 0;
   mBinSize = 0.0f;
}

bool fxSceneContainer2D::binRange(float a, float b, float binSize, int32_t binCount, fxBinRange2D& range)
{
   if (!std::isfinite(a) || !std::isfinite(b))
      return false;
   // total is the grid's width; positions are taken modulo it, so the grid repeats across the
   // world.
   const float total = binSize * static_cast<float>(binCount);
   auto wrap = [total](float v) {
      // fmod keeps the sign of v: with total 40, v = -3 gives -3, which the next step turns into
      // 37.
      float w = std::fmod(v, total);
      if (w < 0.0f)
         w += total;
      // Adding total to a tiny negative remainder can round up to exactly total, e.g. -1e-9 + 40
      // gives 40.0f; this pulls it back inside the grid.
      if (w >= total)
         w = total - 0.01f;
      return w;
   };
   auto binOf = [binSize, binCount](float w) {
      // Rounding may still reach the bin past the last one.
      return std::clamp(static_cast<int32_t>(w / binSize), 0, binCount - 1);
   };
   // An interval exactly as wide as the grid wraps onto itself; it covers
   // every bin, as a wider one does.
   if (!(b - a < total))
   {
      // The range then spans binCount bins starting at a's bin; callers take indices modulo
      // binCount.
      range.first = binOf(wrap(a));
      range.last = range.first + binCount - 1;
      return true;
   }
   float wa = wrap(a);
   float wb = wrap(b);
   range.first = binOf(wa);
   range.last = binOf(wb);
   // When the interval wraps past the grid's edge, last is pushed up by binCount so that last >=
   // first. With binSize 10 and binCount 4, a = 35 and b = 45 give first 3 and last 0 + 4 = 4,
   // i.e. bins 3 and 0.
   if (a != b && wb < wa)
      range.last += binCount;
   return true;
}

fxBinReference2D* fxSceneContainer2D::allocateNode()
{
   // An empty free list grows by a whole chunk whose nodes are chained through nextInBin; chunks
   // are only released by destroy.
   if (!mFreeList)
   {
      mChunks.push_back(std::make_unique<fxBinReference2D[]>(kChunkNodes));
      fxBinReference2D* chunk = mChunks.back().get();
      for (uint32_t i = 0; i < kChunkNodes; ++i)
         chunk[i].nextInBin = i + 1 < kChunkNodes ? &chunk[i + 1] : nullptr;
      mFreeList = chunk;
   }
   fxBinReference2D* node = mFreeList;
   mFreeList = node->nextInBin;
   *node = fxBinReference2D{};
   return node;
}

void fxSceneContainer2D::freeNode(fxBinReference2D* node)
{
   *node = fxBinReference2D{};
   node->nextInBin = mFreeList;
   mFreeList = node;
}

// Counted by walking the free list, so the cost grows with the number of free nodes.
size_t fxSceneContainer2D::freeNodes() const
{
   size_t count = 0;
   for (const fxBinReference2D* node = mFreeList; node; node = node->nextInBin)
      ++count;
   return count;
}

// The node goes to the head of both the bin's list and the object's reference list; removeObject
// later walks the object's list to unlink each bin entry.
void fxSceneContainer2D::linkNode(fxSceneObject2D* object, uint32_t bin)
{
   fxBinReference2D* node = allocateNode();
   node->object = object;
   node->bin = bin;
   node->nextInBin = mBins[bin];
   if (node->nextInBin)
      node->nextInBin->previousInBin = node;
   mBins[bin] = node;
   fxContainerData2D& data = object->containerData();
   node->nextOfObject = data.references;
   data.references = node;
}

bool fxSceneContainer2D::objectRange(fxSceneObject2D* object, fxBinRange2D& x, fxBinRange2D& y) const
{
   const RectF& box = object->getWorldBox();
   return binRange(box.left(), box.right(), mBinSize, mBinCount, x) &&
          binRange(box.top(), box.bottom(), mBinSize, mBinCount, y);
}

void fxSceneContainer2D::addObject(fxSceneObject2D* object)
{
   if (!isInitialised())
      return;
   fxContainerData2D& data = object->containerData();
   // A second add of a registered object does nothing, so an object is never linked twice.
   if (data.registered)
      return;
   data.registered = true;
   // A stamp left by another container's queries must not hide the object
   // from this one's.
   data.queryStamp = 0;
   if (object->isAlwaysInScope())
   {
      data.inScopeList = true;
      mAlwaysInScope.push_back(object);
      return;
   }
   fxBinRange2D x, y;
   // The ranges are stored even when the object ends up in the overflow bin, so updateObject can
   // compare against them.
   bool finite = objectRange(object, x, y);
   data.minX = x.first;
   data.maxX = x.last;
   data.minY = y.first;
   data.maxY = y.last;
   const int32_t n = mBinCount;
   // An object is linked per bin only if it covers fewer than n bins on at least one axis;
   // otherwise one overflow link replaces n*n links. Indices past n-1 from a wrapped range fold
   // back through % n.
   if (finite && (x.last - x.first + 1 < n || y.last - y.first + 1 < n))
   {
      for (int32_t j = y.first; j <= y.last; ++j)
         for (int32_t i = x.first; i <= x.last; ++i)
            linkNode(object, static_cast<uint32_t>((j % n) * n + (i % n)));
   }
   else
      linkNode(object, static_cast<uint32_t>(n * n));
}

void fxSceneContainer2D::removeObject(fxSceneObject2D* object)
{
   fxContainerData2D& data = object->containerData();
   if (!data.registered)
      return;
   data.registered = false;
   // Always-in-scope objects have no bin nodes, only their entry in mAlwaysInScope.
   if (data.inScopeList)
   {
      data.inScopeList = false;
      auto found = std::find(mAlwaysInScope.begin(), mAlwaysInScope.end(), object);
      if (found == mAlwaysInScope.end())
      {
         InternedString name = object->getName();
         Con::error("fxSceneContainer2D::removeSceneObject() - Object 'Always Scope' but not in Scope-List! (%s)",
                    name ? name : StrConvert::fromInt(object->getId()).c_str());
         // The flags are already cleared, so the object still counts as removed.
         return;
      }
      mAlwaysInScope.erase(found);
      return;
   }
   fxBinReference2D* node = data.references;
   data.references = nullptr;
   while (node)
   {
      fxBinReference2D* next = node->nextOfObject;
      // The head node of a bin has no previous node, so the bin's head pointer is moved instead.
      if (node->previousInBin)
         node->previousInBin->nextInBin = node->nextInBin;
      else
         mBins[node->bin] = node->nextInBin;
      if (node->nextInBin)
         node->nextInBin->previousInBin = node->previousInBin;
      freeNode(node);
      node = next;
   }
}

// Returns true only when the object was relinked; an unregistered object is added and still
// reports false.
bool fxSceneContainer2D::updateObject(fxSceneObject2D* object)
{
   if (!isInitialised() || !object->isEnabled())
      return false;
   fxContainerData2D& data = object->containerData();
   if (!data.registered)
   {
      addObject(object);
      return false;
   }
   if (data.inScopeList)
      return false;
   fxBinRange2D x, y;
   bool finite = objectRange(object, x, y);
   // References are only ever linked by linkNode, so an object in the overflow bin has exactly one
   // node, and checking the head of its chain is enough.
   bool inOverflow = data.references && data.references->bin == static_cast<uint32_t>(mBinCount * mBinCount);
   // An unchanged range normally means no work, except when the object sits in the overflow bin
   // yet now covers fewer than n bins on an axis. A range stored while the box was not finite came
   // from a binRange that returned false without writing its output, so it cannot be trusted.
   if (finite && x.first == data.minX && x.last == data.maxX && y.first == data.minY && y.last == data.maxY &&
       !(inOverflow && (x.last - x.first + 1 < mBinCount || y.last - y.first + 1 < mBinCount)))
      return false;
   // A non-finite box already in the overflow bin stays there.
   if (!finite && inOverflow)
      return false;
   // Relinking is a full remove and add, so every node of the object is returned to the pool and
   // taken again.
   removeObject(object);
   addObject(object);
   if (mOwner)
      ++mOwner->currentStats().binReloc;
   return true;
}

bool fxSceneContainer2D::passesFilter(fxSceneObject2D* object, const Query& query) const
{
   if (!object->isEnabled() || object->isPendingDelete())
      return false;
   if (query.pickableOnly && !object->isPickable())
      return false;
   if (!query.showInvisible && !object->isVisible())
      return false;
   fxContainerData2D& data = object->containerData();
   // The stamp is written even when the masks then reject the object, so its other bins in the
   // same query skip it at once.
   if (data.queryStamp == mQueryStamp)
      return false;
   data.queryStamp = mQueryStamp;
   return (object->getLayerMask() & query.layerMask) && (object->getGroupMask() & query.groupMask);
}

template <class Hits>
void fxSceneContainer2D::offer(fxSceneObject2D* object, Query& query, Hits& hits)
{
   ++mBinVisits;
   // hits is the query's own geometric test, run only after the cheaper flag, mask and duplicate
   // checks pass.
   if (passesFilter(object, query) && hits(object))
   {
      ++query.found;
      query.callback(object, query.userData);
   }
}

template <class Hits>
void fxSceneContainer2D::walkBin(fxBinReference2D* node, Query& query, Hits& hits)
{
   // Callbacks only collect: they must not add or remove objects.
   while (node)
   {
      fxBinReference2D* next = node->nextInBin;
      offer(node->object, query, hits);
      node = next;
   }
}

uint32_t fxSceneContainer2D::findObjectsInArea(const RectF& area, uint32_t layerMask, uint32_t groupMask,
                                               bool showInvisible, bool pickableOnly, Callback callback,
                                               void* userData)
{
   if (!isInitialised())
      return 0;
   // A fresh stamp makes every object eligible once more for this query.
   ++mQueryStamp;
   Query query{layerMask, groupMask, showInvisible, pickableOnly, callback, userData};
   auto overlaps = [&](fxSceneObject2D* object) { return object->getWorldBox().overlaps(area); };
   auto visit = [&](fxBinReference2D* node) { walkBin(node, query, overlaps); };
   visitArea(area, visit);
   // Overflow objects are tested against the area like bin objects; visitArea returning false for
   // a non-finite area leaves only these and the always-in-scope objects.
   visit(mBins[static_cast<size_t>(mBinCount * mBinCount)]);
   auto always = [](fxSceneObject2D*) { return true; };
   // Always-in-scope objects pass the filters but skip the area test.
   for (fxSceneObject2D* object : mAlwaysInScope)
      offer(object, query, always);
   return query.found;
}

template <class Visit>
bool fxSceneContainer2D::visitArea(const RectF& area, Visit&& visit)
{
   const int32_t n = mBinCount;
   fxBinRange2D x, y;
   if (!binRange(area.left(), area.right(), mBinSize, n, x) || !binRange(area.top(), area.bottom(), mBinSize, n, y))
      return false;
   // Each bin once, even when the range wraps onto itself.
   int32_t columns = std::min(x.last - x.first + 1, n);
   int32_t rows = std::min(y.last - y.first + 1, n);
   for (int32_t j = y.first; j < y.first + rows; ++j)
      for (int32_t i = x.first; i < x.first + columns; ++i)
         visit(mBins[static_cast<size_t>((j % n) * n + (i % n))]);
   return true;
}

uint32_t fxSceneContainer2D::findObjectsAtPoint(const Point2F& point, uint32_t layerMask, uint32_t groupMask,
                                                bool showInvisible, Callback callback, void* userData)
{
   // A point is searched as a 1 by 1 area at it, and only pickable objects qualify.
   return findObjectsInArea(RectF(point.x, point.y, 1.0f, 1.0f), layerMask, groupMask, showInvisible, true, callback,
                            userData);
}

namespace
{
/// Whether the segment meets the box (slab test; touching counts).
bool segmentMeetsBox(const Point2F& start, const Point2F& end, const RectF& box)
{
   // tEnter and tExit bound the part of the segment, as fractions from 0 to 1, that lies within
   // the box so far.
   float tEnter = 0.0f, tExit = 1.0f;
   const float from[2] = {start.x, start.y};
   const float delta[2] = {end.x - start.x, end.y - start.y};
   const float low[2] = {box.left(), box.top()};
   const float high[2] = {box.right(), box.bottom()};
   for (int axis = 0; axis < 2; ++axis)
   {
      // A segment parallel to this axis meets the box only if it already lies within the slab.
      if (delta[axis] == 0.0f)
      {
         if (from[axis] < low[axis] || from[axis] > high[axis])
            return false;
         continue;
      }
      float t0 = (low[axis] - from[axis]) / delta[axis];
      float t1 = (high[axis] - from[axis]) / delta[axis];
      // A negative delta gives the far side's time first, so the two are swapped.
      if (t0 > t1)
         std::swap(t0, t1);
      tEnter = std::max(tEnter, t0);
      tExit = std::min(tExit, t1);
      // Written as a negated test so that NaN times also reject. For start (0,0), end (10,0) and
      // box x 5..8, y -1..1: x gives 0.5..0.8, y is parallel and inside, so the segment meets the
      // box.
      if (!(tEnter <= tExit))
         return false;
   }
   return true;
}
} // namespace

template <class Visit>
void fxSceneContainer2D::visitLine(const Point2F& start, const Point2F& end, Visit&& visit)
{
   if (!start.isFinite() || !end.isFinite())
      return;
   const int32_t n = mBinCount;
   const float total = mBinSize * static_cast<float>(n);
   auto bin = [&](int32_t i, int32_t j) { visit(mBins[static_cast<size_t>((j % n) * n + (i % n))]); };
   // Ordering by x lets the slicing below walk columns from left to right.
   const Point2F& left = start.x <= end.x ? start : end;
   const Point2F& right = start.x <= end.x ? end : start;
   const float top = std::min(start.y, end.y), bottom = std::max(start.y, end.y);
   fxBinRange2D x, y;
   if (!binRange(left.x, right.x, mBinSize, n, x) || !binRange(top, bottom, mBinSize, n, y))
      return;
   // The segment stays within one column of bins, so only the rows of that column are visited,
   // clamped to n.
   if (x.first == x.last && !(right.x - left.x > total))
   {
      for (int32_t j = y.first; j < y.first + std::min(y.last - y.first + 1, n); ++j)
         bin(x.first, j);
      return;
   }
   // Likewise a segment within one row visits only that row's columns.
   if (y.first == y.last && !(bottom - top > total))
   {
      for (int32_t i = x.first; i < x.first + std::min(x.last - x.first + 1, n); ++i)
         bin(i, y.first);
      return;
   }
   // Slices one bin wide along x; a segment crossing more columns than the
   // grid has visits every bin once instead.
   const double firstColumn = std::floor(static_cast<double>(left.x) / mBinSize);
   // slices counts unwrapped columns from left.x to right.x; it is compared in double so a huge
   // span cannot overflow an int.
   const double slices = std::floor(static_cast<double>(right.x) / mBinSize) - firstColumn + 1.0;
   if (!(slices <= static_cast<double>(n)))
   {
      for (int32_t j = 0; j < n; ++j)
         for (int32_t i = 0; i < n; ++i)
            bin(i, j);
      return;
   }
   // Both single-column and single-row cases have returned, so right.x > left.x here and the slope
   // is finite.
   const float slope = (right.y - left.y) / (right.x - left.x);
   for (int32_t k = 0; k < static_cast<int32_t>(slices); ++k)
   {
      // Each slice is the part of the segment inside one column. With binSize 10, left (5,0) and
      // right (25,20), slope 1 gives slices 5..10, 10..20 and 20..25, covering rows 0, 0..1 and
      // 1..2.
      float sliceLeft = std::max(left.x, static_cast<float>((firstColumn + k) * mBinSize));
      float sliceRight = std::min(right.x, static_cast<float>((firstColumn + k + 1) * mBinSize));
      float y0 = left.y + (sliceLeft - left.x) * slope;
      float y1 = left.y + (sliceRight - left.x) * slope;
      float middle = (sliceLeft + sliceRight) * 0.5f;
      fxBinRange2D column, rows;
      // The slice's midpoint names its column without edge rounding, and binRange wraps it into
      // the grid.
      if (!binRange(middle, middle, mBinSize, n, column) ||
          !binRange(std::min(y0, y1), std::max(y0, y1), mBinSize, n, rows))
         continue;
      for (int32_t j = rows.first; j < rows.first + std::min(rows.last - rows.first + 1, n); ++j)
         bin(column.first, j);
   }
}

uint32_t fxSceneContainer2D::findObjectsOnLine(const Point2F& start, const Point2F& end, uint32_t layerMask,
                                               uint32_t groupMask, bool showInvisible, Callback callback,
                                               void* userData)
{
   if (!isInitialised())
      return 0;
   ++mQueryStamp;
   Query query{layerMask, groupMask, showInvisible, true, callback, userData};
   // The box test runs first as a cheap reject before the polygon ray cast.
   auto crosses = [&](fxSceneObject2D* object) {
      float time = 0.0f;
      Point2F normal;
      if (!segmentMeetsBox(start, end, object->getWorldBox()) ||
          !object->getPhysics().castRay(start, end, time, normal))
         return false;
      // The entry fraction is left on the object for the callback to read.
      object->containerData().lineHitTime = time;
      return true;
   };
   auto visit = [&](fxBinReference2D* node) { walkBin(node, query, crosses); };
   // Only the overflow bin and the bins along the line are searched, so always-in-scope objects
   // are not considered by this query.
   visit(mBins[static_cast<size_t>(mBinCount * mBinCount)]);
   visitLine(start, end, visit);
   return query.found;
}

uint32_t fxSceneContainer2D::findCollisionCandidates(fxSceneObject2D* object, float dt, Callback callback,
                                                     void* userData)
{
   if (!isInitialised())
      return 0;
   ++mQueryStamp;
   RectF search = object->getWorldBox();
   const Point2F sweep = object->getPhysics().getLinearVelocity() * dt;
   // The search box is stretched in the direction of motion. A box at x 0 of width 10 with sweep.x
   // -4 becomes x -4 of width 14, covering -4..10.
   if (sweep.x < 0.0f)
      search.point.x += sweep.x;
   search.extent.x += std::fabs(sweep.x);
   if (sweep.y < 0.0f)
      search.point.y += sweep.y;
   search.extent.y += std::fabs(sweep.y);
   const uint32_t groupMask = object->getCollisionGroupMask();
   const uint32_t layerMask = object->getCollisionLayerMask();
   uint32_t found = 0;
   uint32_t visits = 0;
   auto visit = [&](fxBinReference2D* node) {
      for (; node; node = node->nextInBin)
      {
         ++visits;
         fxSceneObject2D* candidate = node->object;
         if (candidate == object || !candidate->isEnabled() || candidate->isPendingDelete())
            continue;
         fxContainerData2D& data = candidate->containerData();
         if (data.queryStamp == mQueryStamp)
            continue;
         data.queryStamp = mQueryStamp;
         // The moving object's collision masks are tested against each candidate's own group and
         // layer masks; visibility and pickability play no part.
         if (!(candidate->getGroupMask() & groupMask) || !(candidate->getLayerMask() & layerMask) ||
             !candidate->getWorldBox().overlaps(search))
            continue;
         ++found;
         callback(candidate, userData);
      }
   };
   visitArea(search, visit);
   // Every node walked is added to the scene's binCollis statistic, including those skipped as
   // duplicates.
   visit(mBins[static_cast<size_t>(mBinCount * mBinCount)]);
   if (mOwner)
      mOwner->currentStats().binCollis += visits;
   return found;
}

std::vector<fxSceneObject2D*> fxSceneContainer2D::objectsInBin(int32_t i, int32_t j) const
{
   std::vector<fxSceneObject2D*> objects;
   if (!isInitialised())
      return objects;
   // A negative i selects the overflow bin, whatever j is.
   size_t bin = i < 0 ? static_cast<size_t>(mBinCount * mBinCount) : static_cast<size_t>(j * mBinCount + i);
   for (const fxBinReference2D* node = mBins[bin]; node; node = node->nextInBin)
      objects.push_back(node->object);
   return objects;
}
