#pragma once
// Per-frame counters of a scene, shown by a scene window's debug banner.
#include <cstdint>

struct SceneDebugStats
{
   uint32_t potRender = 0;   // PotRender: objects of the render pass's candidate lists
   uint32_t actRender = 0;   // ActRender: objects drawn
   float renderHit = 0.0f;   // RenderHit: 100 x ActRender / PotRender
   uint32_t sortedObj = 0;   // SortedObj: objects that went through a layer sort
   uint32_t potCol = 0;      // PotCol: collision pairs examined
   uint32_t actCol = 0;      // ActCol: pairs that collided
   float colHit = 0.0f;      // ColHit: 100 x ActCol / PotCol
   uint32_t contacts = 0;    // Contacts
   uint32_t parFree = 0;     // ParFree
   uint32_t parUsed = 0;     // ParUsed
   uint32_t phyItrCur = 0;   // PhyItrCur: fixed steps this frame
   float phyItrTim = 0.0f;   // PhyItrTim: time consumed by this frame's steps
   float phyUnfTim = 0.0f;   // PhyUnfTim: unfinished time carried over
   float phyOflTim = 0.0f;   // PhyOflTim: accumulated overflow time
   uint32_t binReloc = 0;    // BinReloc: objects moved to other bins
   uint32_t binCollis = 0;   // BinCollis: bins visited by collision searches

   void reset() { *this = SceneDebugStats{}; }
};
