// Scene physics beside Box2D 2.4: moving 10 x 10 boxes in an arena closed by
// four immovable walls, sparse (2 % of the arena covered) and dense (25 %),
// 500 to 5,000 boxes. Every box sends and receives with physics on and
// callbacks off, restitution 1, friction 0, density 0.01, no gravity. The
// engine runs updateScene(0.01) with the default bins; Box2D the same boxes
// at 1:10 in metres, static walls, sleeping off, Step(0.01, 8, 3). Each side
// is timed as processor time of 500 steps after 100 warm-up steps, best of
// 5 runs (--runs N).
// Then the container's queries over the same arenas at rest: 20,000 area
// queries of 64 x 64 and 20,000 line queries 200 units long, at places and
// angles from a fixed seed, each set timed as processor time, best of the
// runs; --queries runs only these.
//   build/bench/scene_bench [--runs N] [--queries]
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <span>
#include <vector>

#include "console/console.h"
#include "console/consoleObject.h"
#include "console/simBase.h"
#include "console/simManager.h"
#include "scene2d/fxSceneGraph2D.h"
#include "scene2d/fxSceneObject2D.h"

namespace
{
// Both runners use the same warm-up and measured step counts, so their per-step figures compare
// directly.
constexpr int kWarmUpSteps = 100;
constexpr int kMeasuredSteps = 500;
// Seconds per step, passed both to updateScene and to Box2D's Step.
constexpr float kStep = 0.01f;
constexpr float kBoxSize = 10.0f;
// Walls lie just outside the arena from 0 to side, so their inner faces are the arena edges.
constexpr float kWallThickness = 20.0f;

// Centre position and velocity of one box in engine units; runBox2D scales all four by 0.1.
struct Box
{
   float x, y, vx, vy;
};

struct Scenario
{
   int boxes;
   // Fraction of the arena's area covered by boxes, such as 0.02 or 0.25; layout derives the arena
   // side from it.
   float coverage;
   const char* label;
};

/// The arena's side and the boxes on a jittered grid without overlaps, at
/// 20-100 units per second in directions from a fixed seed.
std::vector<Box> layout(const Scenario& scenario, float& side)
{
   // The area is boxes × 100 / coverage: 500 boxes at 0.25 give an area of 200,000, so the side is
   // about 447.2 units.
   side = std::sqrt(static_cast<float>(scenario.boxes) * kBoxSize * kBoxSize / scenario.coverage);
   // For 500 boxes this gives ceil(22.36) = 23 columns, and rows 0 to 21 are used, the last one
   // partly filled.
   const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(scenario.boxes))));
   const float cell = side / static_cast<float>(columns);
   // A box moves at most jitter from its cell centre, which keeps neighbours at least 1 unit
   // apart: a cell of 19.44 gives 9.44 × 0.5 − 0.5 = 4.22, and 9.44 − 2 × 4.22 = 1. It is clamped
   // at 0 when a cell is barely wider than a box.
   const float jitter = std::max(0.0f, (cell - kBoxSize) * 0.5f - 0.5f);
   // The seed is fixed, so runEngine, runBox2D and runQueries rebuild the identical layout on
   // every run.
   std::mt19937 rng(2024);
   std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
   std::uniform_real_distribution<float> speed(20.0f, 100.0f);
   std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
   std::vector<Box> boxes;
   for (int i = 0; i < scenario.boxes; ++i)
   {
      float cx = (static_cast<float>(i % columns) + 0.5f) * cell;
      float cy = (static_cast<float>(i / columns) + 0.5f) * cell;
      // The velocity is (sin a, −cos a) × s, a direction anywhere on the circle at a speed of 20
      // to 100.
      float a = angle(rng), s = speed(rng);
      boxes.push_back({cx + unit(rng) * jitter, cy + unit(rng) * jitter, std::sin(a) * s, -std::cos(a) * s});
   }
   return boxes;
}

