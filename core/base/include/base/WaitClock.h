// The time that a bounded wait goes by (a lock held elsewhere, a service that starts late, a desktop
// program that has yet to draw): the steady clock in the programs, or in tests a clock that they move
// on themselves, so that a wait of thirty seconds is tested in no time.
#pragma once

#include <chrono>
#include <thread>

class WaitClock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~WaitClock() = default;
    virtual TimePoint Now() = 0;
    /// Lets a step of time go by before the waiter looks again.
    virtual void Pause(std::chrono::milliseconds step) = 0;

    /// The steady clock, whose pause is a sleep.
    static WaitClock& Real()
    {
        class SteadyClock : public WaitClock
        {
        public:
            TimePoint Now() override { return std::chrono::steady_clock::now(); }
            void Pause(std::chrono::milliseconds step) override { std::this_thread::sleep_for(step); }
        };
        static SteadyClock clock;
        return clock;
    }
};
