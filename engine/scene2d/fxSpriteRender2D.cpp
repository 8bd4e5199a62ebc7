#include "scene2d/fxSpriteRender2D.h"

#include <cmath>

#include "dgl/dgl.h"
#include "scene2d/fxSceneObject2D.h"

namespace Scene2D
{
void renderSpriteFrame(const fxSceneObject2D& object, fxImageMapDatablock2D& map, const ImageFrame& frame)
{
   if (!map.bindTexture(true, true))
      return;
   object.applyBlending();
   const std::array<Point2F, 4>& corners = object.getWorldCorners();
   float xy[8];
   for (size_t i = 0; i < 4; ++i)
   {
      xy[2 * i] = std::floor(corners[i].x);
      xy[2 * i + 1] = std::floor(corners[i].y);
   }
   dgl::drawTexturedQuad(map.getTexture().getGLName(), xy, frame.uMin, frame.vMin, frame.uMax, frame.vMax);
}
} // namespace Scene2D
