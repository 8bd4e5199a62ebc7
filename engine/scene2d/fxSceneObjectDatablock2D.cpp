/*
 * Holds the start-up values of a 2D scene object as console fields, and turns three text fields
 * into numbers through small lookup tables. declareFields exposes the plain fields and the three
 * texts; the constructor gives the texts defaults that match the numeric defaults in the header.
 * validate runs after the parent's check and resolves each text with enumValue, so the numeric
 * fields follow the texts as they stand at validation. A text missing from its table yields -1 and
 * makes the block invalid.
 */
#include "scene2d/fxSceneObjectDatablock2D.h"

#include <iterator>

#include "core/strUtil.h"
#include "console/consoleBinding.h"

IMPLEMENT_CO_DATABLOCK_V1(fxSceneObjectDatablock2D);

namespace Scene2D
{
namespace
{
// Each label maps to the matching WorldLimitMode value, one entry for each of the seven modes.
const EnumTable::Entry kWorldLimitModes[] = {
   {LimitOff, "OFF"},     {LimitNull, "NULL"},     {LimitRigid, "RIGID"}, {LimitBounce, "BOUNCE"},
   {LimitClamp, "CLAMP"}, {LimitSticky, "STICKY"}, {LimitKill, "KILL"},
};
// Labels accepted for the source factor. "SRC_COLOR" and "ONE_MINUS_SRC_COLOR" are absent, so as a
// source factor they resolve to -1 and fail validation.
const EnumTable::Entry kSrcBlendFactors[] = {
   {0, "ZERO"},       {1, "ONE"},
   {774, "DST_COLOR"}, {775, "ONE_MINUS_DST_COLOR"},
   {770, "SRC_ALPHA"}, {771, "ONE_MINUS_SRC_ALPHA"},
   {772, "DST_ALPHA"}, {773, "ONE_MINUS_DST_ALPHA"},
   {776, "SRC_ALPHA_SATURATE"},
};
// Labels accepted for the destination factor. This table has no "DST_COLOR", "ONE_MINUS_DST_COLOR"
// or "SRC_ALPHA_SATURATE", so those fail as destination factors.
const EnumTable::Entry kDstBlendFactors[] = {
   {0, "ZERO"},       {1, "ONE"},
   {768, "SRC_COLOR"}, {769, "ONE_MINUS_SRC_COLOR"},
   {770, "SRC_ALPHA"}, {771, "ONE_MINUS_SRC_ALPHA"},
   {772, "DST_ALPHA"}, {773, "ONE_MINUS_DST_ALPHA"},
};
} // namespace

// The counts come from std::size, so adding an entry to an array above updates its table without
// further edits.
const EnumTable worldLimitModeTable{static_cast<int32_t>(std::size(kWorldLimitModes)), kWorldLimitModes};
const EnumTable srcBlendFactorTable{static_cast<int32_t>(std::size(kSrcBlendFactors)), kSrcBlendFactors};
const EnumTable dstBlendFactorTable{static_cast<int32_t>(std::size(kDstBlendFactors)), kDstBlendFactors};

// Linear search that compares labels without regard to case and returns the first match; "rigid",
// "Rigid" and "RIGID" all give LimitRigid. A null text gives -1 without searching.
int32_t enumValue(const EnumTable& table, const char* text)
{
   if (!text)
      return -1;
   for (int32_t i = 0; i < table.count; ++i)
      if (StrUtil::equalsNoCase(table.table[i].label, text))
         return table.table[i].value;
   return -1;
}

// Reverse lookup by exact value, returning the first label whose value matches. The -1 left by a
// failed validation finds no entry and gives "".
const char* enumLabel(const EnumTable& table, int32_t value)
{
   for (int32_t i = 0; i < table.count; ++i)
      if (table.table[i].value == value)
         return table.table[i].label;
   return "";
}
} // namespace Scene2D

// These defaults resolve through the tables to OFF→LimitOff, SRC_ALPHA→770 and
// ONE_MINUS_SRC_ALPHA→771, the same values the numeric fields start with, so text and number agree
// before the first validation.
fxSceneObjectDatablock2D::fxSceneObjectDatablock2D()
{
   worldLimitModeText = StringTable::instance()->intern("OFF");
   srcBlendFactorText = StringTable::instance()->intern("SRC_ALPHA");
   dstBlendFactorText = StringTable::instance()->intern("ONE_MINUS_SRC_ALPHA");
}

