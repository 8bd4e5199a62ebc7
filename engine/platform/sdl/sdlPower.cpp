/*
 * Reads the battery state through SDL and maps each SDL power state to the engine's PowerState,
 * with any other value as Unknown. The percentage passes through as SDL gives it, -1 when unknown.
 */
#include <SDL.h>

#include "platform/systemInfo.h"

namespace Platform
{
PowerInfo getPowerInfo()
{
   int percent = -1;
   PowerInfo info;
   switch (SDL_GetPowerInfo(nullptr, &percent))
   {
   case SDL_POWERSTATE_ON_BATTERY: info.state = PowerState::OnBattery; break;
   case SDL_POWERSTATE_NO_BATTERY: info.state = PowerState::NoBattery; break;
   case SDL_POWERSTATE_CHARGING: info.state = PowerState::Charging; break;
   case SDL_POWERSTATE_CHARGED: info.state = PowerState::Charged; break;
   default: info.state = PowerState::Unknown; break;
   }
   info.percent = percent;
   return info;
}
} // namespace Platform
