/*
 * Keeps a single ticker object that steps the registered scene graphs by id. joinScene creates and
 * registers the ticker the first time a scene joins and adds the scene's id once. leaveScene
 * removes it. advanceScenes passes each frame's time to advance, which updates every listed scene
 * that can still be found.
 */
#include "scene2d/fxSceneTicker.h"

#include <algorithm>

#include "console/simBase.h"
#include "console/simGroup.h"
#include "console/simManager.h"
#include "console/simObjectPtr.h"
#include "scene2d/fxSceneGraph2D.h"

IMPLEMENT_CONOBJECT(fxSceneTicker);

namespace
{
// A function-local static holds the one pointer that every static method shares. advance treats a
// SimObjectPtr that reads false as a deleted ticker, so instance() gives null in that state as
// well.
SimObjectPtr<fxSceneTicker>& tickerPointer()
{
   static SimObjectPtr<fxSceneTicker> ticker;
   return ticker;
}
} // namespace

fxSceneTicker* fxSceneTicker::instance() { return tickerPointer().get(); }

void fxSceneTicker::joinScene(fxSceneGraph2D* scene)
{
   SimObjectPtr<fxSceneTicker>& ticker = tickerPointer();
   if (!ticker)
   {
      // If registration fails, the new object is deleted and the scene is not recorded; a later
      // joinScene tries again.
      auto* created = new fxSceneTicker;
      if (!created->registerSelf())
      {
         delete created;
         return;
      }
      // The root group owns it, so that it goes when the object system does.
      if (SimGroup* root = Sim::getRootGroup())
         root->addMember(created);
      ticker = created;
   }
   // Duplicate ids are not added, so a scene that joins twice is still stepped once per frame.
   if (std::find(ticker->mSceneIds.begin(), ticker->mSceneIds.end(), scene->getId()) == ticker->mSceneIds.end())
      ticker->mSceneIds.push_back(scene->getId());
}

void fxSceneTicker::leaveScene(fxSceneGraph2D* scene)
{
   // Before the first join there is no ticker, and leaving does nothing.
   if (fxSceneTicker* ticker = instance())
      std::erase(ticker->mSceneIds, scene->getId());
}

void fxSceneTicker::advanceScenes(float elapsedSeconds)
{
   if (fxSceneTicker* ticker = instance())
      ticker->advance(elapsedSeconds);
}

void fxSceneTicker::advance(float elapsedSeconds)
{
   if (mFirstCall)
   {
      mFirstCall = false;
      return;
   }
   // If a scene update deletes the ticker, self reads false and the loop stops before mSceneIds of
   // a deleted object is touched.
   SimObjectPtr<fxSceneTicker> self(this);
   // The loop runs over a copy, so a scene that joins or leaves during another scene's update does
   // not disturb it. A scene that left is still stepped this frame if its id still resolves.
   const std::vector<uint32_t> ids = mSceneIds;
   for (uint32_t id : ids)
   {
      if (auto* scene = dynamic_cast<fxSceneGraph2D*>(Sim::lookupObjectById(id)))
         scene->updateScene(elapsedSeconds);
      if (!self)
         return;
   }
}