// All three lookups run even when an earlier one fails, so each numeric field shows the result for
// its own text. A parent failure returns before any of them change.
bool fxSceneObjectDatablock2D::validate()
{
   if (!Parent::validate())
      return false;
   worldLimitMode = Scene2D::enumValue(Scene2D::worldLimitModeTable, worldLimitModeText);
   srcBlendFactor = Scene2D::enumValue(Scene2D::srcBlendFactorTable, srcBlendFactorText);
   dstBlendFactor = Scene2D::enumValue(Scene2D::dstBlendFactorTable, dstBlendFactorText);
   return worldLimitMode >= 0 && srcBlendFactor >= 0 && dstBlendFactor >= 0;
}

// Only the text forms of the limit mode and blend factors are console fields; worldLimitMode,
// srcBlendFactor and dstBlendFactor are set by validate alone.
void fxSceneObjectDatablock2D::declareFields()
{
   Parent::declareFields();
   CONSOLE_FIELD("enabled", TypeBool, enabled);
   CONSOLE_FIELD("visible", TypeBool, visible);
   CONSOLE_FIELD("position", TypePoint2F, position);
   CONSOLE_FIELD("rotation", TypeF32, rotation);
   CONSOLE_FIELD("mountRotation", TypeF32, mountRotation);
   CONSOLE_FIELD("flipX", TypeBool, flipX);
   CONSOLE_FIELD("flipY", TypeBool, flipY);
   CONSOLE_FIELD("size", TypePoint2F, size);
   CONSOLE_FIELD("layer", TypeS32, layer);
   CONSOLE_FIELD("group", TypeS32, group);
   CONSOLE_FIELD("worldLimitMode", TypeCaseString, worldLimitModeText);
   CONSOLE_FIELD("worldLimitMin", TypePoint2F, worldLimitMin);
   CONSOLE_FIELD("worldLimitMax", TypePoint2F, worldLimitMax);
   CONSOLE_FIELD("worldLimitCallback", TypeBool, worldLimitCallback);
   CONSOLE_FIELD("lifetime", TypeF32, lifetime);
   CONSOLE_FIELD("autoRotation", TypeF32, autoRotation);
   CONSOLE_FIELD("autoMountRotation", TypeF32, autoMountRotation);
   CONSOLE_FIELD("minLinearVelocity", TypeF32, minLinearVelocity);
   CONSOLE_FIELD("minAngularVelocity", TypeF32, minAngularVelocity);
   CONSOLE_FIELD("maxLinearVelocity", TypeF32, maxLinearVelocity);
   CONSOLE_FIELD("maxAngularVelocity", TypeF32, maxAngularVelocity);
   CONSOLE_FIELD("collisionActiveSend", TypeBool, collisionActiveSend);
   CONSOLE_FIELD("collisionActiveReceive", TypeBool, collisionActiveReceive);
   CONSOLE_FIELD("collisionPhysicsSend", TypeBool, collisionPhysicsSend);
   CONSOLE_FIELD("collisionPhysicsReceive", TypeBool, collisionPhysicsReceive);
   CONSOLE_FIELD("collisionGroupMask", TypeS32, collisionGroupMask);
   CONSOLE_FIELD("collisionLayerMask", TypeS32, collisionLayerMask);
   CONSOLE_FIELD("collisionCallback", TypeBool, collisionCallback);
   CONSOLE_FIELD("collisionSuppress", TypeBool, collisionSuppress);
   CONSOLE_FIELD("collisionScale", TypePoint2F, collisionScale);
   CONSOLE_FIELD("constantForce", TypePoint2F, constantForce);
   CONSOLE_FIELD("graviticConstantForce", TypeBool, graviticConstantForce);
   CONSOLE_FIELD("blending", TypeBool, blending);
   CONSOLE_FIELD("srcBlendFactor", TypeCaseString, srcBlendFactorText);
   CONSOLE_FIELD("dstBlendFactor", TypeCaseString, dstBlendFactorText);
   CONSOLE_FIELD("blendColour", TypeColorI, blendColour);
}
