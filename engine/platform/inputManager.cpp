/*
 * Keeps input devices as members of a manager object and tracks, per device class, whether any
 * device of that class is acquired. acquire and unacquire wrap a device's onAcquire and
 * onUnacquire hooks with logging and an acquired flag, so repeated calls do no harm. enable resets
 * the instance counters and runs onEnable, deleting any devices if it fails. disable deactivates
 * all three classes before it deletes the devices and calls onDisable, so each device is
 * unacquired before it is deleted.
 */
#include "platform/inputManager.h"

#include <vector>

#include "console/consoleLog.h"
#include "core/strConvert.h"
#include "platform/event.h"

namespace
{
const char* typeName(uint16_t deviceType)
{
   switch (deviceType)
   {
   case InputDeviceType::Mouse: return "mouse";
   case InputDeviceType::Keyboard: return "keyboard";
   case InputDeviceType::Joystick: return "joystick";
   default: return "unknown";
   }
}

bool isDeviceClass(uint16_t deviceType)
{
   return deviceType == InputDeviceType::Keyboard || deviceType == InputDeviceType::Mouse ||
          deviceType == InputDeviceType::Joystick;
}
} // namespace

// The name is the type name followed by the instance, so joystick instance 1 is named "joystick1".
InputDevice::InputDevice(uint16_t deviceType, uint32_t deviceInstance)
   : mDeviceType(deviceType), mDeviceInstance(deviceInstance),
     mName(StrConvert::formatString("%s%u", typeName(deviceType), deviceInstance))
{
}

bool InputDevice::acquire()
{
   // An already acquired device counts as success without calling onAcquire again.
   if (mAcquired)
      return true;
   std::string reason;
   if (!onAcquire(reason))
   {
      Con::warn("%s input device NOT acquired: %s", mName.c_str(), reason.c_str());
      return false;
   }
   mAcquired = true;
   Con::print("%s input device acquired.", mName.c_str());
   return true;
}

bool InputDevice::unacquire()
{
   // Returns false for a device that is not acquired, so onUnacquire runs at most once per
   // successful acquire.
   if (!mAcquired)
      return false;
   onUnacquire();
   mAcquired = false;
   Con::print("%s input device unacquired.", mName.c_str());
   return true;
}

bool InputManager::enable()
{
   // Calling disable first turns enable into a restart when the manager is already enabled.
   disable();
   for (uint32_t& next : mNextInstance)
      next = 0;
   mEnabled = onEnable();
   if (!mEnabled)
      deleteDevices();
   return mEnabled;
}

void InputManager::disable()
{
   if (!mEnabled)
      return;
   for (uint16_t type : {InputDeviceType::Keyboard, InputDeviceType::Mouse, InputDeviceType::Joystick})
      deactivate(type);
   deleteDevices();
   onDisable();
   mEnabled = false;
}

void InputManager::deleteDevices()
{
   // Copies the members first, because removing members while iterating the set would change it
   // underneath the loop.
   std::vector<SimObject*> devices(begin(), end());
   for (SimObject* device : devices)
   {
      removeMember(device);
      delete device;
   }
}

uint32_t InputManager::takeInstance(uint16_t deviceType)
{
   // Hands out 0, 1, 2 and so on per device type; a type not below the counter array's size always
   // gets 0.
   return deviceType < std::size(mNextInstance) ? mNextInstance[deviceType]++ : 0;
}

void InputManager::addDevice(InputDevice* device)
{
   addMember(device);
   Con::print("   %s input device created.", device->getDeviceName().c_str());
}

InputDevice* InputManager::findDevice(uint16_t deviceType, uint32_t instance) const
{
   for (SimObject* member : *this)
   {
      auto* device = static_cast<InputDevice*>(member);
      if (device->getDeviceType() == deviceType && device->getDeviceInstance() == instance)
         return device;
   }
   return nullptr;
}

bool InputManager::isActive(uint16_t deviceType) const
{
   // The class check keeps mActive from being indexed with an unknown type.
   return isDeviceClass(deviceType) && mActive[deviceType];
}

bool InputManager::activate(uint16_t deviceType)
{
   if (!isDeviceClass(deviceType))
      return false;
   bool any = false;
   std::vector<SimObject*> devices(begin(), end());
   for (SimObject* member : devices)
   {
      auto* device = static_cast<InputDevice*>(member);
      if (device->getDeviceType() != deviceType)
         continue;
      // Only the first keyboard: every keyboard types into the one stream.
      if (deviceType == InputDeviceType::Keyboard && device->getDeviceInstance() != 0)
         continue;
      // acquire comes before the || so that every matching device is tried even after one has
      // succeeded; the class counts as active when at least one is acquired.
      any = device->acquire() || any;
   }
   mActive[deviceType] = any;
   return any;
}

void InputManager::deactivate(uint16_t deviceType)
{
   if (!isDeviceClass(deviceType))
      return;
   for (SimObject* member : *this)
   {
      auto* device = static_cast<InputDevice*>(member);
      if (device->getDeviceType() == deviceType)
         device->unacquire();
   }
   // Cleared even when the class has no devices, so isActive then reports false.
   mActive[deviceType] = false;
}
