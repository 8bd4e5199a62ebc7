/*
 * Registers the datablock with the console and adds the startAnimation string field to the
 * inherited fields.
 */
#include "scene2d/fxAnimatedSpriteDatablock2D.h"

#include "console/consoleBinding.h"

IMPLEMENT_CO_DATABLOCK_V1(fxAnimatedSpriteDatablock2D);

void fxAnimatedSpriteDatablock2D::declareFields()
{
   Parent::declareFields();
   CONSOLE_FIELD("startAnimation", TypeString, startAnimation);
}