// Processor time used by all of the process's threads, in seconds.
double processorSeconds()
{
   timespec now{};
   clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
   return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct EngineResult
{
   double seconds;
   // These hold the sums of the scene's debug counters over the measured steps, and runEngine then
   // divides them by boxes × steps.
   double potCol, actCol, binCollis;  // per box per step
};

EngineResult runEngine(const Scenario& scenario)
{
   float side = 0.0f;
   std::vector<Box> boxes = layout(scenario, side);
   auto* scene = new fxSceneGraph2D;
   scene->registerSelf();
   // Creates, registers and adds an object at (x, y) with width w and height h. These are the same
   // centres that runBox2D gives Box2D.
   auto add = [&](float x, float y, float w, float h) {
      auto* object = new fxSceneObject2D;
      object->registerSelf();
      object->setSize({w, h});
      object->setPosition({x, y});
      scene->addToScene(object);
      return object;
   };
   const float half = kWallThickness * 0.5f;
   const float length = side + 2.0f * kWallThickness;
   // Each row is centre x, centre y, width, height: two walls at the x edges, then two at the y
   // edges. The length side + 40 makes the walls overlap at the corners; side 447.2 gives walls
   // 487.2 long.
   const float walls[4][4] = {{-half, side * 0.5f, kWallThickness, length},
                              {side + half, side * 0.5f, kWallThickness, length},
                              {side * 0.5f, -half, length, kWallThickness},
                              {side * 0.5f, side + half, length, kWallThickness}};
   for (const auto& w : walls)
   {
      fxSceneObject2D* wall = add(w[0], w[1], w[2], w[3]);
      // Density 0 makes the walls immovable, matching the static Box2D walls created with density
      // 0 below.
      wall->getPhysics().setDensity(0.0f);
      wall->setCollisionActive(false, true);
      wall->setCollisionPhysics(false, true);
   }
   for (const Box& b : boxes)
   {
      fxSceneObject2D* box = add(b.x, b.y, kBoxSize, kBoxSize);
      fxPhysics2D& body = box->getPhysics();
      // These are the same material values as the Box2D fixtures, so the two sides simulate the
      // same bodies.
      body.setDensity(0.01f);
      body.setRestitution(1.0f);
      body.setFriction(0.0f);
      body.setLinearVelocity({b.vx, b.vy});
      box->setCollisionActive(true, true);
      box->setCollisionPhysics(true, true);
   }
   // Warm-up steps are untimed, and their stats are never read; only the measured steps are
   // summed.
   for (int i = 0; i < kWarmUpSteps; ++i)
      scene->updateScene(kStep);
   EngineResult result{};
   double start = processorSeconds();
   for (int i = 0; i < kMeasuredSteps; ++i)
   {
      scene->updateScene(kStep);
      const SceneDebugStats& stats = scene->getDebugStats();
      result.potCol += stats.potCol;
      result.actCol += stats.actCol;
      result.binCollis += stats.binCollis;
   }
   result.seconds = processorSeconds() - start;
   // Turns the sums into averages per box per step: 500 boxes × 500 steps divides each sum by
   // 250,000.
   const double perBoxStep = static_cast<double>(scenario.boxes) * kMeasuredSteps;
   result.potCol /= perBoxStep;
   result.actCol /= perBoxStep;
   result.binCollis /= perBoxStep;
   // Each run builds its own scene and deletes it here, so the runs do not share state.
   scene->deleteSelf();
   return result;
}

double runBox2D(const Scenario& scenario)
{
   float side = 0.0f;
   std::vector<Box> boxes = layout(scenario, side);
   // Box2D gets engine units × 0.1, so a 10-unit box is 1 m and a velocity of 50 units/s is 5 m/s.
   constexpr float kScale = 0.1f;
   b2World world(b2Vec2(0.0f, 0.0f));
   // Keeps every body awake, so Box2D simulates all of them on every step.
   world.SetAllowSleeping(false);
   const float half = kWallThickness * 0.5f;
   const float length = side + 2.0f * kWallThickness;
   const float walls[4][4] = {{-half, side * 0.5f, kWallThickness, length},
                              {side + half, side * 0.5f, kWallThickness, length},
                              {side * 0.5f, -half, length, kWallThickness},
                              {side * 0.5f, side + half, length, kWallThickness}};
   for (const auto& w : walls)
   {
      b2BodyDef def;
      def.position.Set(w[0] * kScale, w[1] * kScale);
      b2Body* body = world.CreateBody(&def);
      b2PolygonShape shape;
      // SetAsBox takes half-extents, hence the 0.5: a 20 × 487.2 wall becomes half-extents of 1.0
      // × 24.36.
      shape.SetAsBox(w[2] * 0.5f * kScale, w[3] * 0.5f * kScale);
      // A default body definition is static, and density 0 goes with it, so the wall never moves.
      body->CreateFixture(&shape, 0.0f);
   }
   for (const Box& b : boxes)
   {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(b.x * kScale, b.y * kScale);
      def.linearVelocity.Set(b.vx * kScale, b.vy * kScale);
      b2Body* body = world.CreateBody(&def);
      b2PolygonShape shape;
      shape.SetAsBox(kBoxSize * 0.5f * kScale, kBoxSize * 0.5f * kScale);
      b2FixtureDef fixture;
      fixture.shape = &shape;
      fixture.density = 0.01f;
      fixture.friction = 0.0f;
      fixture.restitution = 1.0f;
      body->CreateFixture(&fixture);
   }
   for (int i = 0; i < kWarmUpSteps; ++i)
      world.Step(kStep, 8, 3);
   double start = processorSeconds();
   for (int i = 0; i < kMeasuredSteps; ++i)
      world.Step(kStep, 8, 3);
   return processorSeconds() - start;
}

constexpr int kQueries = 20000;
constexpr float kQueryArea = 64.0f;
// Area queries are 64 × 64 squares and line queries are 200-unit segments; there are 20,000 of
// each.
constexpr float kQueryLine = 200.0f;

struct QueryResult
{
   double areaSeconds, lineSeconds;
   // Objects reported per query, averaged over kQueries.
   double areaFound, lineFound; // per query
};

// Callback for both query kinds: userData points at a uint64_t counter, which each reported object
// increments.
void countFound(fxSceneObject2D*, void* userData)
{
   ++*static_cast<uint64_t*>(userData);
}

QueryResult runQueries(const Scenario& scenario)
{
   float side = 0.0f;
   std::vector<Box> boxes = layout(scenario, side);
   auto* scene = new fxSceneGraph2D;
   scene->registerSelf();
   // Only the boxes are added, with no walls, velocities or collision settings, so the queries
   // search the layout as placed.
   for (const Box& b : boxes)
   {
      auto* object = new fxSceneObject2D;
      object->registerSelf();
      object->setSize({kBoxSize, kBoxSize});
      object->setPosition({b.x, b.y});
      scene->addToScene(object);
   }
   // A separate fixed seed, so every run of a scenario repeats exactly the same queries.
   std::mt19937 rng(7);
   std::uniform_real_distribution<float> place(0.0f, side);
   std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
   std::vector<RectF> areas;
   std::vector<std::pair<Point2F, Point2F>> lines;
   for (int i = 0; i < kQueries; ++i)
   {
      // The square's centre is drawn anywhere in [0, side], so a square near an edge can reach up
      // to 32 units outside the arena.
      areas.emplace_back(place(rng) - kQueryArea * 0.5f, place(rng) - kQueryArea * 0.5f, kQueryArea, kQueryArea);
      Point2F from{place(rng), place(rng)};
      float a = angle(rng);
      // Segments start inside the arena but may end outside it: from (10, 10) at angle π the end
      // is (−190, 10).
      lines.emplace_back(from, Point2F{from.x + std::cos(a) * kQueryLine, from.y + std::sin(a) * kQueryLine});
   }
   // The query lists are built before the clock starts, so only the container's lookups are timed.
   fxSceneContainer2D& container = scene->getContainer();
   QueryResult result{};
   uint64_t found = 0;
   double start = processorSeconds();
   for (const RectF& area : areas)
      container.findObjectsInArea(area, ~0u, ~0u, false, false, countFound, &found);
   result.areaSeconds = processorSeconds() - start;
   // Every call adds its hits to found through countFound, and the sum over kQueries gives the
   // average.
   result.areaFound = static_cast<double>(found) / kQueries;
   // Reset so that lineFound counts only line hits.
   found = 0;
   start = processorSeconds();
   for (const auto& [from, to] : lines)
      container.findObjectsOnLine(from, to, ~0u, ~0u, false, countFound, &found);
   result.lineSeconds = processorSeconds() - start;
   result.lineFound = static_cast<double>(found) / kQueries;
   scene->deleteSelf();
   return result;
}
} // namespace

