#pragma once
// GuiButtonBaseCtrl: what every button shares, apart from its look. It owns
// pressing (the mouse held down over it, return or space while it has
// focus, its accelerator key), the hovered state, the on state of toggle
// and radio buttons with the bound variable that mirrors it, and the two
// profile sounds. The button classes derived from it only draw.
#include "gui/guiControl.h"

class GuiButtonBaseCtrl : public GuiControl
{
   DECLARE_CONOBJECT(GuiButtonBaseCtrl, GuiControl);

   enum ButtonType : int32_t
   {
      ButtonTypePush = 0,
      ButtonTypeToggle = 1,
      ButtonTypeRadio = 2,
   };
   GuiButtonBaseCtrl();
   static void declareFields();

   bool onWake() override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseEnter(const GuiEventRecord& event) override;
   void onMouseLeave(const GuiEventRecord& event) override;
   bool handleKeyDown(const GuiEventRecord& event) override;
   bool handleKeyUp(const GuiEventRecord& event) override;
   void onAcceleratorDown(uint32_t index) override;
   void onAcceleratorUp(uint32_t index) override;
   const char* getValueText() override;
   void setValueText(const char* text) override;
   void onAction() override;
   void onSiblingMessage(GuiControl* sender, int32_t message) override;

   void setText(const char* text);
   const char* getText() const { return buttonText ? buttonText : ""; }
   bool isPressed() const { return pressed; }
   bool isHovered() const { return hovered; }
   bool isToggledOn() const { return toggledOn; }
   ButtonType getButtonType() const { return buttonType; }

protected:
   InternedString buttonText = nullptr;
   int32_t groupNum = -1;
   ButtonType buttonType = ButtonTypePush;
   bool pressed = false;
   bool hovered = false;
   bool toggledOn = false;
};
