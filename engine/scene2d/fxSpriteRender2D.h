#pragma once
// How sprites draw a frame of an image map on their oriented box.
#include "scene2d/fxImageMapDatablock2D.h"

class fxSceneObject2D;

namespace Scene2D
{
/// Draws `frame` of `map` on the object's world corners, each floored to a
/// whole world unit, with the object's blend state; the corner order
/// carries the flips. Nothing without a texture.
void renderSpriteFrame(const fxSceneObject2D& object, fxImageMapDatablock2D& map, const ImageFrame& frame);
} // namespace Scene2D
