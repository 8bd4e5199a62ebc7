/*
 * Registers the scene-graph datablock's console fields and checks them: validate accepts a block
 * only when the parent accepts it, the container accepts the bin size and count, and both physics
 * rates are positive.
 */
#include "scene2d/fxSceneGraphDatablock2D.h"

#include <cmath>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "scene2d/fxSceneContainer2D.h"

IMPLEMENT_CO_DATABLOCK_V1(fxSceneGraphDatablock2D);

bool fxSceneGraphDatablock2D::validate()
{
   if (!Parent::validate())
      return false;
   // The finite check is needed because infinity would pass fps > 0 on its own; NaN fails both
   // tests.
   auto positiveRate = [](float fps) { return std::isfinite(fps) && fps > 0.0f; };
   // Either rate fails alone, for example a limit of 20 with a target of 0.
   return fxSceneContainer2D::validBinSettings(containerBinSize, containerBinCount) &&
          positiveRate(scenePhysicsLimitFPS) && positiveRate(scenePhysicsTargetFPS);
}

void fxSceneGraphDatablock2D::declareFields()
{
   Parent::declareFields();
   CONSOLE_FIELD("containerBinSize", TypeF32, containerBinSize);
   CONSOLE_FIELD("containerBinCount", TypeS32, containerBinCount);
   CONSOLE_FIELD("useLayerSorting", TypeBool, useLayerSorting);
   CONSOLE_FIELD("lastInFrontSorting", TypeBool, lastInFrontSorting);
   CONSOLE_FIELD("scenePhysicsLimitFPS", TypeF32, scenePhysicsLimitFPS);
   CONSOLE_FIELD("scenePhysicsTargetFPS", TypeF32, scenePhysicsTargetFPS);
   CONSOLE_FIELD("scenePhysicsMaxIterations", TypeS32, scenePhysicsMaxIterations);
   CONSOLE_FIELD("scenePhysicsFPSActive", TypeBool, scenePhysicsFPSActive);
}
