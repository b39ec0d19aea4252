// One agent per user session: a lock file held with flock for the life of the process, so a
// crashed agent never leaves a stale lock behind.
#pragma once

#include <string>

namespace agent
{

class SingleInstance
{
public:
    /// Takes the lock "dir/name"; creates dir when it is missing.
    SingleInstance(const std::string& dir, const std::string& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    /// True only when another process holds the lock. A lock that cannot be made at all does not
    /// stop the agent: it then runs without the guard.
    bool IsAnotherRunning() const { return m_anotherRunning; }

private:
    int m_fd = -1;
    bool m_anotherRunning = false;
};

} // namespace agent
