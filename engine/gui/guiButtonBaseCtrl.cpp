/*
 * Holds the behaviour shared by buttons. Mouse, keys and accelerators set pressed, and the
 * matching release calls onAction. onAction flips a toggle or selects a radio button, then passes
 * the action to the parent. The toggle state is read from the control's variable on wake and
 * written back on each change, and radio buttons in the same groupNum clear each other through
 * broadcastToSiblings and onSiblingMessage. Steps that may run scripts hold a SimObjectPtr and
 * stop if the control is gone.
 */
#include "gui/guiButtonBaseCtrl.h"

#include "audio/audioDataBlock.h"
#include "console/console.h"
#include "core/strConvert.h"
#include "core/stringTable.h"
#include "gui/guiCanvas.h"

IMPLEMENT_CONOBJECT(GuiButtonBaseCtrl);

namespace
{
// Return and space press a focused button.
constexpr uint8_t kKeyReturn = 0x03;
constexpr uint8_t kKeySpace = 0x0A;

// Only an unmodified Return or Space counts as a press.
bool pressesButton(const GuiEventRecord& event)
{
   return (event.key == kKeyReturn || event.key == kKeySpace) && event.modifierBits == 0;
}

void playSound(const SimObjectPtr<AudioProfile>& sound)
{
   if (sound)
      sound->play();
}
} // namespace

GuiButtonBaseCtrl::GuiButtonBaseCtrl()
{
   buttonText = intern("Button", true);
   active = true;
}

bool GuiButtonBaseCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Toggle state is restored from the bound variable when one is set.
   if (const char* value = readVariable())
      toggledOn = StrConvert::toBool(value);
   return true;
}

void GuiButtonBaseCtrl::onMouseDown(const GuiEventRecord&)
{
   if (!active)
      return;
   if (profile && profile->canKeyFocus)
   {
      // The control losing focus hears it and may delete this one.
      SimObjectPtr<GuiControl> self(this);
      setFirstResponder();
      if (!self)
         return;
   }
   if (profile)
      playSound(profile->soundButtonDown);
   // The mouse is captured, so the release arrives even outside the button.
   captureMouse();
   pressed = true;
   invalidate();
}

void GuiButtonBaseCtrl::onMouseEnter(const GuiEventRecord&)
{
   invalidate();
   // Re-entering during a captured press resumes the pressed look without the hover sound.
   if (hasMouseCapture())
   {
      pressed = true;
      hovered = true;
      return;
   }
   if (active)
   {
      if (profile)
         playSound(profile->soundButtonOver);
      hovered = true;
   }
}

void GuiButtonBaseCtrl::onMouseLeave(const GuiEventRecord&)
{
   invalidate();
   // Leaving while the mouse is held cancels the press, so a release outside does not act.
   if (hasMouseCapture())
      pressed = false;
   hovered = false;
}

void GuiButtonBaseCtrl::onMouseUp(const GuiEventRecord&)
{
   // The capture goes and the press ends even when the button was made
   // inactive while held: otherwise it would keep the mouse for good.
   releaseMouse();
   invalidate();
   const bool wasPressed = pressed;
   pressed = false;
   if (wasPressed)
      onAction();
}

bool GuiButtonBaseCtrl::handleKeyDown(const GuiEventRecord& event)
{
   // An inactive button swallows every key.
   if (!active)
      return true;
   if (pressesButton(event))
   {
      // Held down like a mouse press; the release acts.
      if (profile)
         playSound(profile->soundButtonDown);
      pressed = true;
      invalidate();
      return true;
   }
   return Parent::handleKeyDown(event);
}

bool GuiButtonBaseCtrl::handleKeyUp(const GuiEventRecord& event)
{
   if (!active)
      return true;
   // Only a release that follows the button's own key press acts.
   if (pressed && pressesButton(event))
   {
      pressed = false;
      onAction();
      return true;
   }
   // A release the button does not handle goes on as a key press to the parent.
   return Parent::handleKeyDown(event);
}

void GuiButtonBaseCtrl::onAcceleratorDown(uint32_t)
{
   pressed = true;
   // Profiles with tab take focus on an accelerator press.
   if (profile && profile->tab)
      setFirstResponder();
}

void GuiButtonBaseCtrl::onAcceleratorUp(uint32_t)
{
   if (pressed)
   {
      pressed = false;
      SimObjectPtr<GuiControl> self(this);
      onAction();
      if (!self)
         return;
   }
   invalidate();
}

const char* GuiButtonBaseCtrl::getValueText() { return toggledOn ? "1" : "0"; }

void GuiButtonBaseCtrl::setValueText(const char* text)
{
   // Sets the toggle without acting and writes the bound variable as 1 or 0.
   toggledOn = StrConvert::toBool(text ? text : "");
   writeVariable(toggledOn ? 1 : 0);
   invalidate();
}

void GuiButtonBaseCtrl::onAction()
{
   // Inactive buttons ignore actions, including performClick.
   if (!active)
      return;
   if (buttonType == ButtonTypeToggle)
   {
      toggledOn = !toggledOn;
      writeVariable(toggledOn ? 1 : 0);
   }
   else if (buttonType == ButtonTypeRadio)
   {
      toggledOn = true;
      SimObjectPtr<GuiControl> self(this);
      // Radio: siblings get groupNum, and each radio button in that group, this one included, sets
      // toggledOn to whether it sent the message.
      broadcastToSiblings(groupNum);
      if (!self)
         return;
   }
   invalidate();
   Parent::onAction();
}

void GuiButtonBaseCtrl::onSiblingMessage(GuiControl* sender, int32_t message)
{
   if (message != groupNum || buttonType != ButtonTypeRadio)
      return;
   invalidate();
   toggledOn = sender == this;
}

void GuiButtonBaseCtrl::setText(const char* text)
{
   buttonText = intern(text ? text : "", true);
   invalidate();
}

// ---- fields ------------------------------------------------------------------------------------

namespace
{
const EnumTable::Entry kButtonTypeEntries[] = {
   {GuiButtonBaseCtrl::ButtonTypePush, "PushButton"},
   {GuiButtonBaseCtrl::ButtonTypeToggle, "ToggleButton"},
   {GuiButtonBaseCtrl::ButtonTypeRadio, "RadioButton"},
};
// The count matches the three entries above.
const EnumTable kButtonTypeTable{3, kButtonTypeEntries};
} // namespace

void GuiButtonBaseCtrl::declareFields()
{
   Parent::declareFields();
   beginFieldGroup("Misc");
   CONSOLE_FIELD("text", TypeCaseString, buttonText);
   CONSOLE_FIELD("groupNum", TypeS32, groupNum);
   CONSOLE_ENUM_FIELD("buttonType", buttonType, &kButtonTypeTable);
   endFieldGroup("Misc");
}

// ---- script methods ----------------------------------------------------------------------------

// performClick(): acts as a click does.
EngineMethod(GuiButtonBaseCtrl, performClick, void, 0, 0) { object->onAction(); }

// setText(text)
EngineMethod(GuiButtonBaseCtrl, setText, void, 1, 1) { object->setText(args.text(0)); }

// getText()
EngineMethod(GuiButtonBaseCtrl, getText, const char*, 0, 0) { return object->getText(); }
