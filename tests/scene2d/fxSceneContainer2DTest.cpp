/*
 * Tests fxSceneContainer2D, a grid whose bins wrap, so any finite world position maps onto a fixed
 * number of bins per axis, with an overflow list for objects too large or not finite. binRange
 * turns an interval into a first and last bin, where last may run past the count to show wrapping.
 * Objects are added, rebinned by updateObject and removed back into a node pool. Area and line
 * queries report matches through a callback with a user pointer, and must report each object once
 * even when it fills several bins. Queries mark objects with stamps that must not carry over
 * between containers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "scene2d/fxSceneContainer2D.h"
#include "scene2d/fxSceneObject2D.h"
#include "support/consoleCapture.h"

namespace
{
// Takes the top-left corner and a size, and places the object's centre accordingly.
std::unique_ptr<fxSceneObject2D> boxObject(float left, float top, float width, float height)
{
   auto object = std::make_unique<fxSceneObject2D>();
   object->setSize({width, height});
   object->setPosition({left + width * 0.5f, top + height * 0.5f});
   return object;
}

// Collects each object the area query reports into a vector through the user pointer. By default
// all layers and groups are accepted and invisible objects are skipped.
std::vector<fxSceneObject2D*> query(fxSceneContainer2D& container, const RectF& area, bool showInvisible = false,
                                   uint32_t layerMask = ~0u, uint32_t groupMask = ~0u)
{
   std::vector<fxSceneObject2D*> found;
   container.findObjectsInArea(area, layerMask, groupMask, showInvisible, false,
                               [](fxSceneObject2D* object, void* user) {
                                  static_cast<std::vector<fxSceneObject2D*>*>(user)->push_back(object);
                               },
                               &found);
   return found;
}
} // namespace

TEST(fxSceneContainer2D, BinRangesWrapAroundTheGrid)
{
   const float kInf = std::numeric_limits<float>::infinity();
   // With 20-unit bins and 256 of them, the grid repeats every 5120 units. 5110 falls in bin 255
   // and 5130 in bin 256, which stands for bin 0, so last stays above first. -10 gives bin -1,
   // which wraps to 255. 10240 is bin 512, which wraps to 0. A span at least 5120 wide is capped
   // at 256 bins: -30 starts in bin 254 and ends at 254 + 255 = 509. Infinite or NaN ends return
   // false.
   struct Case
   {
      float a, b;
      bool finite;
      int32_t first, last;
   } cases[] = {
      {0.0f, 19.0f, true, 0, 0},
      {5.0f, 45.0f, true, 0, 2},
      {5110.0f, 5130.0f, true, 255, 256},  // across the seam: bin 255 then bin 0
      {-10.0f, 10.0f, true, 255, 256},      // negative coordinates wrap too
      {5120.0f, 5120.0f, true, 0, 0},
      {0.0f, 5121.0f, true, 0, 255},        // wider than the grid: every bin once
      {-30.0f, 5090.0f, true, 254, 509},    // exactly as wide as the grid
      {10240.0f, 10259.0f, true, 0, 0},
      {-kInf, 5.0f, false, 0, 0},
      {std::nanf(""), 5.0f, false, 0, 0},
   };
   for (const Case& c : cases)
   {
      fxBinRange2D range;
      bool finite = fxSceneContainer2D::binRange(c.a, c.b, 20.0f, 256, range);
      EXPECT_EQ(finite, c.finite) << c.a << " " << c.b;
      if (c.finite)
      {
         EXPECT_EQ(range.first, c.first) << c.a << " " << c.b;
         EXPECT_EQ(range.last, c.last) << c.a << " " << c.b;
      }
   }
}

TEST(fxSceneContainer2D, RefusesBinsItCannotBuild)
{
   fxSceneContainer2D container;
   ConsoleCapture capture;
   // Bin sizes that are zero, negative, NaN or infinite, and counts of 0 or above 4096, are each
   // refused with one console line, six in all.
   EXPECT_FALSE(container.initialise(nullptr, 0.0f, 256));
   EXPECT_FALSE(container.initialise(nullptr, -1.0f, 256));
   EXPECT_FALSE(container.initialise(nullptr, std::nanf(""), 256));
   EXPECT_FALSE(container.initialise(nullptr, std::numeric_limits<float>::infinity(), 256));
   EXPECT_FALSE(container.initialise(nullptr, 20.0f, 0));
   EXPECT_FALSE(container.initialise(nullptr, 20.0f, 4097));
   EXPECT_FALSE(container.isInitialised());
   EXPECT_EQ(capture.lines().size(), 6u);
   // 4096 is the largest count accepted.
   ASSERT_TRUE(container.initialise(nullptr, 20.0f, 4096));
   // A refused re-initialisation keeps the grid as it was.
   EXPECT_FALSE(container.initialise(nullptr, 20.0f, -1));
   EXPECT_EQ(container.getBinCount(), 4096);
}

TEST(fxSceneContainer2D, ObjectsGoToTheirBinsOrTheOverflowList)
{
   fxSceneContainer2D container;
   ASSERT_TRUE(container.initialise(nullptr, 20.0f, 256));
   // seam spans bins 255 and 0. wide is more than 5120 units across, so it sits once in every bin
   // of row 0. huge is 6000 on both axes and goes to the overflow list, read as bin (-1, 0), as
   // does lost with its NaN position.
   auto seam = boxObject(5110.0f, 0.0f, 20.0f, 10.0f);
   auto wide = boxObject(0.0f, 0.0f, 5121.0f, 10.0f);
   auto huge = boxObject(0.0f, 0.0f, 6000.0f, 6000.0f);
   auto lost = boxObject(0.0f, 0.0f, 10.0f, 10.0f);
   lost->setPosition({std::nanf(""), 0.0f});
   for (auto* o : {seam.get(), wide.get(), huge.get(), lost.get()})
      container.addObject(o);

   auto inBin = [&](fxSceneObject2D* o, int i, int j) {
      auto list = container.objectsInBin(i, j);
      return std::count(list.begin(), list.end(), o);
   };
   EXPECT_EQ(inBin(seam.get(), 255, 0), 1);
   EXPECT_EQ(inBin(seam.get(), 0, 0), 1);
   EXPECT_EQ(inBin(seam.get(), 1, 0), 0);
   for (int i : {0, 100, 255})
      EXPECT_EQ(inBin(wide.get(), i, 0), 1) << i;
   EXPECT_EQ(inBin(wide.get(), 0, 1), 0);
   EXPECT_EQ(inBin(huge.get(), -1, 0), 1);
   EXPECT_EQ(inBin(huge.get(), 0, 0), 0);
   EXPECT_EQ(inBin(lost.get(), -1, 0), 1);

   // Removing returns every node to the pool.
   size_t allocated = container.allocatedNodes();
   for (auto* o : {seam.get(), wide.get(), huge.get(), lost.get()})
      container.removeObject(o);
   EXPECT_EQ(container.freeNodes(), allocated);
   EXPECT_EQ(allocated, size_t(fxSceneContainer2D::kChunkNodes));
}

TEST(fxSceneContainer2D, UpdateRebinsOnlyWhenTheRangeChanges)
{
   fxSceneContainer2D container;
   ASSERT_TRUE(container.initialise(nullptr, 20.0f, 256));
   auto object = boxObject(1.0f, 1.0f, 5.0f, 5.0f);
   container.addObject(object.get());
   // Centred at 10, the box spans 7.5..12.5, still bin 0, so updateObject reports no change.
   // Centred at 30 it spans 27.5..32.5, which is bin 1.
   object->setPosition({10.0f, 10.0f}); // still bin (0, 0)
   EXPECT_FALSE(container.updateObject(object.get()));
   object->setPosition({30.0f, 10.0f});
   EXPECT_TRUE(container.updateObject(object.get()));
   EXPECT_EQ(container.objectsInBin(1, 0).size(), 1u);
   EXPECT_TRUE(container.objectsInBin(0, 0).empty());
   // Becoming non-finite moves it to the overflow list, and back again.
   object->setPosition({std::numeric_limits<float>::infinity(), 0.0f});
   EXPECT_TRUE(container.updateObject(object.get()));
   EXPECT_EQ(container.objectsInBin(-1, 0).size(), 1u);
   object->setPosition({30.0f, 10.0f});
   EXPECT_TRUE(container.updateObject(object.get()));
   EXPECT_TRUE(container.objectsInBin(-1, 0).empty());
   // A disabled object is left alone.
   object->setEnabled(false);
   object->setPosition({90.0f, 10.0f});
   EXPECT_FALSE(container.updateObject(object.get()));
   container.removeObject(object.get());
}

TEST(fxSceneContainer2D, AreaQueryFiltersAndFindsEachObjectOnce)
{
   fxSceneContainer2D container;
   ASSERT_TRUE(container.initialise(nullptr, 20.0f, 256));
   auto plain = boxObject(0.0f, 0.0f, 50.0f, 50.0f); // spans 9 bins
   auto hidden = boxObject(0.0f, 0.0f, 10.0f, 10.0f);
   hidden->setVisible(false);
   auto off = boxObject(0.0f, 0.0f, 10.0f, 10.0f);
   off->setEnabled(false);
   auto layered = boxObject(0.0f, 0.0f, 10.0f, 10.0f);
   layered->setLayer(5);
   auto touching = boxObject(60.0f, 0.0f, 10.0f, 10.0f);
   auto huge = boxObject(-3000.0f, -3000.0f, 6000.0f, 6000.0f);
   for (auto* o : {plain.get(), hidden.get(), off.get(), layered.get(), touching.get(), huge.get()})
      container.addObject(o);

   // plain, layered and huge match. hidden needs showInvisible, off is disabled and never
   // reported, huge comes from the overflow list, and touching begins at x = 60, on the area's
   // edge, which does not count.
   auto found = query(container, RectF(0.0f, 0.0f, 60.0f, 60.0f));
   std::sort(found.begin(), found.end());
   std::vector<fxSceneObject2D*> expected = {plain.get(), layered.get(), huge.get()};
   std::sort(expected.begin(), expected.end());
   // Comparing whole sorted vectors also catches duplicates, so plain, which spans 9 bins, must
   // appear once.
   EXPECT_EQ(found, expected);

   // Allowing invisible objects adds hidden, giving 4.
   EXPECT_EQ(query(container, RectF(0.0f, 0.0f, 60.0f, 60.0f), true).size(), 4u);
   // A layer mask of 1 << 5 admits only the object on layer 5; group mask 2 matches none of them.
   auto layerFive = query(container, RectF(0.0f, 0.0f, 60.0f, 60.0f), false, 1u << 5);
   EXPECT_EQ(layerFive, std::vector<fxSceneObject2D*>{layered.get()});
   EXPECT_TRUE(query(container, RectF(0.0f, 0.0f, 60.0f, 60.0f), false, ~0u, 2u).empty());
   for (auto* o : {plain.get(), hidden.get(), off.get(), layered.get(), touching.get(), huge.get()})
      container.removeObject(o);
}

TEST(fxSceneContainer2D, StampsOfAnotherContainerDoNotHideAnObject)
{
   fxSceneContainer2D first, second;
   ASSERT_TRUE(first.initialise(nullptr, 20.0f, 16));
   ASSERT_TRUE(second.initialise(nullptr, 20.0f, 16));
   auto object = boxObject(0.0f, 0.0f, 10.0f, 10.0f);
   first.addObject(object.get());
   EXPECT_EQ(query(first, RectF(0.0f, 0.0f, 10.0f, 10.0f)).size(), 1u); // stamps the object with 1
   first.removeObject(object.get());
   // Added to the second container, the object still carries the first container's stamp of 1, and
   // the query must find it anyway.
   second.addObject(object.get());
   // The second container's first query also uses stamp 1.
   EXPECT_EQ(query(second, RectF(0.0f, 0.0f, 10.0f, 10.0f)).size(), 1u);
   second.removeObject(object.get());
}

TEST(fxSceneContainer2D, LineQueriesVisitEachBinOnceAndRecordHitTimes)
{
   // T = 80: Wrapped sits in A's bin, 80 units to its right.
   fxSceneContainer2D container;
   ASSERT_TRUE(container.initialise(nullptr, 20.0f, 4));
   auto a = boxObject(5.0f, 5.0f, 10.0f, 10.0f);
   auto b = boxObject(45.0f, 25.0f, 10.0f, 10.0f);
   auto wrapped = boxObject(85.0f, 5.0f, 10.0f, 10.0f);
   for (fxSceneObject2D* o : {a.get(), b.get(), wrapped.get()})
      container.addObject(o);
   const uint32_t nodes = 4;  // a, wrapped: bin (0, 0); b: bins (2, 1) and (3, 1)
   // Times are fractions of the segment at entry. Along y = 10 from 0 to 100, a is entered at x =
   // 5, time 0.05, and wrapped at x = 85, time 0.85. On the diagonal to (60, 40), a's x entry 5/60
   // comes before its y entry 5/40, so its entry is 0.125; b's y entry 25/40 comes before its x
   // entry 45/60, giving 0.75. With ends at ±1e30 the boxes lie at the middle, 0.5. From (20, 0)
   // to (40, 40) the line passes between the boxes.
   struct Case
   {
      const char* name;
      Point2F start, end;
      std::vector<fxSceneObject2D*> found;
      std::vector<float> times;
   } cases[] = {
      {"along a row", {0.0f, 10.0f}, {100.0f, 10.0f}, {a.get(), wrapped.get()}, {0.05f, 0.85f}},
      {"across the world", {-1e30f, 10.0f}, {1e30f, 10.0f}, {a.get(), wrapped.get()}, {0.5f, 0.5f}},
      {"down a column", {10.0f, -1e30f}, {10.0f, 1e30f}, {a.get()}, {0.5f}},
      {"diagonal slices", {0.0f, 0.0f}, {60.0f, 40.0f}, {a.get(), b.get()}, {0.125f, 0.75f}},
      {"between them", {20.0f, 0.0f}, {40.0f, 40.0f}, {}, {}},
   };
   for (const Case& c : cases)
   {
      std::vector<fxSceneObject2D*> found;
      uint32_t visitsBefore = container.binVisits();
      container.findObjectsOnLine(c.start, c.end, ~0u, ~0u, false,
                                  [](fxSceneObject2D* object, void* user) {
                                     static_cast<std::vector<fxSceneObject2D*>*>(user)->push_back(object);
                                  },
                                  &found);
      // However long the line, each query adds at most 4 to binVisits, so bins reached again by
      // wrapping are not visited twice.
      EXPECT_LE(container.binVisits() - visitsBefore, nodes) << c.name;
      // The set comparison checks membership; the size check after it rules out duplicates.
      ASSERT_EQ(std::set<fxSceneObject2D*>(found.begin(), found.end()),
                std::set<fxSceneObject2D*>(c.found.begin(), c.found.end()))
         << c.name;
      EXPECT_EQ(found.size(), c.found.size()) << c.name;
      for (size_t i = 0; i < c.found.size(); ++i)
         EXPECT_NEAR(c.found[i]->containerData().lineHitTime, c.times[i], 1e-6f) << c.name;
   }
}
