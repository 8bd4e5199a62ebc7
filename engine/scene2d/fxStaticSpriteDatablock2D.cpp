/*
 * Registers the datablock and exposes imageMap and frame to script after the parent's fields.
 */
#include "scene2d/fxStaticSpriteDatablock2D.h"

#include "console/consoleBinding.h"

IMPLEMENT_CO_DATABLOCK_V1(fxStaticSpriteDatablock2D);

void fxStaticSpriteDatablock2D::declareFields()
{
   Parent::declareFields();
   CONSOLE_FIELD("imageMap", TypeString, imageMap);
   CONSOLE_FIELD("frame", TypeS32, frame);
}
