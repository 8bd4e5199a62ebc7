/*
 * Forwards activation changes to onWindowActiveChanged in script, and records the new state even
 * when the call is skipped.
 */
#include "platform/zaScriptEvent.h"

#include "console/console.h"

void ZAScriptEvent::notifyActive(bool active)
{
   State state = active ? State::Active : State::Inactive;
   if (Con::isActive() && Con::functionExists("onWindowActiveChanged") && state != mLast)
      Con::call({"onWindowActiveChanged", active ? "true" : "false"});
   mLast = state;
}
