#include "files/TempFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <sys/stat.h>
#include <system_error>
#include <wx/filefn.h>
#include <wx/log.h>

#include "TempFileParts.h"
#include "files/FileReplace.h"

namespace platform
{

namespace
{

Result SystemFailure(int error)
{
    return Result::Fail(wxString(std::generic_category().message(error)));
}

} // namespace

ResultOr<NewFile> CreateMarkedFile(const wxString& path, wxFile& file)
{
    // Opened here rather than by the framework, so that the reason is the open's own. An open file
    // cannot be deleted on Windows (it is not opened for sharing deletion), which is all the marking
    // that RemoveTempFileIfAbandoned needs.
    const int fd = _wopen(path.wc_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
    if (fd < 0)
    {
        const int error = errno;
        return error == EEXIST ? ResultOr<NewFile>(NewFile::NameTaken) : SystemFailure(error);
    }
    file.Attach(fd);
    return NewFile::Made;
}

ResultOr<size_t> WriteSome(wxFile& file, const void* data, size_t size)
{
    // One write takes at most what an int counts.
    const unsigned piece = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
    const int written = _write(file.fd(), data, piece);
    if (written < 0)
        return SystemFailure(errno);
    return static_cast<size_t>(written);
}

Result ReplaceWithTempFile(wxFile& file, const wxString& tempPath, const wxString& target, bool flushToDisk)
{
    namespace fs = std::filesystem;
    // An open file cannot be renamed on Windows, so it is closed first.
    const int fd = file.Detach();
    if (flushToDisk && _commit(fd) != 0)
    {
        const int error = errno;
        _close(fd);
        return SystemFailure(error);
    }
    if (_close(fd) != 0)
        return SystemFailure(errno);
    std::error_code ec;
    const fs::path targetPath(target.wc_str());
    const fs::file_status old = fs::status(targetPath, ec);
    const fs::perms perms = fs::exists(old) ? old.permissions()
                                            : fs::perms::owner_read | fs::perms::owner_write |
                                                  fs::perms::group_read | fs::perms::others_read;
    fs::permissions(fs::path(tempPath.wc_str()), perms, ec);
    if (!flushToDisk)
        return ReplaceFileUnflushed(fs::path(tempPath.wc_str()), targetPath);
    ec.clear();
    fs::rename(fs::path(tempPath.wc_str()), targetPath, ec);
    return ec ? Result::Fail(wxString(ec.message())) : Result::Ok();
}

bool RemoveTempFileIfAbandoned(const wxString& path)
{
    wxLogNull noFrameworkMessages;
    return wxRemoveFile(path);
}

} // namespace platform
