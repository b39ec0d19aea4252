#include "agent/linux/SingleInstance.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace agent
{

namespace
{

void MakeDirs(const std::string& dir)
{
    for (std::string::size_type pos = 1; pos <= dir.size(); ++pos)
    {
        if (pos == dir.size() || dir[pos] == '/')
            mkdir(dir.substr(0, pos).c_str(), 0700);
    }
}

} // namespace

SingleInstance::SingleInstance(const std::string& dir, const std::string& name)
{
    if (dir.empty())
        return;
    MakeDirs(dir);
    const std::string path = dir + "/" + name;
    // Close-on-exec: a changer started by the agent must not keep the lock alive after it.
    // Never through a link planted at the name, and never waiting on a named pipe there.
    m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return;
    int result;
    do
        result = flock(m_fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0)
    {
        m_anotherRunning = errno == EWOULDBLOCK;
        close(m_fd);
        m_fd = -1;
    }
}

SingleInstance::~SingleInstance()
{
    // The lock file stays: removing it would let a third start lock a new file while a second
    // still holds the old one.
    if (m_fd >= 0)
        close(m_fd);
}

} // namespace agent
