/*
 * Connects SDL's input to the engine's input devices. onEnable starts SDL's joystick subsystem,
 * adds a keyboard, a mouse and one device per joystick that opens, and makes this manager the one
 * current() returns. The window's pump offers each SDL event through handleEvent, and the devices
 * turn what they claim into InputEventRecords passed to Platform::submitEvent. Key events go
 * through the keyboard tracker kept in SdlPlatformState, which holds key-down states and modifier
 * bits that mouse and joystick events also read. Joysticks keep a table of each object's last
 * value and send events only when a value changes while the device is acquired.
 */
#include "platform/sdl/sdlInputManager.h"

#include <algorithm>
#include <vector>

#include "console/consoleLog.h"
#include "platform/eventSink.h"
#include "platform/input.h"
#include "platform/inputEvents.h"
#include "platform/null/nullInputManager.h"
#include "platform/sdl/sdlPlatformState.h"

namespace
{
// Set by onEnable; onDisable clears it only while it still points at the manager being disabled.
SdlInputManager* gCurrent = nullptr;

// SDL's signed 16-bit axis range, used as the minimum and maximum of every joystick axis.
constexpr int32_t kAxisMinimum = -32768;
constexpr int32_t kAxisMaximum = 32767;
// What hatAngle returns for any bit mask that is not one of the eight directions.
constexpr uint32_t kHatCentred = 0xFFFF;
// The first hat's direction codes; each further hat adds kHatCodeStride.
constexpr uint16_t kHatUp = 518;
constexpr uint16_t kHatDown = 519;
constexpr uint16_t kHatLeft = 520;
constexpr uint16_t kHatRight = 521;
// Hat n's codes are the first hat's plus n * 14, e.g. hat 1's first code is 518 + 14 = 532.
constexpr uint16_t kHatCodeStride = 14;
// Axes by SDL index, then sliders.
constexpr uint16_t kAxisTypes[] = {InputObject::XAxis, InputObject::YAxis, InputObject::ZAxis,
                                   InputObject::RXAxis, InputObject::RYAxis, InputObject::RZAxis};

// Every event from these devices leaves through here, wrapped as an Event.
void submit(const InputEventRecord& event)
{
   Platform::submitEvent(Event(event));
}

// Zero marks a button with no code; handleEvent still takes the event but submits nothing.
uint16_t mouseButtonCode(uint8_t sdlButton)
{
   switch (sdlButton)
   {
   case SDL_BUTTON_LEFT: return 256;
   case SDL_BUTTON_RIGHT: return 257;
   case SDL_BUTTON_MIDDLE: return 258;
   case SDL_BUTTON_X1: return 259;
   case SDL_BUTTON_X2: return 260;
   default: return 0;
   }
}

// Only the key code, action and value are set here; translateKeyEvent fills in the modifiers and
// the character afterwards.
InputEventRecord keyEvent(uint32_t instance, SDL_Scancode scancode, SDL_Keycode keycode, bool numLock, bool pressed)
{
   InputEventRecord event;
   event.deviceType = InputDeviceType::Keyboard;
   event.deviceInstance = instance;
   event.objectType = InputObject::Key;
   event.objectInstance = SdlKeyboard::keyCodeFor(scancode, keycode, numLock);
   event.action = pressed ? InputAction::Make : InputAction::Break;
   event.value = pressed ? 1.0f : 0.0f;
   return event;
}
} // namespace

// ---- keyboard ---------------------------------------------------------------------------

bool SdlKeyboardDevice::onAcquire(std::string&)
{
   // Keys may have changed while the device was not acquired, so the next key event or process()
   // call reconciles the key states first.
   mResyncPending = true;
   return true;
}

