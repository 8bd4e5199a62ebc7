#pragma once
// The SDL input devices: the keyboard and the mouse read from the window's
// event stream while acquired, joysticks through SDL's joystick subsystem.
// The one event stream feeds two paths: an acquired keyboard0 takes the key
// events (make and break only) and an acquired mouse0 the mouse events
// (relative axes, the wheel as Z, buttons 256 + n); otherwise the window
// path of the pump handles them.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/inputManager.h"

struct SdlPlatformState;

class SdlInputDevice : public InputDevice
{
public:
   using InputDevice::InputDevice;
   /// True when the event was this device's (handled or dropped).
   virtual bool handleEvent(SdlPlatformState& state, const SDL_Event& event) = 0;
};

class SdlKeyboardDevice : public SdlInputDevice
{
public:
   using SdlInputDevice::SdlInputDevice;
   bool handleEvent(SdlPlatformState& state, const SDL_Event& event) override;
   /// Makes or breaks every key whose state SDL reports otherwise than the
   /// device last did (keys that changed while the device was not acquired).
   void synchronize(SdlPlatformState& state);
   bool resyncPending() const { return mResyncPending; }

protected:
   bool onAcquire(std::string& reason) override;
   void onUnacquire() override {}

private:
   bool mResyncPending = false;
};

class SdlMouseDevice : public SdlInputDevice
{
public:
   using SdlInputDevice::SdlInputDevice;
   bool handleEvent(SdlPlatformState& state, const SDL_Event& event) override;
   /// A relative movement as X and Y axis moves (also the locked window
   /// mouse's).
   static void submitMovement(const SDL_MouseMotionEvent& motion, uint8_t modifiers);

protected:
   bool onAcquire(std::string& reason) override;
   void onUnacquire() override;
};

class SdlJoystickDevice : public SdlInputDevice
{
public:
   /// One usable object of the joystick: what its events carry, its range
   /// and its last value.
   struct Object
   {
      uint16_t type = 0; // InputObject
      uint16_t instance = 0; // axis number of its kind, 256 + button, hat number
      int32_t minimum = 0;
      int32_t maximum = 0;
      uint32_t value = 0; // last value: raw axis position, button 0/1, hat angle
   };

   using SdlInputDevice::SdlInputDevice;
   ~SdlJoystickDevice() override;

   /// Opens SDL's joystick of this device index and builds the object table:
   /// axes (X, Y, Z, X-, Y-, Z-rotation, then sliders), buttons, hats.
   bool open(int deviceIndex);
   bool handleEvent(SdlPlatformState& state, const SDL_Event& event) override;
   std::string getAxesText() const override;
   const std::vector<Object>& objects() const { return mObjects; }

   /// A hat's bit mask as hundredths of a degree clockwise from up; 0xFFFF
   /// when centred.
   static uint32_t hatAngle(uint8_t hatBits);
   /// A hat angle's direction: 0 up, 1 right, 2 down, 3 left, -1 centred.
   static int hatDirection(uint32_t angle);
   /// Axis position over its range, -1 ... 1.
   static float axisValue(int32_t value, int32_t minimum, int32_t maximum);

protected:
   bool onAcquire(std::string&) override { return true; }
   void onUnacquire() override {}

private:
   /// One report of an object (by its kind and SDL index); a report no
   /// object of the table matches is dropped.
   void report(uint16_t kind, int sdlIndex, uint32_t value);
   void makeEvent(size_t objectIndex, uint32_t newValue, uint32_t oldValue);

   SDL_Joystick* mJoystick = nullptr;
   SDL_JoystickID mJoystickId = -1;
   std::vector<Object> mObjects;
   size_t mFirstButton = 0;
   size_t mFirstHat = 0;
};

class SdlInputManager : public InputManager
{
public:
   ~SdlInputManager() override;

   /// The enabled manager, or none.
   static SdlInputManager* current();

   /// Offers a window-system event to the acquired devices; true when one
   /// took it (the window path then leaves it alone).
   bool handleEvent(SdlPlatformState& state, const SDL_Event& event);
   void process() override;

protected:
   bool onEnable() override;
   void onDisable() override;
};
