// The input system's script side: the manager's life cycle and activation
// with the window, the device preferences, and the script functions that
// switch devices on and off. The texts say "DirectInput", as games' logs
// and scripts expect.
#include <memory>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "console/consoleTypes.h"
#include "platform/event.h"
#include "platform/input.h"
#include "platform/inputManager.h"
#include "platform/platform.h"

namespace
{
std::unique_ptr<InputManager> gManager;
bool gInputActive = false;
// $pref::Input::*Enabled, bound while a manager is enabled.
bool gKeyboardEnabled = false;
bool gMouseEnabled = false;
bool gJoystickEnabled = false;

InputManager* enabledManager()
{
   return gManager && gManager->isEnabled() ? gManager.get() : nullptr;
}

/// The switches of one device class: the mouse's and the joystick's.
struct DeviceSwitch
{
   uint16_t deviceType;
   bool& preference;
   const char* enabledText;
   const char* failedText;
   const char* disabledText;
};

DeviceSwitch mouseSwitch()
{
   return {InputDeviceType::Mouse, gMouseEnabled, "DirectInput mouse enabled.",
           "DirectInput mouse failed to enable!", "DirectInput mouse disabled."};
}

DeviceSwitch joystickSwitch()
{
   return {InputDeviceType::Joystick, gJoystickEnabled, "DirectInput joystick enabled.",
           "DirectInput joystick failed to enable!", "DirectInput joystick disabled."};
}

bool enableDevices(const DeviceSwitch& device)
{
   InputManager* manager = enabledManager();
   if (!manager)
      return false;
   if (device.preference && manager->isActive(device.deviceType))
      return true;
   device.preference = true;
   if (gInputActive)
      device.preference = manager->activate(device.deviceType);
   if (device.preference)
      Con::print("%s", device.enabledText);
   else
      Con::warn("%s", device.failedText);
   return device.preference;
}

void disableDevices(const DeviceSwitch& device)
{
   InputManager* manager = enabledManager();
   if (!manager || !device.preference)
      return;
   if (manager->isActive(device.deviceType))
      manager->deactivate(device.deviceType);
   device.preference = false;
   Con::print("%s", device.disabledText);
}

void echoDeviceState(const char* format, bool enabled, bool active)
{
   Con::print(format, enabled ? "en" : "dis", active ? "" : "in");
}
} // namespace

namespace Platform
{
void startInput()
{
   Con::print("Input Init:");
   shutdownInput();
   gManager = createInputManager();
   if (gManager->enable())
   {
      Con::print("   DirectInput enabled.");
      Con::bindVar("pref::Input::KeyboardEnabled", TypeBool, &gKeyboardEnabled);
      Con::bindVar("pref::Input::MouseEnabled", TypeBool, &gMouseEnabled);
      Con::bindVar("pref::Input::JoystickEnabled", TypeBool, &gJoystickEnabled);
   }
   else
   {
      Con::print("   DirectInput not enabled.");
      gManager.reset();
   }
   installKeyboardLayout();
   Con::print("%s", "");
}

void shutdownInput()
{
   gManager.reset();
   gInputActive = false;
}

void activateInput()
{
   setModifierKeys(0);
   InputManager* manager = enabledManager();
   if (!Con::getBoolVar("$enableDirectInput") || !manager || gInputActive)
      return;
   Con::print("Activating DirectInput...");
   gInputActive = true;
   if (gKeyboardEnabled)
      manager->activate(InputDeviceType::Keyboard);
   // In a window the mouse is the window's; the device takes it in full
   // screen only (or when a script asks with enableMouse).
   if (!isFullScreen())
      manager->deactivate(InputDeviceType::Mouse);
   else if (gMouseEnabled)
      manager->activate(InputDeviceType::Mouse);
   if (gJoystickEnabled)
      manager->activate(InputDeviceType::Joystick);
}

void deactivateInput()
{
   InputManager* manager = enabledManager();
   if (!manager || !gInputActive)
      return;
   manager->deactivate(InputDeviceType::Keyboard);
   manager->deactivate(InputDeviceType::Mouse);
   manager->deactivate(InputDeviceType::Joystick);
   gInputActive = false;
   Con::print("DirectInput deactivated.");
}

void enableInput()
{
   if (gManager && !gManager->isEnabled())
      gManager->enable();
}

void disableInput()
{
   if (gManager)
      gManager->disable();
   gInputActive = false;
}

void suspendInput()
{
   if (inputIsActive())
      deactivateInput();
   if (inputIsEnabled())
      disableInput();
}

void resumeInput()
{
   if (!inputIsEnabled())
      enableInput();
   if (!inputIsActive())
      reactivateInput();
}

bool inputIsActive()
{
   return gInputActive;
}

bool inputIsEnabled()
{
   return enabledManager() != nullptr;
}
} // namespace Platform

