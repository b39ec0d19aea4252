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
#include <unistd.h>
#include <utility>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>

namespace storage
{

namespace
{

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

std::atomic<WaitClock*> g_clock{nullptr};

WaitClock& LockClock()
{
    WaitClock* const set = g_clock;
    return set ? *set : WaitClock::Real();
}

// 0 when locked, else the error; EOPNOTSUPP or ENOLCK for file systems without locks.
int LockWithinLimit(int fd)
{
    WaitClock& clock = LockClock();
    const auto deadline = clock.Now() + (g_waitUsedUp ? std::chrono::seconds(0) : kLockWaitLimit);
    auto pause = std::chrono::milliseconds(1);
    for (;;)
    {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK)
            return error;
        if (clock.Now() >= deadline)
        {
            g_waitUsedUp = true;
            return EWOULDBLOCK;
        }
        clock.Pause(pause);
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

void SetLockWaitClock(WaitClock* clock)
{
    g_clock = clock;
}

ResultOr<FileLock> FileLock::Take(const wxString& lockPath)
{
    // Held for as long as the lock is: see HeldLocks.
    std::unique_lock<std::recursive_mutex> entered(ProcessMutex());
    FileLock lock(lockPath);
    HeldLock& held = HeldLocks()[lockPath];
    if (held.depth > 0)
    {
        ++held.depth;
        lock.m_held = true;
        entered.release();
        return ResultOr<FileLock>(std::move(lock));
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
    const int openError = errno;
    struct stat info;
    const wxString refusal = fd < 0                   ? LockOpenError(openError)
                             : fstat(fd, &info) != 0  ? wxString(std::strerror(errno))
                             : !S_ISREG(info.st_mode) ? wxString(_("it is not a file"))
                                                      : wxString();
    if (!refusal.empty())
    {
        if (fd >= 0)
            close(fd);
        HeldLocks().erase(lockPath);
        return Result::Fail(wxString::Format(_("Cannot open the lock file \"%s\": %s."), lockPath, refusal));
    }
    if (LockWithinLimit(fd) == EWOULDBLOCK)
    {
        close(fd);
        HeldLocks().erase(lockPath);
        const int seconds = static_cast<int>(kLockWaitLimit.count());
        return Result::Fail(wxString::Format(
            wxPLURAL("Another program has held the lock file \"%s\" for more than %d second.",
                     "Another program has held the lock file \"%s\" for more than %d seconds.",
                     static_cast<unsigned>(seconds)),
            lockPath, seconds));
    }
    // Locked, or the file system has no locks: either way nothing else holds one.
    held.fd = fd;
    held.depth = 1;
    lock.m_held = true;
    entered.release();
    return ResultOr<FileLock>(std::move(lock));
}

FileLock::FileLock(FileLock&& other) noexcept : m_path(other.m_path), m_held(other.m_held)
{
    other.m_held = false;
}

FileLock::~FileLock()
{
    if (!m_held)
        return;
    auto it = HeldLocks().find(m_path);
    if (it != HeldLocks().end() && --it->second.depth == 0)
    {
        // Closing the last descriptor of the open file releases the lock.
        close(it->second.fd);
        HeldLocks().erase(it);
    }
    ProcessMutex().unlock();
}

} // namespace storage
