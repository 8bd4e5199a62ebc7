#pragma once
// Builders for the mouse's input events, shared by every backend so that
// each produces the same records.
#include <cstdint>
#include <optional>

#include "platform/event.h"

namespace InputEvents
{
/// Wheel delta in the units of one notch.
constexpr int WheelNotch = 120;

/// A press (make, 1.0) or release (break, 0.0) of mouse button 256, 257 or 258.
InputEventRecord mouseButton(uint16_t buttonCode, bool pressed, uint8_t modifiers);
/// Relative movement on the X or Y axis (locked mouse).
InputEventRecord mouseAxis(uint16_t axisObject, float delta, uint8_t modifiers);
/// The Z axis for a wheel delta; none for a movement smaller than a notch.
std::optional<InputEventRecord> mouseWheel(int delta, uint8_t modifiers);
} // namespace InputEvents
