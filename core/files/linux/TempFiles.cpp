#include "files/TempFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "TempFileParts.h"
#include "files/FileReplace.h"

namespace platform
{

namespace
{

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file at `path` is still the one open as `fd`: a cleaner has not removed it meanwhile.
bool StillNamed(int fd, const wxString& path)
{
    struct stat opened, named;
    return fstat(fd, &opened) == 0 && opened.st_nlink > 0 && lstat(path.fn_str(), &named) == 0 &&
           SameFile(opened, named);
}

Result SystemFailure(int error)
{
    return Result::Fail(wxString(std::generic_category().message(error)));
}

} // namespace

ResultOr<NewFile> CreateMarkedFile(const wxString& path, wxFile& file)
{
    const int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        const int error = errno;
        return error == EEXIST ? ResultOr<NewFile>(NewFile::NameTaken) : SystemFailure(error);
    }
    // The lock marks the file as being written; it goes with the process, so a killed writer's file
    // is free for the next writer to remove. A file system without locks keeps every temporary file
    // (a cleaner cannot lock it either).
    int locked;
    do
        locked = flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    // Between open and lock another writer may have taken the fresh file for abandoned.
    if (locked != 0 || StillNamed(fd, path))
    {
        file.Attach(fd);
        return NewFile::Made;
    }
    close(fd);
    return NewFile::NameTaken;
}

ResultOr<size_t> WriteSome(wxFile& file, const void* data, size_t size)
{
    for (;;)
    {
        const ssize_t written = write(file.fd(), data, size);
        if (written >= 0)
            return static_cast<size_t>(written);
        const int error = errno;
        if (error != EINTR)
            return SystemFailure(error);
    }
}

Result ReplaceWithTempFile(wxFile& file, const wxString& tempPath, const wxString& target, bool flushToDisk)
{
    const int fd = file.fd();
    if (flushToDisk && fsync(fd) != 0)
        return SystemFailure(errno);
    // The temporary file is private to its creator; the result keeps the old file's access.
    struct stat old;
    const mode_t mode = stat(target.fn_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    fchmod(fd, mode);
    if (flushToDisk)
    {
        if (rename(tempPath.fn_str(), target.fn_str()) != 0)
            return SystemFailure(errno);
    }
    else if (const Result replaced = ReplaceFileUnflushed(std::filesystem::path(tempPath.fn_str().data()),
                                                          std::filesystem::path(target.fn_str().data()));
             !replaced)
    {
        return replaced;
    }
    // Closed only now: until the file has its final name, the lock says that it is being written.
    file.Close();
    return Result::Ok();
}

bool RemoveTempFileIfAbandoned(const wxString& path)
{
    const int fd = open(path.fn_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat opened;
    // Held by the cleaner while it removes the file, so a writer that has just created it and waits
    // for its own lock sees afterwards that the file is gone, and makes another.
    const bool removed = flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &opened) == 0 &&
                         S_ISREG(opened.st_mode) && StillNamed(fd, path) && unlink(path.fn_str()) == 0;
    close(fd);
    return removed;
}

} // namespace platform
