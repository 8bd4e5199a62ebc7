#pragma once
// GuiTextCtrl: one line of static text. It shows at most 255 characters,
// follows its bound variable (checked before each frame) and can size
// itself to the text by its profile's auto-size flags. The edit controls
// derive from it and override setText.
#include "core/resourceHandle.h"
#include "dgl/gFont.h"
#include "gui/guiControl.h"

class GuiTextCtrl : public GuiControl
{
   DECLARE_CONOBJECT(GuiTextCtrl, GuiControl);

   static constexpr size_t kMaxShown = 255;

   GuiTextCtrl();
   static void declareFields();

   bool onAdd() override;
   void afterInspectApply() override;
   bool onWake() override;
   void onSleep() override;
   void beforeDraw() override;
   const char* getValueText() override;
   void setValueText(const char* text) override;
   void draw(Point2I offset, const RectI& updateRect) override;

   /// Shows the text (its first 255 characters) and writes the whole text to
   /// the bound variable; none keeps the shown text. Nothing without a profile.
   virtual void setText(const char* text);
   const char* getDisplayText() const { return displayText; }

protected:
   /// The profile's auto-size flags applied to the shown text.
   void autoSize();
   void showText(const char* text);

   InternedString initialText = nullptr;
   int32_t maxLength = 255;
   char displayText[kMaxShown + 1] = {};
   ResourceHandle<GFont> font;
};
