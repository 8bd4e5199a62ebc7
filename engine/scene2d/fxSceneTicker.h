#pragma once
// The one object that advances every scene graph once per frame. It is
// created with the first scene, lives for the rest of the run and lets its
// first frame pass without stepping (the frame that created the scenes is
// not scene time).
#include <cstdint>
#include <vector>

#include "console/simObject.h"

class fxSceneGraph2D;

class fxSceneTicker : public SimObject
{
   DECLARE_CONOBJECT(fxSceneTicker, SimObject);

   /// Called by the main loop with the frame's elapsed seconds.
   static void advanceScenes(float elapsedSeconds);
   static void joinScene(fxSceneGraph2D* scene);
   static void leaveScene(fxSceneGraph2D* scene);
   /// The ticker, or none before the first scene.
   static fxSceneTicker* instance();

   void advance(float elapsedSeconds);
   const std::vector<uint32_t>& sceneIds() const { return mSceneIds; }
   bool isFirstCall() const { return mFirstCall; }

private:
   // Ids, not pointers: a scene deleted by a callback of an earlier scene
   // in the same frame is simply not found.
   std::vector<uint32_t> mSceneIds;
   bool mFirstCall = true;
};
