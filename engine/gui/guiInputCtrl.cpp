/*
 * Turns raw input events into "onInputEvent" script calls while the control is awake and holds the
 * mouse and focus.
 */
#include "gui/guiInputCtrl.h"

#include <string>

#include "console/consoleBinding.h"
#include "console/simManager.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "sim/actionMap.h"

IMPLEMENT_CONOBJECT(GuiInputCtrl);

namespace
{
bool isModifierKey(const InputEventRecord& event)
{
   return event.objectType == InputObject::Key && event.objectInstance >= KeyCode::LControl &&
          event.objectInstance <= KeyCode::RShift;
}
} // namespace

bool GuiInputCtrl::onWake()
{
   // The fallback profile is set before Parent::onWake so it is in place when the parent wakes.
   if (!profile)
   {
      if (GuiControlProfile* own = Sim::lookupObject<GuiControlProfile>("GuiInputCtrlProfile"))
         profile = own;
   }
   if (!Parent::onWake())
      return false;
   // Mouse capture and focus are taken only once the parent has woken.
   captureMouse();
   setFirstResponder();
   return true;
}

bool GuiInputCtrl::onInputEvent(const InputEventRecord& event)
{
   const bool pressable = event.objectType == InputObject::Button || event.objectType == InputObject::Pov ||
                          event.objectType == InputObject::Key;
   // Modifier keys are not reported when pressed, only when released below, so holding Shift and
   // pressing A reports A with its modifier words.
   if (event.action == InputAction::Make && pressable && !isModifierKey(event))
   {
      const std::string device = ActionMap::getDeviceName(event.deviceType, event.deviceInstance);
      // An unnamed device returns false so the event goes on to other handlers.
      if (device.empty())
         return false;
      std::string action;
      // A code without a name leaves only the modifier words.
      if (!ActionMap::getEventText(event.modifier, event.objectInstance, action))
         action = ActionMap::getModifierText(event.modifier);
      Con::callScriptMethod(this, "onInputEvent", device, action, "1");
      return true;
   }
   // Releasing any key from LControl to RShift reports ("keyboard", key name, "0"); other releases
   // return false.
   if (event.action == InputAction::Break && isModifierKey(event))
   {
      std::string key;
      ActionMap::getKeyString(event.objectInstance, key);
      Con::callScriptMethod(this, "onInputEvent", "keyboard", key, "0");
      return true;
   }
   return false;
}
