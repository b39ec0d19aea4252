// An exclusive advisory lock (flock) on a lock file, for a read-change-write of a file that several
// programs share. A holder that never lets go (a stopped process, a frozen window) is waited for once
// per process: a run of a program meets at most one wait, not one for each file it changes.
#pragma once

#include <chrono>
#include <wx/string.h>

#include "base/Result.h"
#include "base/WaitClock.h"

namespace storage
{

/// The clock that the locks of this process wait with; nullptr puts the system's clock back. For
/// tests: the programs never set one.
void SetLockWaitClock(WaitClock* clock);

/// How long a lock held elsewhere is waited for.
constexpr std::chrono::seconds kLockWaitLimit(10);

class FileLock
{
public:
    /// Takes the lock on `lockPath` (created, with its folder, when missing; a link or anything but a
    /// file at that name is refused), waiting kLockWaitLimit at most for another holder; once such a
    /// wait has run out in this process, later locks are only tried. Locks on the same path nest
    /// inside one process instead of waiting for themselves; other threads of the process wait like
    /// other processes. A file system without locks gives the lock at once (nothing else can hold it
    /// then either). Fails with a message that names the lock file and the reason.
    static ResultOr<FileLock> Take(const wxString& lockPath);

    FileLock(FileLock&& other) noexcept;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    FileLock& operator=(FileLock&&) = delete;

private:
    explicit FileLock(const wxString& lockPath) : m_path(lockPath) {}

    wxString m_path;
    bool m_held = false; // false once moved from
};

} // namespace storage
