#pragma once
// Start-up values of an animated sprite: the animation it plays first.
#include "scene2d/fxSceneObjectDatablock2D.h"

class fxAnimatedSpriteDatablock2D : public fxSceneObjectDatablock2D
{
   DECLARE_CONOBJECT(fxAnimatedSpriteDatablock2D, fxSceneObjectDatablock2D);
   static void declareFields();

   InternedString startAnimation = nullptr;
};
