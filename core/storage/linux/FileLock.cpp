#include "linux/FileLock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>

namespace storage
{

namespace
{

// Long enough for any real writer (a settings write takes milliseconds), short enough that a stopped
// process holding the lock does not hang the programs.
constexpr auto kWaitLimit = std::chrono::seconds(10);

// Set once a wait ran out: the holder is stuck, and waiting for it again would only make the run
// slower to report the same failure.
std::atomic<bool> g_waitUsedUp{false};

struct HeldLock
{
    int fd = -1;
    int depth = 0;
};

// flock locks belong to an open file: a second open of the same lock file in this process would wait
// for the first. So each path is opened once per process and counted.
std::recursive_mutex& ProcessMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

std::map<wxString, HeldLock>& HeldLocks()
{
    static std::map<wxString, HeldLock> locks;
    return locks;
}

// 0 when locked, else the error; EOPNOTSUPP or ENOLCK for file systems without locks.
int LockWithinLimit(int fd)
{
    const auto deadline =
        std::chrono::steady_clock::now() + (g_waitUsedUp ? std::chrono::seconds(0) : kWaitLimit);
    auto pause = std::chrono::milliseconds(1);
    for (;;)
    {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return errno;
        if (std::chrono::steady_clock::now() >= deadline)
        {
            g_waitUsedUp = true;
            return EWOULDBLOCK;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

wxString LockOpenError(int error)
{
    // What O_NOFOLLOW reports for a link at the name.
    if (error == ELOOP)
        return _("it is a link, and a lock is never taken through one");
    return std::strerror(error);
}

} // namespace

FileLock::FileLock(const wxString& lockPath) : m_path(lockPath)
{
    ProcessMutex().lock();
    m_entered = true;
    HeldLock& held = HeldLocks()[m_path];
    if (held.depth > 0)
    {
        ++held.depth;
        m_held = true;
        return;
    }
    const wxString folder = wxFileName(lockPath).GetPath();
    if (!folder.empty() && !wxFileName::DirExists(folder))
    {
        wxLogNull noFrameworkMessages;
        wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    }
    // Never through a link: one planted at the name would have the lock file made wherever it leads.
    // Nor waiting: a named pipe there would hold the program up at the open.
    const int fd =
        open(lockPath.fn_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    struct stat info;
    const wxString refusal = fd < 0                   ? LockOpenError(errno)
                             : fstat(fd, &info) != 0  ? wxString(std::strerror(errno))
                             : !S_ISREG(info.st_mode) ? wxString(_("it is not a file"))
                                                      : wxString();
    if (!refusal.empty())
    {
        if (fd >= 0)
            close(fd);
        m_error = wxString::Format(_("Cannot open the lock file \"%s\": %s."), lockPath, refusal);
        HeldLocks().erase(m_path);
        return;
    }
    const int error = LockWithinLimit(fd);
    if (error == EWOULDBLOCK)
    {
        const int seconds = static_cast<int>(kWaitLimit.count());
        m_error = wxString::Format(
            wxPLURAL("Another program has held the lock file \"%s\" for more than %d second.",
                     "Another program has held the lock file \"%s\" for more than %d seconds.",
                     static_cast<unsigned>(seconds)),
            lockPath, seconds);
        close(fd);
        HeldLocks().erase(m_path);
        return;
    }
    // error is 0 or the file system has no locks: either way nothing else holds one.
    held.fd = fd;
    held.depth = 1;
    m_held = true;
}

FileLock::~FileLock()
{
    if (m_held)
    {
        auto it = HeldLocks().find(m_path);
        if (it != HeldLocks().end() && --it->second.depth == 0)
        {
            // Closing the last descriptor of the open file releases the lock.
            close(it->second.fd);
            HeldLocks().erase(it);
        }
    }
    if (m_entered)
        ProcessMutex().unlock();
}

} // namespace storage