bool SdlKeyboardDevice::handleEvent(SdlPlatformState& state, const SDL_Event& e)
{
   // While not acquired, the false return leaves key events to the window path.
   if ((e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) || !isAcquired())
      return false;
   // The resync comes before the new event, so that event carries the corrected modifier bits.
   if (mResyncPending)
      synchronize(state);
   // The device reports presses and releases only; SDL's repeats are dropped.
   if (e.key.repeat)
      return true;
   InputEventRecord event = keyEvent(getDeviceInstance(), e.key.keysym.scancode, e.key.keysym.sym,
      (e.key.keysym.mod & KMOD_NUM) != 0, e.key.state == SDL_PRESSED);
   // Records the key's down state and modifier bits in the shared tracker and sets the event's
   // modifier and character.
   state.keyboard.translateKeyEvent(event, e.key.keysym.scancode);
   submit(event);
   return true;
}

void SdlKeyboardDevice::synchronize(SdlPlatformState& state)
{
   mResyncPending = false;
   int count = 0;
   const Uint8* keys = SDL_GetKeyboardState(&count);
   bool numLock = (SDL_GetModState() & KMOD_NUM) != 0;
   // Built first, submitted after: a script reached by an event may switch
   // input off and delete this device.
   std::vector<InputEventRecord> events;
   // Every scancode is compared, e.g. a shift held down while input was elsewhere reads down here
   // but up in the tracker, so a make is built for it.
   for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
   {
      auto scancode = static_cast<SDL_Scancode>(sc);
      // Scancodes past the array SDL returned count as up.
      bool down = keys && sc < count && keys[sc];
      if (down == state.keyboard.isKeyDown(scancode))
         continue;
      InputEventRecord event =
         keyEvent(getDeviceInstance(), scancode, SDL_GetKeyFromScancode(scancode), numLock, down);
      // The tracker is updated as each event is built, so later events in this pass carry the
      // modifier bits of earlier ones.
      state.keyboard.translateKeyEvent(event, scancode);
      events.push_back(event);
   }
   for (const InputEventRecord& event : events)
      submit(event);
}

// ---- mouse --------------------------------------------------------------------------------

bool SdlMouseDevice::onAcquire(std::string&)
{
   // applyMouseLock reads this flag, so it is set first.
   sdlState().mouseAcquired = true;
   SdlWindow::applyMouseLock();
   return true;
}

void SdlMouseDevice::onUnacquire()
{
   sdlState().mouseAcquired = false;
   SdlWindow::applyMouseLock();
}

void SdlMouseDevice::submitMovement(const SDL_MouseMotionEvent& motion, uint8_t modifiers)
{
   // An axis with no movement gives no event; a diagonal move gives an X event, then a Y event.
   if (motion.xrel)
      submit(InputEvents::mouseAxis(InputObject::XAxis, static_cast<float>(motion.xrel), modifiers));
   if (motion.yrel)
      submit(InputEvents::mouseAxis(InputObject::YAxis, static_cast<float>(motion.yrel), modifiers));
}

bool SdlMouseDevice::handleEvent(SdlPlatformState& state, const SDL_Event& e)
{
   if (!isAcquired())
      return false;
   uint8_t modifiers = state.keyboard.modifiers();
   switch (e.type)
   {
   case SDL_MOUSEMOTION:
      // Raw movement; the cursor position is not the device's business.
      submitMovement(e.motion, modifiers);
      return true;
   case SDL_MOUSEBUTTONDOWN:
   case SDL_MOUSEBUTTONUP:
      // A button with no code is still reported as taken, so the window path does not see it
      // either.
      if (uint16_t code = mouseButtonCode(e.button.button))
         submit(InputEvents::mouseButton(code, e.button.state == SDL_PRESSED, modifiers));
      return true;
   case SDL_MOUSEWHEEL:
   {
      // A flipped wheel reports reversed y, so the sign is undone before scaling by WheelNotch;
      // mouseWheel may return no event, and then nothing is submitted.
      int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (auto event = InputEvents::mouseWheel(notches * InputEvents::WheelNotch, modifiers))
         submit(*event);
      return true;
   }
   // Every other event, window events included, stays with the window path.
   default:
      return false;
   }
}

// ---- joysticks ----------------------------------------------------------------------------

SdlJoystickDevice::~SdlJoystickDevice()
{
   if (mJoystick)
      SDL_JoystickClose(mJoystick);
}

