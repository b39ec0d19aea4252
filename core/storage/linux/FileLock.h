// An exclusive advisory lock (flock) on a lock file, for a read-change-write of a file that several
// programs share. A holder that never lets go (a stopped process, a frozen window) is waited for once
// per process: a run of a program meets at most one wait, not one for each file it changes.
#pragma once

#include <wx/string.h>

namespace storage
{

class FileLock
{
public:
    /// Takes the lock on `lockPath` (created, with its folder, when missing; a link or anything but a
    /// file at that name is refused), waiting a few seconds at most for another holder; once such a wait has
    /// run out in this process, later locks are only tried. Locks on the same path nest inside one process
    /// instead of waiting for themselves; other threads of the process wait like other processes.
    explicit FileLock(const wxString& lockPath);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    /// True while the lock is held; also true when the file system has no locks at all (nothing else
    /// can hold it then either).
    bool IsHeld() const { return m_held; }

    /// Why the lock could not be taken; empty when it is held.
    const wxString& GetError() const { return m_error; }

private:
    wxString m_path;
    bool m_held = false;
    bool m_entered = false;
    wxString m_error;
};

} // namespace storage
