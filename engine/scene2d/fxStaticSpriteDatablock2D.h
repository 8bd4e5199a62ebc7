#pragma once
// Start-up values of a static sprite: its image map and frame.
#include "scene2d/fxSceneObjectDatablock2D.h"

class fxStaticSpriteDatablock2D : public fxSceneObjectDatablock2D
{
   DECLARE_CONOBJECT(fxStaticSpriteDatablock2D, fxSceneObjectDatablock2D);
   static void declareFields();

   InternedString imageMap = nullptr;
   int32_t frame = 0;
};