bool SdlJoystickDevice::open(int deviceIndex)
{
   // On failure the object table stays empty and onEnable deletes the device.
   mJoystick = SDL_JoystickOpen(deviceIndex);
   if (!mJoystick)
      return false;
   mJoystickId = SDL_JoystickInstanceID(mJoystick);
   // Negative counts from SDL are treated as zero.
   int axes = std::max(SDL_JoystickNumAxes(mJoystick), 0);
   int buttons = std::max(SDL_JoystickNumButtons(mJoystick), 0);
   int hats = std::max(SDL_JoystickNumHats(mJoystick), 0);
   // What the joystick reports at opening is its starting state.
   for (int i = 0; i < axes; ++i)
   {
      // The first six axes take kAxisTypes in order; later ones are sliders numbered from 0, e.g.
      // SDL axis 6 becomes slider 0 and axis 8 slider 2.
      bool slider = i >= static_cast<int>(std::size(kAxisTypes));
      Object axis;
      axis.type = slider ? InputObject::Slider : kAxisTypes[i];
      axis.instance = static_cast<uint16_t>(slider ? i - std::size(kAxisTypes) : 0);
      axis.minimum = kAxisMinimum;
      axis.maximum = kAxisMaximum;
      // The position is stored as the bit pattern of its signed value, so -1 is kept as 0xFFFFFFFF
      // and makeEvent casts it back.
      axis.value = static_cast<uint32_t>(static_cast<int32_t>(SDL_JoystickGetAxis(mJoystick, i)));
      mObjects.push_back(axis);
   }
   // The table is laid out axes, buttons, hats; these two indices are the boundaries report uses
   // to turn an SDL index into a table index.
   mFirstButton = mObjects.size();
   for (int i = 0; i < buttons; ++i)
      mObjects.push_back({InputObject::Button, static_cast<uint16_t>(256 + i), 0, 0,
                          SDL_JoystickGetButton(mJoystick, i) ? 1u : 0u});
   mFirstHat = mObjects.size();
   for (int i = 0; i < hats; ++i)
      mObjects.push_back(
         {InputObject::Pov, static_cast<uint16_t>(i), 0, 0, hatAngle(SDL_JoystickGetHat(mJoystick, i))});
   return true;
}

// Gives the axis count followed by a tab and a letter per axis in table order, e.g. 3 then X, Y
// and S for two axes and a slider; buttons and hats are skipped.
std::string SdlJoystickDevice::getAxesText() const
{
   std::string letters;
   int count = 0;
   for (const Object& object : mObjects)
   {
      char letter = 0;
      switch (object.type)
      {
      case InputObject::XAxis: letter = 'X'; break;
      case InputObject::YAxis: letter = 'Y'; break;
      case InputObject::ZAxis: letter = 'Z'; break;
      case InputObject::RXAxis: letter = 'R'; break;
      case InputObject::RYAxis: letter = 'U'; break;
      case InputObject::RZAxis: letter = 'V'; break;
      case InputObject::Slider: letter = 'S'; break;
      default: continue;
      }
      ++count;
      letters += '\t';
      letters += letter;
   }
   return std::to_string(count) + letters;
}

uint32_t SdlJoystickDevice::hatAngle(uint8_t hatBits)
{
   switch (hatBits)
   {
   case SDL_HAT_UP: return 0;
   case SDL_HAT_RIGHTUP: return 4500;
   case SDL_HAT_RIGHT: return 9000;
   case SDL_HAT_RIGHTDOWN: return 13500;
   case SDL_HAT_DOWN: return 18000;
   case SDL_HAT_LEFTDOWN: return 22500;
   case SDL_HAT_LEFT: return 27000;
   case SDL_HAT_LEFTUP: return 31500;
   default: return kHatCentred;
   }
}

