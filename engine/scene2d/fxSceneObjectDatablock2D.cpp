#include "scene2d/fxSceneObjectDatablock2D.h"

#include <iterator>

#include "core/strUtil.h"

IMPLEMENT_CO_DATABLOCK_V1(fxSceneObjectDatablock2D);

namespace Scene2D
{
namespace
{
const EnumTable::Entry kWorldLimitModes[] = {
   {LimitOff, "OFF"},     {LimitNull, "NULL"},     {LimitRigid, "RIGID"}, {LimitBounce, "BOUNCE"},
   {LimitClamp, "CLAMP"}, {LimitSticky, "STICKY"}, {LimitKill, "KILL"},
};
const EnumTable::Entry kSrcBlendFactors[] = {
   {0, "ZERO"},       {1, "ONE"},
   {774, "DST_COLOR"}, {775, "ONE_MINUS_DST_COLOR"},
   {770, "SRC_ALPHA"}, {771, "ONE_MINUS_SRC_ALPHA"},
   {772, "DST_ALPHA"}, {773, "ONE_MINUS_DST_ALPHA"},
   {776, "SRC_ALPHA_SATURATE"},
};
const EnumTable::Entry kDstBlendFactors[] = {
   {0, "ZERO"},       {1, "ONE"},
   {768, "SRC_COLOR"}, {769, "ONE_MINUS_SRC_COLOR"},
   {770, "SRC_ALPHA"}, {771, "ONE_MINUS_SRC_ALPHA"},
   {772, "DST_ALPHA"}, {773, "ONE_MINUS_DST_ALPHA"},
};
} // namespace

const EnumTable worldLimitModeTable{static_cast<int32_t>(std::size(kWorldLimitModes)), kWorldLimitModes};
const EnumTable srcBlendFactorTable{static_cast<int32_t>(std::size(kSrcBlendFactors)), kSrcBlendFactors};
const EnumTable dstBlendFactorTable{static_cast<int32_t>(std::size(kDstBlendFactors)), kDstBlendFactors};

int32_t enumValue(const EnumTable& table, const char* text)
{
   if (!text)
      return -1;
   for (int32_t i = 0; i < table.count; ++i)
      if (StrUtil::equalsNoCase(table.table[i].label, text))
         return table.table[i].value;
   return -1;
}

const char* enumLabel(const EnumTable& table, int32_t value)
{
   for (int32_t i = 0; i < table.count; ++i)
      if (table.table[i].value == value)
         return table.table[i].label;
   return "";
}
} // namespace Scene2D

fxSceneObjectDatablock2D::fxSceneObjectDatablock2D()
{
   worldLimitModeText = StringTable::instance()->intern("OFF");
   srcBlendFactorText = StringTable::instance()->intern("SRC_ALPHA");
   dstBlendFactorText = StringTable::instance()->intern("ONE_MINUS_SRC_ALPHA");
}

bool fxSceneObjectDatablock2D::validate()
{
   if (!Parent::validate())
      return false;
   worldLimitMode = Scene2D::enumValue(Scene2D::worldLimitModeTable, worldLimitModeText);
   srcBlendFactor = Scene2D::enumValue(Scene2D::srcBlendFactorTable, srcBlendFactorText);
   dstBlendFactor = Scene2D::enumValue(Scene2D::dstBlendFactorTable, dstBlendFactorText);
   return worldLimitMode >= 0 && srcBlendFactor >= 0 && dstBlendFactor >= 0;
}

void fxSceneObjectDatablock2D::declareFields()
{
   using T = fxSceneObjectDatablock2D;
   Parent::declareFields();
   declareField("enabled", TypeBool, Offset(enabled, T));
   declareField("visible", TypeBool, Offset(visible, T));
   declareField("position", TypePoint2F, Offset(position, T));
   declareField("rotation", TypeF32, Offset(rotation, T));
   declareField("mountRotation", TypeF32, Offset(mountRotation, T));
   declareField("flipX", TypeBool, Offset(flipX, T));
   declareField("flipY", TypeBool, Offset(flipY, T));
   declareField("size", TypePoint2F, Offset(size, T));
   declareField("layer", TypeS32, Offset(layer, T));
   declareField("group", TypeS32, Offset(group, T));
   declareField("worldLimitMode", TypeCaseString, Offset(worldLimitModeText, T));
   declareField("worldLimitMin", TypePoint2F, Offset(worldLimitMin, T));
   declareField("worldLimitMax", TypePoint2F, Offset(worldLimitMax, T));
   declareField("worldLimitCallback", TypeBool, Offset(worldLimitCallback, T));
   declareField("lifetime", TypeF32, Offset(lifetime, T));
   declareField("autoRotation", TypeF32, Offset(autoRotation, T));
   declareField("autoMountRotation", TypeF32, Offset(autoMountRotation, T));
   declareField("minLinearVelocity", TypeF32, Offset(minLinearVelocity, T));
   declareField("minAngularVelocity", TypeF32, Offset(minAngularVelocity, T));
   declareField("maxLinearVelocity", TypeF32, Offset(maxLinearVelocity, T));
   declareField("maxAngularVelocity", TypeF32, Offset(maxAngularVelocity, T));
   declareField("collisionActiveSend", TypeBool, Offset(collisionActiveSend, T));
   declareField("collisionActiveReceive", TypeBool, Offset(collisionActiveReceive, T));
   declareField("collisionPhysicsSend", TypeBool, Offset(collisionPhysicsSend, T));
   declareField("collisionPhysicsReceive", TypeBool, Offset(collisionPhysicsReceive, T));
   declareField("collisionGroupMask", TypeS32, Offset(collisionGroupMask, T));
   declareField("collisionLayerMask", TypeS32, Offset(collisionLayerMask, T));
   declareField("collisionCallback", TypeBool, Offset(collisionCallback, T));
   declareField("collisionSuppress", TypeBool, Offset(collisionSuppress, T));
   declareField("collisionScale", TypePoint2F, Offset(collisionScale, T));
   declareField("constantForce", TypePoint2F, Offset(constantForce, T));
   declareField("graviticConstantForce", TypeBool, Offset(graviticConstantForce, T));
   declareField("blending", TypeBool, Offset(blending, T));
   declareField("srcBlendFactor", TypeCaseString, Offset(srcBlendFactorText, T));
   declareField("dstBlendFactor", TypeCaseString, Offset(dstBlendFactorText, T));
   declareField("blendColour", TypeColorI, Offset(blendColour, T));
}
