// The time the desktop's waits go by: the steady clock, or in tests a clock that they move
// themselves, so that a wait of thirty seconds is tested in no time.
#pragma once

#include <chrono>

namespace platform
{

class WaitClock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~WaitClock() = default;
    virtual TimePoint Now() = 0;
    /// Lets a step of time go by before the waiter looks again.
    virtual void Pause(std::chrono::milliseconds step) = 0;

    /// The steady clock, whose pause is a sleep.
    static WaitClock& Real();
};

} // namespace platform
