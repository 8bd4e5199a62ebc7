/*
 * Builds one textured quad from a sprite's world corners and an image-map frame, and adds it to
 * the batched quad renderer.
 */
#include "scene2d/fxSpriteRender2D.h"

#include <cmath>

#include "dgl/dgl.h"
#include "scene2d/fxSceneObject2D.h"

namespace Scene2D
{
void renderSpriteFrame(const fxSceneObject2D& object, fxImageMapDatablock2D& map, const ImageFrame& frame)
{
   // Nothing is queued when the texture cannot be bound.
   if (!map.bindTexture(true, true))
      return;
   // Quads of one texture and blend state run together into one draw call.
   dgl::QuadState state;
   state.glTexture = map.getTexture().getGLName();
   state.blend = object.getBlending();
   state.srcFactor = object.getSrcBlendFactor();
   state.dstFactor = object.getDstBlendFactor();
   // Without blending the vertex colour is a default ColorF, so the object's blend colour applies
   // only while blending is on.
   const ColorF colour = state.blend ? object.getBlendColour() : ColorF{};
   const std::array<Point2F, 4>& corners = object.getWorldCorners();
   // The UV corners follow the same order as the world corners, so each world corner takes its
   // matching texture corner.
   const float uv[4][2] = {{frame.uMin, frame.vMin}, {frame.uMax, frame.vMin}, {frame.uMax, frame.vMax},
                           {frame.uMin, frame.vMax}};
   dgl::QuadVertex quad[4];
   // Floor rounds down, so a corner at 10.7, -3.2 lands on 10, -4.
   for (size_t i = 0; i < 4; ++i)
      quad[i] = {std::floor(corners[i].x), std::floor(corners[i].y), uv[i][0], uv[i][1], colour.red, colour.green,
                 colour.blue, colour.alpha};
   dgl::addQuad(state, quad);
}
} // namespace Scene2D
