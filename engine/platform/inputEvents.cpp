/*
 * Builds mouse input records for backends: buttons become make or break with the values 1 and 0,
 * and axes become moves carrying the raw delta.
 */
#include "platform/inputEvents.h"

#include <cstdlib>

namespace InputEvents
{
InputEventRecord mouseButton(uint16_t buttonCode, bool pressed, uint8_t modifiers)
{
   InputEventRecord event;
   event.deviceType = InputDeviceType::Mouse;
   event.objectType = InputObject::Button;
   event.objectInstance = buttonCode;
   event.action = pressed ? InputAction::Make : InputAction::Break;
   event.value = pressed ? 1.0f : 0.0f;
   event.modifier = modifiers;
   return event;
}

InputEventRecord mouseAxis(uint16_t axisObject, float delta, uint8_t modifiers)
{
   InputEventRecord event;
   event.deviceType = InputDeviceType::Mouse;
   event.objectType = axisObject;
   event.action = InputAction::Move;
   event.value = delta;
   event.modifier = modifiers;
   return event;
}

std::optional<InputEventRecord> mouseWheel(int delta, uint8_t modifiers)
{
   // Deltas smaller than one notch are dropped: 60 gives nothing, while -120 gives a Z-axis move
   // of -120.
   if (std::abs(delta) < WheelNotch)
      return std::nullopt;
   return mouseAxis(InputObject::ZAxis, static_cast<float>(delta), modifiers);
}
} // namespace InputEvents
