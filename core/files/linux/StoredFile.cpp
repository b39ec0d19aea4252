#include "files/StoredFile.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <wx/translation.h>

namespace platform
{

namespace
{

wxString ErrorText(int error)
{
    return wxString(std::generic_category().message(error));
}

// Why a file of this type is not read; empty for a regular file.
wxString RefusalOf(mode_t mode, off_t size, wxFileOffset maxSize)
{
    if (S_ISREG(mode))
    {
        if (size > maxSize)
            return TooLargeReason(maxSize);
        return wxString();
    }
    if (S_ISDIR(mode))
        return _("a folder has its name");
    if (S_ISFIFO(mode))
        return _("it is a named pipe, not a file");
    if (S_ISSOCK(mode))
        return _("it is a socket, not a file");
    return _("it is a device, not a file");
}

} // namespace

ResultOr<Presence> OpenStoredFile(const wxString& path, wxFileOffset maxSize, wxFile& file)
{
    const wxScopedCharBuffer name = path.fn_str();
    // Looked at before it is opened: opening a device may already do something.
    struct stat info;
    if (stat(name, &info) != 0)
    {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return Presence::Absent;
        return Result::Fail(ErrorText(error));
    }
    wxString refusal = RefusalOf(info.st_mode, info.st_size, maxSize);
    if (!refusal.empty())
        return Result::Fail(refusal);
    // Without blocking: the name may have become a named pipe since.
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return Presence::Absent;
        return Result::Fail(ErrorText(error));
    }
    if (fstat(fd, &info) != 0)
    {
        const int error = errno;
        close(fd);
        return Result::Fail(ErrorText(error));
    }
    refusal = RefusalOf(info.st_mode, info.st_size, maxSize);
    if (!refusal.empty())
    {
        close(fd);
        return Result::Fail(refusal);
    }
    file.Attach(fd);
    return Presence::Found;
}

ResultOr<size_t> ReadStoredFilePiece(wxFile& file, void* buffer, size_t size)
{
    for (;;)
    {
        const ssize_t got = read(file.fd(), buffer, size);
        if (got >= 0)
            return static_cast<size_t>(got);
        const int error = errno;
        if (error != EINTR)
            return Result::Fail(ErrorText(error));
    }
}

ResultOr<wxString> ResolveWriteTarget(const wxString& path)
{
    // The kernel follows at most 40 links in one path; a longer chain is taken for a loop as well.
    std::string current(path.fn_str());
    for (int links = 0; links <= 40; ++links)
    {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        {
            if (links == 0)
                return path;
            // Named in the text as the file-name conversion gives it, which brings back the same bytes.
            const wxString target(current.c_str(), wxConvFile);
            if (target.empty())
                return Result::Fail(ErrorText(EILSEQ));
            return target;
        }
        char buffer[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), buffer, sizeof buffer);
        if (length < 0 || static_cast<size_t>(length) >= sizeof buffer)
            return Result::Fail(ErrorText(length < 0 ? errno : ENAMETOOLONG));
        const std::string next(buffer, static_cast<size_t>(length));
        if (next.empty() || next[0] == '/')
            current = next;
        else
        {
            // A relative link is relative to the folder it sits in.
            const std::string::size_type slash = current.rfind('/');
            current = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + next;
        }
    }
    return Result::Fail(ErrorText(ELOOP));
}

} // namespace platform
