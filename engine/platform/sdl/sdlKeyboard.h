#pragma once
// Turns SDL key events into keyboard input events: key codes, the left/right
// modifier bits and the character a key produces.
#include <SDL.h>

#include <array>
#include <cstdint>

#include "platform/event.h"

class SdlKeyboard
{
public:
   /// What the backend knows about one key event.
   struct KeyInput
   {
      SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
      SDL_Keycode keycode = SDLK_UNKNOWN; // the key under the current layout
      bool pressed = false;
      bool repeat = false;
      bool capsLock = false;
      bool numLock = true;
   };

   /// Builds the event and updates the modifier state. The six modifier keys
   /// carry modifier 0 in their own event; every other key the current bits.
   InputEventRecord translate(const KeyInput& key);

   uint8_t modifiers() const { return mModifiers; }
   void setModifiers(uint8_t bits) { mModifiers = bits; }

   /// The device path's make or break of a key (code, action and value
   /// set): records the key's state, keeps the modifier mask (a modifier key
   /// carries modifier 0, and true is returned), else gives the event the
   /// current mask; the character is the layout's for the key in the mode
   /// the event's modifier selects.
   bool translateKeyEvent(InputEventRecord& event, SDL_Scancode scancode);
   /// What translateKeyEvent last recorded for a key.
   bool isKeyDown(SDL_Scancode scancode) const;
   void clearKeyStates() { mKeyDown = {}; }

   /// Builds the character table of key codes 9 ... 128 from the current
   /// keyboard layout (the standard US one without a window system).
   static void installCharacterTable();

   /// Key code of a key; letters follow the layout, other keys their position.
   static uint16_t keyCodeFor(SDL_Scancode scancode, SDL_Keycode keycode, bool numLock);
   /// Character a key produces with the given modifier bits; 0 for none.
   static uint16_t characterFor(SDL_Scancode scancode, SDL_Keycode keycode, uint8_t modifiers, bool capsLock,
      bool numLock);

private:
   uint8_t mModifiers = 0;
   std::array<bool, SDL_NUM_SCANCODES> mKeyDown{};
};
