#pragma once
// GuiBitmapButtonCtrl: a button skinned by four pictures named after its
// "bitmap": name_n (normal), name_h (mouse over), name_d (pressed or on) and
// name_i (inactive). A missing _h shows _n, a missing _d shows the
// highlighted picture, a missing _i shows _n; without any picture it is
// drawn as a plain button.
#include "dgl/gTexManager.h"
#include "gui/guiButtonCtrl.h"

class GuiBitmapButtonCtrl : public GuiButtonCtrl
{
   DECLARE_CONOBJECT(GuiBitmapButtonCtrl, GuiButtonCtrl);

   enum TextureState
   {
      Normal,
      Highlighted,
      Depressed,
      Inactive,
      StateCount,
   };

   static void declareFields();

   bool onWake() override;
   void onSleep() override;
   void afterInspectApply() override;
   void draw(Point2I offset, const RectI& updateRect) override;

   /// Takes the base name; the pictures load only while awake, none drops them.
   void setBitmap(const char* name);
   const TextureHandle& getTexture(TextureState state) const { return textures[state]; }

protected:
   /// The state the button shows now.
   TextureState currentState() const;
   /// The picture for the current state (inactive falls back to normal);
   /// null when the button has no pictures.
   const TextureHandle& stateTexture() const;

   InternedString bitmapName = nullptr;
   TextureHandle textures[StateCount];
};
