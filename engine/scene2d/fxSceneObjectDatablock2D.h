#pragma once
// Start-up values of a scene object. The limit mode and blend factors are
// texts looked up (ignoring case) in their tables when the block validates.
#include "console/consoleTypes.h"
#include "dgl/gColor.h"
#include "math/mPoint2F.h"
#include "scene2d/fxBaseDatablock2D.h"

namespace Scene2D
{
enum WorldLimitMode : int32_t
{
   LimitOff = 0,
   LimitNull = 1,
   LimitRigid = 2,
   LimitBounce = 3,
   LimitClamp = 4,
   LimitSticky = 5,
   LimitKill = 6,
};
extern const EnumTable worldLimitModeTable;
extern const EnumTable srcBlendFactorTable;
extern const EnumTable dstBlendFactorTable;
/// The value of `text` in the table ignoring case, -1 outside it.
int32_t enumValue(const EnumTable& table, const char* text);
/// The text of `value`, "" outside the table.
const char* enumLabel(const EnumTable& table, int32_t value);
} // namespace Scene2D

class fxSceneObjectDatablock2D : public fxBaseDatablock2D
{
   DECLARE_CONOBJECT(fxSceneObjectDatablock2D, fxBaseDatablock2D);
   static void declareFields();
   fxSceneObjectDatablock2D();

   bool enabled = true;
   bool visible = true;
   Point2F position;
   float rotation = 0.0f;
   float mountRotation = 0.0f;
   bool flipX = false;
   bool flipY = false;
   Point2F size{10.0f, 10.0f};
   int32_t layer = 0;
   int32_t group = 0;
   InternedString worldLimitModeText;
   Point2F worldLimitMin;
   Point2F worldLimitMax;
   bool worldLimitCallback = false;
   float lifetime = 0.0f;
   float autoRotation = 0.0f;
   float autoMountRotation = 0.0f;
   float minLinearVelocity = 0.0f;
   float minAngularVelocity = 0.0f;
   float maxLinearVelocity = 2500.0f;
   float maxAngularVelocity = 2500.0f;
   bool collisionActiveSend = false;
   bool collisionActiveReceive = false;
   bool collisionPhysicsSend = false;
   bool collisionPhysicsReceive = false;
   int32_t collisionGroupMask = -1;
   int32_t collisionLayerMask = -1;
   bool collisionCallback = false;
   bool collisionSuppress = false;
   Point2F collisionScale{1.0f, 1.0f};
   Point2F constantForce;
   bool graviticConstantForce = false;
   bool blending = true;
   InternedString srcBlendFactorText;
   InternedString dstBlendFactorText;
   ColorI blendColour;

   // The enumerations' values as last validated (-1 for a text outside its table).
   int32_t worldLimitMode = Scene2D::LimitOff;
   int32_t srcBlendFactor = 770;
   int32_t dstBlendFactor = 771;

protected:
   /// A limit mode or blend factor outside its table makes the block invalid.
   bool validate() override;
};
