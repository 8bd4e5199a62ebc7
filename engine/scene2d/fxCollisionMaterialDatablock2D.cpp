/*
 * Checks and applies the six material values a scene object copies into its body. validate runs
 * the parent's check first, applyTo passes each value to the body's own setter, and declareFields
 * exposes all six as console fields.
 */
#include "scene2d/fxCollisionMaterialDatablock2D.h"

#include <cmath>

#include "scene2d/fxPhysics2D.h"
#include "console/consoleBinding.h"

IMPLEMENT_CO_DATABLOCK_V1(fxCollisionMaterialDatablock2D);

bool fxCollisionMaterialDatablock2D::validate()
{
   if (!Parent::validate())
      return false;
   // Restitution must lie in 0 to 1 and the other four values must be zero or more, so a NaN fails
   // too. forceScale only has to be finite, so it may be negative.
   return friction >= 0.0f && restitution >= 0.0f && restitution <= 1.0f && relaxation >= 0.0f &&
          density >= 0.0f && damping >= 0.0f && std::isfinite(forceScale);
}

void fxCollisionMaterialDatablock2D::applyTo(fxPhysics2D& body) const
{
   body.setFriction(friction);
   body.setRestitution(restitution);
   body.setRelaxation(relaxation);
   body.setDensity(density);
   body.setForceScale(forceScale);
   body.setDamping(damping);
}

void fxCollisionMaterialDatablock2D::declareFields()
{
   Parent::declareFields();
   CONSOLE_FIELD("friction", TypeF32, friction);
   CONSOLE_FIELD("restitution", TypeF32, restitution);
   CONSOLE_FIELD("relaxation", TypeF32, relaxation);
   CONSOLE_FIELD("density", TypeF32, density);
   CONSOLE_FIELD("forceScale", TypeF32, forceScale);
   CONSOLE_FIELD("damping", TypeF32, damping);
}
