#pragma once
// The GUI's shared records: the event a control receives, the profile that
// gives many controls one look (colours, font, bitmap, border, sounds), and
// the software mouse cursor.
#include <cstdint>
#include <vector>

#include "audio/audioDataBlock.h"
#include "console/consoleBinding.h"
#include "console/simObject.h"
#include "console/simObjectPtr.h"
#include "core/resourceHandle.h"
#include "dgl/gColor.h"
#include "dgl/gRect.h"
#include "dgl/gTexManager.h"

class GBitmap;
class GFont;

/// What the canvas hands a control for one input event.
struct GuiEventRecord
{
   uint16_t character = 0;
   uint8_t modifierBits = 0;
   uint8_t key = 0;
   /// Canvas (window) pixels.
   Point2I point;
   uint8_t clickCount = 0;
};

namespace Gui
{
/// Defines $EventModifier::LSHIFT ... $EventModifier::ALT, the modifier bits
/// that mouse callbacks hand scripts.
void defineEventModifierVariables();
} // namespace Gui

class GuiControlProfile : public SimObject
{
   DECLARE_CONOBJECT(GuiControlProfile, SimObject);

   enum Justification : int32_t
   {
      LeftJustify = 0,
      RightJustify = 1,
      CenterJustify = 2,
   };
   static constexpr int kFontColorCount = 10;
   static constexpr const char* kDefaultProfileName = "GuiDefaultProfile";

   /// Starts as a copy of "GuiDefaultProfile" when that exists.
   GuiControlProfile();
   ~GuiControlProfile() override;

   static void declareFields();
   static void classConsoleInit();

   /// One more awake user: the first loads the font and the bitmap.
   void addUser();
   /// One user fewer: the last releases them.
   void removeUser();
   uint32_t getUseCount() const { return mUseCount; }

   /// Cuts the bitmap into the rectangles between separator lines (the
   /// colour of pixel 0, 0), row by row; kept once built. Returns their number.
   uint32_t splitBitmapPieces();
   /// The scan on its own, for any bitmap (fuzzing runs it on every decoded image).
   static std::vector<RectI> scanBitmapPieces(const GBitmap& bitmap);

   // ---- the look ----
   bool tab = false;
   bool canKeyFocus = false;
   bool modal = true;
   bool opaque = false;
   ColorI fillColor{255, 255, 255, 255};
   ColorI fillColorHL{255, 255, 255, 255};
   ColorI fillColorNA{255, 255, 255, 255};
   int32_t border = 0;
   int32_t borderThickness = 1;
   ColorI borderColor{0, 0, 0, 255};
   ColorI borderColorHL{0, 0, 0, 255};
   ColorI borderColorNA{0, 0, 0, 255};
   InternedString fontType = nullptr;
   int32_t fontSize = 0;
   ColorI fontColors[kFontColorCount] = {};
   Justification justify = LeftJustify;
   Point2I textOffset;
   bool autoSizeWidth = false;
   bool autoSizeHeight = false;
   bool returnTab = false;
   bool numbersOnly = false;
   bool mouseOverSelected = false;
   ColorI cursorColor{0, 0, 0, 255};
   InternedString bitmapName = nullptr;
   SimObjectPtr<AudioProfile> soundButtonDown;
   SimObjectPtr<AudioProfile> soundButtonOver;

   // ---- loaded while used ----
   ResourceHandle<GFont> font;
   TextureHandle textureHandle;
   std::vector<RectI> bitmapArrayRects;

   const ColorI& fontColor() const { return fontColors[0]; }

private:
   void copyLookFrom(const GuiControlProfile& other);
   uint32_t mUseCount = 0;
};

/// A mouse cursor picture with its hot spot.
class GuiCursor : public SimObject
{
   DECLARE_CONOBJECT(GuiCursor, SimObject);

   static void declareFields();

   /// Draws with the top-left at `position`, loading the picture on first use.
   void render(Point2I position);
   Point2I getHotSpot() const { return hotSpot; }
   Point2I getExtent() const { return extent; }

   InternedString bitmapName = nullptr;
   Point2I hotSpot;

private:
   TextureHandle mTexture;
   Point2I extent{1, 1};
   bool mLoaded = false;
};

// The "GuiProfile" field type holds a safe reference to the profile.
template <>
struct Con::ConsoleTypeTraits<TypeGuiProfile> : Con::ExactStorage<SimObjectPtr<GuiControlProfile>>
{
};
