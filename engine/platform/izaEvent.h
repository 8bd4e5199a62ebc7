#pragma once
// A listener told when the game window gains or loses activation.
class IZAEvent
{
public:
   virtual ~IZAEvent() = default;
   virtual void notifyActive(bool active) = 0;
};
