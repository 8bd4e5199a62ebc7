/*
 * Defines the script modifier constants and implements the profile and cursor objects. A new
 * profile copies the look of the profile named GuiDefaultProfile. addUser and removeUser count the
 * controls using a profile: the first loads its font and bitmap, the last releases them.
 * splitBitmapPieces cuts the loaded bitmap, or a companion ".split" bitmap, into rectangles once
 * and keeps them. The GuiProfile console type stores a pointer to a profile and reads and writes
 * it by name. GuiCursor loads its picture on its first render.
 */
#include "gui/guiTypes.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simManager.h"
#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"

IMPLEMENT_CONOBJECT(GuiControlProfile);
IMPLEMENT_CONOBJECT(GuiCursor);

void Gui::defineEventModifierVariables()
{
   // Left and right keys have their own bits, and each plain name is their OR. For example, SHIFT
   // 3 is LSHIFT 1 with RSHIFT 2, and ALT 48 is 16 with 32.
   static const struct
   {
      const char* name;
      int value;
   } kModifiers[] = {
      {"$EventModifier::LSHIFT", 1}, {"$EventModifier::RSHIFT", 2}, {"$EventModifier::SHIFT", 3},
      {"$EventModifier::LCTRL", 4},  {"$EventModifier::RCTRL", 8},  {"$EventModifier::CTRL", 12},
      {"$EventModifier::LALT", 16},  {"$EventModifier::RALT", 32},  {"$EventModifier::ALT", 48},
   };
   for (const auto& modifier : kModifiers)
      Con::setIntVar(modifier.name, modifier.value);
}

// ---- GuiControlProfile ---------------------------------------------------------------

GuiControlProfile::GuiControlProfile()
{
   // When the default profile itself is created first, the lookup finds nothing and it keeps the
   // member defaults.
   if (GuiControlProfile* def = Sim::lookupObject<GuiControlProfile>(kDefaultProfileName))
      copyLookFrom(*def);
}

GuiControlProfile::~GuiControlProfile() = default;

void GuiControlProfile::copyLookFrom(const GuiControlProfile& other)
{
   // Everything a script can set, except mouseOverSelected, which every
   // profile starts without.
   tab = other.tab;
   canKeyFocus = other.canKeyFocus;
   modal = other.modal;
   opaque = other.opaque;
   fillColor = other.fillColor;
   fillColorHL = other.fillColorHL;
   fillColorNA = other.fillColorNA;
   border = other.border;
   borderThickness = other.borderThickness;
   borderColor = other.borderColor;
   borderColorHL = other.borderColorHL;
   borderColorNA = other.borderColorNA;
   fontType = other.fontType;
   fontSize = other.fontSize;
   // All kFontColorCount entries are copied, including those with no field name of their own.
   for (int i = 0; i < kFontColorCount; ++i)
      fontColors[i] = other.fontColors[i];
   justify = other.justify;
   textOffset = other.textOffset;
   autoSizeWidth = other.autoSizeWidth;
   autoSizeHeight = other.autoSizeHeight;
   returnTab = other.returnTab;
   numbersOnly = other.numbersOnly;
   cursorColor = other.cursorColor;
   bitmapName = other.bitmapName;
   soundButtonDown = other.soundButtonDown;
   soundButtonOver = other.soundButtonOver;
}

void GuiControlProfile::addUser()
{
   // Only the call that raises the count from 0 loads anything; later calls just count.
   if (mUseCount++ != 0)
      return;
   const char* cacheDirectory = Con::getVar("$GUI::fontCacheDirectory");
   const char* face = fontType ? fontType : "";
   // A negative fontSize is passed to the font as 0.
   font = GFont::acquire(face, fontSize < 0 ? 0u : static_cast<uint32_t>(fontSize), cacheDirectory);
   if (!font)
      Con::error("Failed to load/create profile font (%s/%d)", face, fontSize);
   const char* bitmap = bitmapName ? bitmapName : "";
   // A profile without a bitmap name gets an empty handle, and the error below is logged with an
   // empty name.
   textureHandle = bitmap[0] ? TextureHandle(bitmap, TexBitmapKeep, false) : TextureHandle();
   if (!textureHandle)
      Con::error("Failed to load profile bitmap (%s)", bitmap);
}

