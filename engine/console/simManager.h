#pragma once
// Simulated time: unsigned 32-bit milliseconds that move only when the main
// loop's time tick advances them. The event queue that runs scheduled work
// as time passes hangs off advanceTime.
#include <cstdint>
#include <functional>

namespace Sim
{
uint32_t getCurrentTime();
uint32_t getTargetTime();
/// Advances simulated time by delta ms, running what falls due.
void advanceTime(uint32_t delta);
/// Moves simulated time to `time`, running what falls due.
void advanceToTime(uint32_t time);

/// Installed by the event queue: runs every event due up to `time`, setting
/// the current time as it goes. Without one, time simply moves.
using EventRunner = void (*)(uint32_t time);
void setEventRunner(EventRunner runner);

void resetTime();
} // namespace Sim
