#include "scene2d/fxCollisionMaterialDatablock2D.h"

#include <cmath>

#include "scene2d/fxPhysics2D.h"

IMPLEMENT_CO_DATABLOCK_V1(fxCollisionMaterialDatablock2D);

bool fxCollisionMaterialDatablock2D::validate()
{
   if (!Parent::validate())
      return false;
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
   declareField("friction", TypeF32, Offset(friction, fxCollisionMaterialDatablock2D));
   declareField("restitution", TypeF32, Offset(restitution, fxCollisionMaterialDatablock2D));
   declareField("relaxation", TypeF32, Offset(relaxation, fxCollisionMaterialDatablock2D));
   declareField("density", TypeF32, Offset(density, fxCollisionMaterialDatablock2D));
   declareField("forceScale", TypeF32, Offset(forceScale, fxCollisionMaterialDatablock2D));
   declareField("damping", TypeF32, Offset(damping, fxCollisionMaterialDatablock2D));
}