void GuiControlProfile::removeUser()
{
   // A call at count 0 changes nothing, so an unmatched removeUser cannot wrap the count.
   if (mUseCount == 0 || --mUseCount != 0)
      return;
   font.reset();
   textureHandle = TextureHandle();
}

std::vector<RectI> GuiControlProfile::scanBitmapPieces(const GBitmap& bitmap)
{
   std::vector<RectI> pieces;
   GPalette::Color separator;
   // A bitmap with no readable pixel at 0, 0 has no separator colour and yields no pieces.
   if (!bitmap.pixelColor(0, 0, separator))
      return pieces;
   const uint32_t width = bitmap.getWidth();
   const uint32_t height = bitmap.getHeight();
   // A pixel whose colour cannot be read counts as part of a piece, not as a separator.
   auto isSeparator = [&](uint32_t x, uint32_t y) {
      GPalette::Color c;
      return bitmap.pixelColor(x, y, c) && c == separator;
   };
   uint32_t y = 0;
   while (y < height)
   {
      // Rows whose first pixel is the separator lie between piece rows and are skipped.
      if (isSeparator(0, y))
      {
         ++y;
         continue;
      }
      uint32_t x = 0;
      while (x < width)
      {
         if (isSeparator(x, y))
         {
            ++x;
            continue;
         }
         // A piece runs right along its top row and down its left column to the next separator.
         // For example, with rows 0 and 4 and column 4 in the separator colour, rows 1 to 3 give
         // pieces (0, 1, 4, 3) and (5, 1, width - 5, 3).
         uint32_t right = x;
         while (right < width && !isSeparator(right, y))
            ++right;
         uint32_t bottom = y;
         while (bottom < height && !isSeparator(x, bottom))
            ++bottom;
         pieces.emplace_back(int32_t(x), int32_t(y), int32_t(right - x), int32_t(bottom - y));
         x = right;
      }
      // On to the next separator row in column 0.
      while (y < height && !isSeparator(0, y))
         ++y;
   }
   return pieces;
}

uint32_t GuiControlProfile::splitBitmapPieces()
{
   // The pieces are built once; removeUser releases the texture but leaves them in place.
   if (!bitmapArrayRects.empty())
      return static_cast<uint32_t>(bitmapArrayRects.size());
   const GBitmap* source = textureHandle.getBitmap();
   std::unique_ptr<GBitmap> split;
   if (const char* name = textureHandle.getName())
   {
      // A bitmap named like the texture with ".split" appended wins when it loads. It lives only
      // for the scan, whose rectangles are copied out.
      split = TextureManager::loadBitmapInstance(std::string(name) + ".split");
      if (split)
         source = split.get();
   }
   // Nothing is cached when there is no bitmap, so a later call scans again.
   if (!source)
      return 0;
   bitmapArrayRects = scanBitmapPieces(*source);
   return static_cast<uint32_t>(bitmapArrayRects.size());
}

namespace
{
const EnumTable::Entry kJustifyEntries[] = {
   {GuiControlProfile::LeftJustify, "left"},
   {GuiControlProfile::RightJustify, "right"},
   {GuiControlProfile::CenterJustify, "center"},
};
// The count must match the number of entries above.
const EnumTable kJustifyTable{3, kJustifyEntries};

// "GuiProfile": the profile's name; setting one value that names a profile
// takes it, anything else "GuiDefaultProfile" (none when that is missing).
const char* getProfileField(void* data, const EnumTable*, uint32_t)
{
   // data points to the field's storage, which classConsoleInit sizes as this pointer. A deleted
   // or unnamed profile reads as an empty string.
   GuiControlProfile* profile = static_cast<SimObjectPtr<GuiControlProfile>*>(data)->get();
   return profile && profile->getName() ? profile->getName() : "";
}

void setProfileField(void* data, int argc, const char** argv, const EnumTable*, uint32_t)
{
   // Zero or several values, or a name that is no profile, all fall back to the default.
   GuiControlProfile* profile = argc == 1 ? Sim::lookupObject<GuiControlProfile>(argv[0]) : nullptr;
   if (!profile)
      profile = Sim::lookupObject<GuiControlProfile>(GuiControlProfile::kDefaultProfileName);
   *static_cast<SimObjectPtr<GuiControlProfile>*>(data) = profile;
}
} // namespace

