#pragma once
// The input manager of a machine without a window system's event queue:
// there are no devices, so enabling it fails and input stays off.
#include "platform/inputManager.h"

class NullInputManager final : public InputManager
{
protected:
   bool onEnable() override { return false; }
   void onDisable() override {}
};