// Trace: 0 gives (31500 / 9000 + 1) & 3 = 4 & 3 = 0, up; 9000 gives (4 + 1) & 3 = 1, right; the
// diagonal 4500 also gives 1, and 31500 gives (7 + 1) & 3 = 0, so each diagonal counts as the
// direction clockwise of it.
int SdlJoystickDevice::hatDirection(uint32_t angle)
{
   // Only the low 16 bits are compared against the centred value.
   if ((angle & 0xFFFF) == kHatCentred)
      return -1;
   // Each direction covers 45 degrees either side of its centre.
   return static_cast<int>(((angle + 31500) / 9000 + 1) & 3);
}

// (2v - min - max) / range maps min to -1 and max to 1; with SDL's range, 32767 gives 1 and 0
// gives 1/65535.
float SdlJoystickDevice::axisValue(int32_t value, int32_t minimum, int32_t maximum)
{
   double range = static_cast<double>(maximum) - minimum;
   return static_cast<float>((2.0 * value - minimum - maximum) / range);
}

bool SdlJoystickDevice::handleEvent(SdlPlatformState&, const SDL_Event& e)
{
   switch (e.type)
   {
   case SDL_JOYAXISMOTION:
      // Events carry SDL's instance id; a mismatch leaves the event to the next joystick in the
      // manager's list.
      if (e.jaxis.which != mJoystickId)
         return false;
      // XAxis here only selects the axis block of the table; the stored object keeps its own type.
      report(InputObject::XAxis, e.jaxis.axis, static_cast<uint32_t>(static_cast<int32_t>(e.jaxis.value)));
      return true;
   case SDL_JOYBUTTONDOWN:
   case SDL_JOYBUTTONUP:
      if (e.jbutton.which != mJoystickId)
         return false;
      report(InputObject::Button, e.jbutton.button, e.jbutton.state == SDL_PRESSED ? 1u : 0u);
      return true;
   case SDL_JOYHATMOTION:
      if (e.jhat.which != mJoystickId)
         return false;
      report(InputObject::Pov, e.jhat.hat, hatAngle(e.jhat.value));
      return true;
   default:
      return false;
   }
}

void SdlJoystickDevice::report(uint16_t kind, int sdlIndex, uint32_t value)
{
   // With 2 axes, 3 buttons and 1 hat, mFirstButton is 2 and mFirstHat 5: button 1 maps to index
   // 3, hat 0 to index 5, and button 3 is dropped since 3 is not below 5 - 2.
   size_t first = kind == InputObject::Button ? mFirstButton : kind == InputObject::Pov ? mFirstHat : 0;
   size_t end = kind == InputObject::Button ? mFirstHat : kind == InputObject::Pov ? mObjects.size() : mFirstButton;
   if (sdlIndex < 0 || static_cast<size_t>(sdlIndex) >= end - first)
      return; // no such object: nothing to charge it to
   size_t index = first + static_cast<size_t>(sdlIndex);
   uint32_t old = mObjects[index].value;
   // An unchanged value gives no event, so repeated reports of one state are dropped.
   if (old == value)
      return;
   mObjects[index].value = value;
   // The value is stored even while not acquired, so the first event after acquiring is measured
   // from the real last value.
   if (isAcquired())
      makeEvent(index, value, old);
}