void GuiControlProfile::classConsoleInit()
{
   // The storage size given here lets the getter and setter treat the field's memory as one
   // profile pointer.
   Con::registerConsoleType("GuiProfile", TypeGuiProfile, sizeof(SimObjectPtr<GuiControlProfile>), getProfileField,
                            setProfileField);
}

void GuiControlProfile::declareFields()
{
   Parent::declareFields();
   CONSOLE_FIELD("tab", TypeBool, tab);
   CONSOLE_FIELD("canKeyFocus", TypeBool, canKeyFocus);
   CONSOLE_FIELD("modal", TypeBool, modal);
   CONSOLE_FIELD("opaque", TypeBool, opaque);
   CONSOLE_FIELD("fillColor", TypeColorI, fillColor);
   CONSOLE_FIELD("fillColorHL", TypeColorI, fillColorHL);
   CONSOLE_FIELD("fillColorNA", TypeColorI, fillColorNA);
   CONSOLE_FIELD("border", TypeS32, border);
   CONSOLE_FIELD("borderThickness", TypeS32, borderThickness);
   CONSOLE_FIELD("borderColor", TypeColorI, borderColor);
   CONSOLE_FIELD("borderColorHL", TypeColorI, borderColorHL);
   CONSOLE_FIELD("borderColorNA", TypeColorI, borderColorNA);
   CONSOLE_FIELD("fontType", TypeString, fontType);
   CONSOLE_FIELD("fontSize", TypeS32, fontSize);
   CONSOLE_FIELD("fontColors", TypeColorI, fontColors);
   // Names for the first six entries of the colour table.
   static const char* const kFontColorNames[] = {"fontColor",    "fontColorHL",   "fontColorNA",
                                                 "fontColorSEL", "fontColorLink", "fontColorLinkHL"};
   // Each name aliases one entry of fontColors by its byte offset. For example, fontColorHL writes
   // fontColors[1] and fontColorSEL writes fontColors[3].
   for (int i = 0; i < 6; ++i)
      declareField(kFontColorNames[i], TypeColorI, Offset(fontColors, ThisClass) + size_t(i) * sizeof(ColorI));
   CONSOLE_ENUM_FIELD("justify", justify, &kJustifyTable);
   CONSOLE_FIELD("textOffset", TypePoint2I, textOffset);
   CONSOLE_FIELD("autoSizeWidth", TypeBool, autoSizeWidth);
   CONSOLE_FIELD("autoSizeHeight", TypeBool, autoSizeHeight);
   CONSOLE_FIELD("returnTab", TypeBool, returnTab);
   CONSOLE_FIELD("numbersOnly", TypeBool, numbersOnly);
   CONSOLE_FIELD("mouseOverSelected", TypeBool, mouseOverSelected);
   CONSOLE_FIELD("cursorColor", TypeColorI, cursorColor);
   CONSOLE_FIELD("bitmap", TypeFilename, bitmapName);
   CONSOLE_FIELD("soundButtonDown", TypeAudioProfilePtr, soundButtonDown);
   CONSOLE_FIELD("soundButtonOver", TypeAudioProfilePtr, soundButtonOver);
}

// ---- GuiCursor ----------------------------------------------------------------------

void GuiCursor::render(Point2I position)
{
   // mLoaded is set before loading, so a picture that fails is tried once only and the extent
   // stays 1 by 1.
   if (!mLoaded && bitmapName && bitmapName[0])
   {
      mLoaded = true;
      mTexture = TextureHandle(bitmapName);
      if (mTexture)
         extent = Point2I{int32_t(mTexture.getWidth()), int32_t(mTexture.getHeight())};
   }
   dgl::resetModulation();
   // A picture that did not load draws nothing.
   if (mTexture)
      dgl::blitTexture(mTexture, position);
}

void GuiCursor::declareFields()
{
   Parent::declareFields();
   CONSOLE_FIELD("hotSpot", TypePoint2I, hotSpot);
   CONSOLE_FIELD("bitmapName", TypeFilename, bitmapName);
}
