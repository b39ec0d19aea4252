#include "files/StoredFile.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <system_error>
#include <wx/filename.h>
#include <wx/log.h>

namespace platform
{

ResultOr<Presence> OpenStoredFile(const wxString& path, wxFileOffset maxSize, wxFile& file)
{
    wxLogNull noFrameworkMessages;
    if (!wxFileName::FileExists(path))
    {
        if (wxFileName::DirExists(path))
            return Result::Fail("a folder has its name");
        return Presence::Absent;
    }
    // Opened here rather than by the framework, so that the reason is the open's own.
    const int fd = _wopen(path.wc_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0)
        return Result::Fail(wxString(std::generic_category().message(errno)));
    file.Attach(fd);
    if (file.Length() > maxSize)
    {
        file.Close();
        return Result::Fail(TooLargeReason(maxSize));
    }
    return Presence::Found;
}

ResultOr<size_t> ReadStoredFilePiece(wxFile& file, void* buffer, size_t size)
{
    // One read takes at most what an int counts.
    const unsigned piece = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
    const int got = _read(file.fd(), buffer, piece);
    if (got < 0)
        return Result::Fail(wxString(std::generic_category().message(errno)));
    return static_cast<size_t>(got);
}

ResultOr<wxString> ResolveWriteTarget(const wxString& path)
{
    // The stored files of the Windows build are written where they are named.
    return path;
}

} // namespace platform
