#include "files/TempFiles.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <wx/filefn.h>
#include <wx/log.h>

#include "files/FileReplace.h"

namespace platform
{

bool CreateTempFileBeside(const wxString& target, wxFile& file, wxString& tempPath)
{
    wxLogNull noFrameworkMessages;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const wxString path = MakeTempFileName(target);
        errno = 0;
        // An open file cannot be deleted on Windows (it is not opened for sharing deletion), which
        // is all the marking that RemoveTempFileIfAbandoned needs.
        if (file.Create(path, false, wxS_IRUSR | wxS_IWUSR))
        {
            tempPath = path;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

int ReplaceWithTempFile(wxFile& file, const wxString& tempPath, const wxString& target, bool flushToDisk)
{
    namespace fs = std::filesystem;
    errno = 0;
    // An open file cannot be renamed on Windows, so it is closed first.
    if ((flushToDisk && !file.Flush()) || !file.Close())
        return errno ? errno : EIO;
    std::error_code ec;
    const fs::path targetPath(target.wc_str());
    const fs::file_status old = fs::status(targetPath, ec);
    const fs::perms perms = fs::exists(old) ? old.permissions()
                                            : fs::perms::owner_read | fs::perms::owner_write |
                                                  fs::perms::group_read | fs::perms::others_read;
    fs::permissions(fs::path(tempPath.wc_str()), perms, ec);
    ec.clear();
    if (flushToDisk)
        fs::rename(fs::path(tempPath.wc_str()), targetPath, ec);
    else
        ec = ReplaceFileUnflushed(fs::path(tempPath.wc_str()), targetPath);
    return ec ? ec.value() : 0;
}

bool RemoveTempFileIfAbandoned(const wxString& path)
{
    wxLogNull noFrameworkMessages;
    return wxRemoveFile(path);
}

} // namespace platform