void SdlJoystickDevice::makeEvent(size_t objectIndex, uint32_t newValue, uint32_t oldValue)
{
   const Object& object = mObjects[objectIndex];
   InputEventRecord event;
   event.deviceType = InputDeviceType::Joystick;
   event.deviceInstance = getDeviceInstance();
   event.objectType = object.type;
   event.objectInstance = object.instance;
   event.modifier = sdlState().keyboard.modifiers();
   switch (object.type)
   {
   case InputObject::Button:
      event.action = newValue ? InputAction::Make : InputAction::Break;
      event.value = newValue ? 1.0f : 0.0f;
      submit(event);
      return;
   case InputObject::Pov:
   {
      static constexpr uint16_t kCodes[] = {kHatUp, kHatRight, kHatDown, kHatLeft};
      // A hat change becomes key-like events: moving from up to right breaks up's code, then makes
      // right's; moving from up-right to right sends nothing, since both read as right.
      int newDirection = hatDirection(newValue);
      int oldDirection = hatDirection(oldValue);
      if (newDirection == oldDirection)
         return;
      // E.g. hat 2 adds 28 to each direction code.
      uint16_t stride = static_cast<uint16_t>(object.instance * kHatCodeStride);
      if (oldDirection >= 0)
      {
         event.objectInstance = static_cast<uint16_t>(kCodes[oldDirection] + stride);
         event.action = InputAction::Break;
         event.value = 0.0f;
         submit(event);
      }
      if (newDirection >= 0)
      {
         event.objectInstance = static_cast<uint16_t>(kCodes[newDirection] + stride);
         event.action = InputAction::Make;
         event.value = 1.0f;
         submit(event);
      }
      return;
   }
   default:
      // Axes and sliders report a move with the position scaled to -1 ... 1.
      event.action = InputAction::Move;
      event.value = axisValue(static_cast<int32_t>(newValue), object.minimum, object.maximum);
      submit(event);
      return;
   }
}

// ---- the manager --------------------------------------------------------------------------

SdlInputManager::~SdlInputManager()
{
   disable();
}

SdlInputManager* SdlInputManager::current()
{
   return gCurrent;
}

bool SdlInputManager::onEnable()
{
   // On failure no devices are added and current() is left as it was.
   if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
      return false;
   gCurrent = this;
   addDevice(new SdlKeyboardDevice(InputDeviceType::Keyboard, takeInstance(InputDeviceType::Keyboard)));
   addDevice(new SdlMouseDevice(InputDeviceType::Mouse, takeInstance(InputDeviceType::Mouse)));
   // Each joystick takes the next joystick instance number before open is tried.
   for (int i = 0; i < SDL_NumJoysticks(); ++i)
   {
      auto* joystick = new SdlJoystickDevice(InputDeviceType::Joystick, takeInstance(InputDeviceType::Joystick));
      if (joystick->open(i))
         addDevice(joystick);
      else
      {
         Con::print("  CreateDevice failed for the %s input device!", joystick->getDeviceName().c_str());
         delete joystick;
      }
   }
   // What SDL queued about the joysticks until now is their state at
   // opening, which the devices read themselves.
   SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBUTTONUP);
   return true;
}

void SdlInputManager::onDisable()
{
   // Another manager may be current by now; only the one that set it clears it.
   if (gCurrent == this)
      gCurrent = nullptr;
   SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

bool SdlInputManager::handleEvent(SdlPlatformState& state, const SDL_Event& event)
{
   // Devices are asked in the order they were added (keyboard, mouse, then joysticks), and the
   // first to claim the event ends the search; every member is cast to SdlInputDevice.
   for (SimObject* member : *this)
      if (static_cast<SdlInputDevice*>(member)->handleEvent(state, event))
         return true;
   return false;
}

void SdlInputManager::process()
{
   // Only the first keyboard is ever acquired.
   auto* keyboard = dynamic_cast<SdlKeyboardDevice*>(findDevice(InputDeviceType::Keyboard, 0));
   // Runs the resync on each call, so it also happens when no key event arrives to trigger it.
   if (keyboard && keyboard->isAcquired() && keyboard->resyncPending())
      keyboard->synchronize(sdlState());
}

namespace Platform
{
std::unique_ptr<InputManager> createInputManager()
{
   // Without SDL's event handling started, a NullInputManager is returned.
   if (!sdlState().eventsStarted)
      return std::make_unique<NullInputManager>();
   return std::make_unique<SdlInputManager>();
}

void installKeyboardLayout()
{
   SdlKeyboard::installCharacterTable();
}

void reactivateInput()
{
   SdlPlatformState& s = sdlState();
   // Focus is requested only when the window lacks it.
   if (s.window && !(SDL_GetWindowFlags(s.window) & SDL_WINDOW_INPUT_FOCUS))
      SDL_RaiseWindow(s.window);
   Platform::activateInput();
   // The mouse lock is applied again after input is reactivated.
   SdlWindow::applyMouseLock();
}
} // namespace Platform
