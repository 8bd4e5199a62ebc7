#pragma once
// Turns SDL key events into keyboard input events: key codes, the left/right
// modifier bits and the character a key produces.
#include <SDL.h>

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

   /// Key code of a key; letters follow the layout, other keys their position.
   static uint16_t keyCodeFor(SDL_Scancode scancode, SDL_Keycode keycode, bool numLock);
   /// Character a key produces with the given modifier bits; 0 for none.
   static uint16_t characterFor(SDL_Scancode scancode, SDL_Keycode keycode, uint8_t modifiers, bool capsLock,
      bool numLock);

private:
   uint8_t mModifiers = 0;
};
