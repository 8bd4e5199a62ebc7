#include "scene2d/fxSceneGraphDatablock2D.h"

#include <cmath>

#include "console/console.h"
#include "scene2d/fxSceneContainer2D.h"

IMPLEMENT_CO_DATABLOCK_V1(fxSceneGraphDatablock2D);

bool fxSceneGraphDatablock2D::validate()
{
   if (!Parent::validate())
      return false;
   auto positiveRate = [](float fps) { return std::isfinite(fps) && fps > 0.0f; };
   return fxSceneContainer2D::validBinSettings(containerBinSize, containerBinCount) &&
          positiveRate(scenePhysicsLimitFPS) && positiveRate(scenePhysicsTargetFPS);
}

void fxSceneGraphDatablock2D::declareFields()
{
   Parent::declareFields();
   declareField("containerBinSize", TypeF32, Offset(containerBinSize, fxSceneGraphDatablock2D));
   declareField("containerBinCount", TypeS32, Offset(containerBinCount, fxSceneGraphDatablock2D));
   declareField("useLayerSorting", TypeBool, Offset(useLayerSorting, fxSceneGraphDatablock2D));
   declareField("lastInFrontSorting", TypeBool, Offset(lastInFrontSorting, fxSceneGraphDatablock2D));
   declareField("scenePhysicsLimitFPS", TypeF32, Offset(scenePhysicsLimitFPS, fxSceneGraphDatablock2D));
   declareField("scenePhysicsTargetFPS", TypeF32, Offset(scenePhysicsTargetFPS, fxSceneGraphDatablock2D));
   declareField("scenePhysicsMaxIterations", TypeS32, Offset(scenePhysicsMaxIterations, fxSceneGraphDatablock2D));
   declareField("scenePhysicsFPSActive", TypeBool, Offset(scenePhysicsFPSActive, fxSceneGraphDatablock2D));
}
