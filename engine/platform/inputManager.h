#pragma once
// The input devices and their manager. A backend's manager enumerates the
// attached keyboards, mice and joysticks when enabled and holds them as its
// members; a device acquired by the game delivers its input as events
// (platform/event.h) through the event sink. The platform's script side
// (platform/inputFunctions.cpp) decides when classes of devices are acquired.
#include <cstdint>
#include <memory>
#include <string>

#include "console/simGroup.h"
#include "console/simObject.h"
#include "platform/event.h"

class InputDevice : public SimObject
{
public:
   InputDevice(uint16_t deviceType, uint32_t deviceInstance);

   uint16_t getDeviceType() const { return mDeviceType; }
   uint32_t getDeviceInstance() const { return mDeviceInstance; }
   /// "keyboard0", "mouse0", "joystick1", "unknown0".
   const std::string& getDeviceName() const { return mName; }
   bool isAcquired() const { return mAcquired; }

   /// Prints "%s input device acquired." and starts delivering events;
   /// true when the device is acquired afterwards.
   bool acquire();
   /// Prints "%s input device unacquired." and stops delivering events.
   bool unacquire();

   /// The axes as "count\tX\tY...": X, Y, Z, R, U, V (rotations about X, Y
   /// and Z) and S (sliders), in object order.
   virtual std::string getAxesText() const { return "0"; }

protected:
   /// The backend's part of acquiring; false with the reason when it fails.
   virtual bool onAcquire(std::string& reason) = 0;
   virtual void onUnacquire() = 0;

private:
   uint16_t mDeviceType;
   uint32_t mDeviceInstance;
   std::string mName;
   bool mAcquired = false;
};

class InputManager : public SimGroup
{
public:
   /// Starts the device layer and creates a device for each attached
   /// keyboard, mouse and joystick ("   %s input device created." each);
   /// false when the device layer is not available.
   bool enable();
   /// Unacquires and deletes every device and stops the device layer.
   void disable();
   bool isEnabled() const { return mEnabled; }

   /// Acquires the devices of a type (keyboards: the first only); true when
   /// any was acquired, which becomes the type's active flag.
   bool activate(uint16_t deviceType);
   /// Unacquires every device of a type and clears its active flag.
   void deactivate(uint16_t deviceType);
   bool isActive(uint16_t deviceType) const;

   /// At least one joystick was found (also one that then failed to open).
   bool isJoystickDetected() const { return mNextInstance[InputDeviceType::Joystick] > 0; }
   /// The device of a type with this instance number, or none.
   InputDevice* findDevice(uint16_t deviceType, uint32_t instance) const;

   /// Once per main-loop pass while input is active: work the devices owe
   /// (the keyboard's re-synchronisation).
   virtual void process() {}

protected:
   /// The backend: start its device layer and add its devices (addDevice);
   /// false when there is no device layer.
   virtual bool onEnable() = 0;
   virtual void onDisable() = 0;
   /// The instance number of the next device of a type: devices are
   /// numbered from 0 per type in the order they are found, a device that
   /// then fails to open keeps its number.
   uint32_t takeInstance(uint16_t deviceType);
   /// Takes the device over as a member ("   %s input device created.").
   void addDevice(InputDevice* device);

private:
   void deleteDevices();

   bool mEnabled = false;
   bool mActive[InputDeviceType::Joystick + 1] = {}; // by device type: keyboard, mouse, joystick
   uint32_t mNextInstance[InputDeviceType::Joystick + 1] = {}; // by device type
};

namespace Platform
{
/// The backend's manager (not yet enabled): the SDL one when the window
/// system's event queue runs, else one whose enabling fails.
std::unique_ptr<InputManager> createInputManager();
} // namespace Platform
