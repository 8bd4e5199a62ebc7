#pragma once
// Start-up configuration of a scene graph: container bins, sorting rules
// and physics timing.
#include "scene2d/fxBaseDatablock2D.h"

class fxSceneGraphDatablock2D : public fxBaseDatablock2D
{
   DECLARE_CONOBJECT(fxSceneGraphDatablock2D, fxBaseDatablock2D);
   static void declareFields();

   float containerBinSize = 20.0f;
   int32_t containerBinCount = 256;
   bool useLayerSorting = true;
   bool lastInFrontSorting = true;
   float scenePhysicsLimitFPS = 20.0f;
   float scenePhysicsTargetFPS = 100.0f;
   int32_t scenePhysicsMaxIterations = 3;
   bool scenePhysicsFPSActive = false;

protected:
   /// Bins the container refuses, or a rate of 0 or less, make the block invalid.
   bool validate() override;
};
