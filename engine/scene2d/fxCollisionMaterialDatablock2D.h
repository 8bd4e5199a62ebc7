#pragma once
// Material values a scene object can copy into its body.
#include "scene2d/fxBaseDatablock2D.h"

class fxPhysics2D;

class fxCollisionMaterialDatablock2D : public fxBaseDatablock2D
{
   DECLARE_CONOBJECT(fxCollisionMaterialDatablock2D, fxBaseDatablock2D);
   static void declareFields();

   float friction = 0.3f;
   float restitution = 0.2f;
   float relaxation = 0.5f;
   float density = 0.01f;
   float forceScale = 1.0f;
   float damping = 0.0f;

   /// Copies the six values into the body (mass properties follow the density).
   void applyTo(fxPhysics2D& body) const;

protected:
   /// The values the object's own setters would refuse make the block invalid.
   bool validate() override;
};