// ---- script functions ---------------------------------------------------------------------

// activateDirectInput(): activates input unless it is active.
EngineFunction(activateDirectInput, void, 0, 0)
{
   if (!gInputActive)
      Platform::activateInput();
}

// deactivateDirectInput(): deactivates input when it is active.
EngineFunction(deactivateDirectInput, void, 0, 0)
{
   if (gInputActive)
      Platform::deactivateInput();
}

// activateKeyboard(): acquires the keyboard while input is active and the
// keyboard preference is set; whether it was acquired.
EngineFunction(activateKeyboard, bool, 0, 0)
{
   InputManager* manager = enabledManager();
   if (!manager || !gInputActive || !gKeyboardEnabled)
      return false;
   return manager->activate(InputDeviceType::Keyboard);
}

// deactivateKeyboard(): gives the keyboard back to the window.
EngineFunction(deactivateKeyboard, void, 0, 0)
{
   if (gManager && gManager->isActive(InputDeviceType::Keyboard))
      gManager->deactivate(InputDeviceType::Keyboard);
}

// enableMouse(): sets the mouse preference and, while input is active,
// acquires the mouse; whether the mouse is enabled.
EngineFunction(enableMouse, bool, 0, 0)
{
   return enableDevices(mouseSwitch());
}

// disableMouse()
EngineFunction(disableMouse, void, 0, 0)
{
   disableDevices(mouseSwitch());
}

// enableJoystick(): as enableMouse, for the joysticks.
EngineFunction(enableJoystick, bool, 0, 0)
{
   return enableDevices(joystickSwitch());
}

// disableJoystick()
EngineFunction(disableJoystick, void, 0, 0)
{
   disableDevices(joystickSwitch());
}

// echoInputState(): prints whether input and each device class are enabled
// and active.
EngineFunction(echoInputState, void, 0, 0)
{
   InputManager* manager = enabledManager();
   if (!manager)
   {
      Con::print("DirectInput is not enabled.");
      return;
   }
   Con::print("DirectInput is enabled %s.", gInputActive ? "and active" : "but inactive");
   echoDeviceState("- Keyboard is %sabled and %sactive.", gKeyboardEnabled,
                   manager->isActive(InputDeviceType::Keyboard));
   echoDeviceState("- Mouse is %sabled and %sactive.", gMouseEnabled, manager->isActive(InputDeviceType::Mouse));
   echoDeviceState("- Joystick is %sabled and %sactive.", gJoystickEnabled,
                   manager->isActive(InputDeviceType::Joystick));
}

// isJoystickDetected(): whether a joystick was found.
EngineFunction(isJoystickDetected, bool, 0, 0)
{
   return gManager && gManager->isJoystickDetected();
}

// getJoystickAxes(instance): "count\tX\tY..." of a joystick's axes; "" for
// no such joystick.
EngineFunction(getJoystickAxes, const char*, 1, 1)
{
   int32_t instance = args.getInt(0);
   InputDevice* joystick =
      gManager && instance >= 0 ? gManager->findDevice(InputDeviceType::Joystick, static_cast<uint32_t>(instance))
                                : nullptr;
   return joystick ? Con::textResult(joystick->getAxesText()) : "";
}
