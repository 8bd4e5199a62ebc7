#pragma once
// Tells scripts about window activation through onWindowActiveChanged.
#include "platform/izaEvent.h"

class ZAScriptEvent : public IZAEvent
{
public:
   /// Calls onWindowActiveChanged("true" / "false") when the console runs,
   /// the function exists and the state differs from the last one told.
   void notifyActive(bool active) override;

private:
   enum class State
   {
      Unknown,
      Active,
      Inactive,
   };
   State mLast = State::Unknown;
};