// Parses the arguments, starts the console and Sim, and then prints a stepping table and a query
// table over the six scenarios.
int main(int argc, char** argv)
{
   int runs = 5;
   bool queriesOnly = false;
   for (int i = 1; i < argc; ++i)
   {
      // --runs takes the next argument and is at least 1: "--runs abc" gives atoi 0, which is
      // raised to 1. An unknown argument, or --runs with nothing after it, prints usage and
      // returns 2.
      if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
         runs = std::max(1, std::atoi(argv[++i]));
      else if (std::strcmp(argv[i], "--queries") == 0)
         queriesOnly = true;
      else
      {
         std::fprintf(stderr, "usage: scene_bench [--runs N] [--queries]\n");
         return 2;
      }
   }
   // All three are started before runEngine or runQueries registers any object.
   Con::init();
   AbstractClassRep::initializeClasses();
   Sim::init();

   const Scenario scenarios[] = {{500, 0.02f, "sparse"},  {500, 0.25f, "dense"},  {2000, 0.02f, "sparse"},
                                 {2000, 0.25f, "dense"},  {5000, 0.02f, "sparse"}, {5000, 0.25f, "dense"}};
   if (!queriesOnly)
      std::printf("%-6s %-7s %12s %12s %7s %12s %9s %9s %10s\n", "boxes", "arena", "engine us", "box2d us", "ratio",
                  "us per box", "PotCol", "ActCol", "BinCollis");
   // --queries iterates an empty span, which skips the stepping table; the query table below
   // always runs.
   for (const Scenario& scenario : queriesOnly ? std::span<const Scenario>() : std::span<const Scenario>(scenarios))
   {
      EngineResult best{};
      double bestBox2D = 0.0;
      // Each run times the engine and then Box2D on the same scenario. Each side keeps its own
      // fastest time, and the engine's counters come from its fastest run.
      for (int run = 0; run < runs; ++run)
      {
         EngineResult engine = runEngine(scenario);
         if (run == 0 || engine.seconds < best.seconds)
            best = engine;
         double box2d = runBox2D(scenario);
         if (run == 0 || box2d < bestBox2D)
            bestBox2D = box2d;
      }
      // Microseconds per step: 0.25 s over 500 steps is 500 us. A ratio above 1 means the engine
      // took longer than Box2D.
      const double engineStep = best.seconds / kMeasuredSteps * 1e6;
      const double box2dStep = bestBox2D / kMeasuredSteps * 1e6;
      std::printf("%-6d %-7s %12.1f %12.1f %7.2f %12.3f %9.3f %9.3f %10.3f\n", scenario.boxes, scenario.label,
                  engineStep, box2dStep, engineStep / box2dStep, engineStep / scenario.boxes, best.potCol,
                  best.actCol, best.binCollis);
      std::fflush(stdout);
   }

   std::printf("%-6s %-7s %14s %14s %12s %12s\n", "boxes", "arena", "area query us", "line query us", "area found",
               "line found");
   for (const Scenario& scenario : scenarios)
   {
      QueryResult best{};
      for (int run = 0; run < runs; ++run)
      {
         QueryResult result = runQueries(scenario);
         // Area and line times keep their minimums independently, while the found counts are taken
         // from the last run.
         best.areaSeconds = run == 0 ? result.areaSeconds : std::min(best.areaSeconds, result.areaSeconds);
         best.lineSeconds = run == 0 ? result.lineSeconds : std::min(best.lineSeconds, result.lineSeconds);
         best.areaFound = result.areaFound;
         best.lineFound = result.lineFound;
      }
      std::printf("%-6d %-7s %14.3f %14.3f %12.2f %12.2f\n", scenario.boxes, scenario.label,
                  best.areaSeconds / kQueries * 1e6, best.lineSeconds / kQueries * 1e6, best.areaFound,
                  best.lineFound);
      std::fflush(stdout);
   }
   // Shut down in reverse order of start-up.
   Sim::shutdown();
   Con::shutdown();
   return 0;
}
