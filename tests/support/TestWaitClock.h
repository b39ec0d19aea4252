// A wait's clock that the test moves: each pause moves it on by the step, and at a time set beforehand
// something happens (a service comes, a lock is let go), without any real time going by.
#pragma once

#include <chrono>
#include <functional>
#include <utility>

#include "base/WaitClock.h"

class TestWaitClock : public WaitClock
{
public:
    TimePoint Now() override { return m_now; }
    void Pause(std::chrono::milliseconds step) override
    {
        m_now += step;
        if (m_event && m_now >= m_eventTime)
            std::exchange(m_event, {})();
    }
    /// Runs event once the clock has moved on by `after` from now.
    void At(std::chrono::milliseconds after, std::function<void()> event)
    {
        m_eventTime = m_now + after;
        m_event = std::move(event);
    }
    /// The time gone by since the clock was made.
    std::chrono::milliseconds Passed() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_now - TimePoint());
    }

private:
    TimePoint m_now;
    TimePoint m_eventTime;
    std::function<void()> m_event;
};
