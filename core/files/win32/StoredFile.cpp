#include "files/StoredFile.h"

#include <cerrno>
#include <system_error>
#include <wx/filename.h>
#include <wx/log.h>

namespace platform
{

Result OpenStoredFile(const wxString& path, wxFileOffset maxSize, wxFile& file, bool& absent)
{
    absent = false;
    wxLogNull noFrameworkMessages;
    if (!wxFileName::FileExists(path))
    {
        if (wxFileName::DirExists(path))
            return Result::Fail("a folder has its name");
        absent = true;
        return Result::Fail(wxString(std::generic_category().message(ENOENT)));
    }
    errno = 0;
    if (!file.Open(path, wxFile::read))
        return Result::Fail(wxString(std::generic_category().message(errno ? errno : EIO)));
    if (file.Length() > maxSize)
    {
        file.Close();
        return Result::Fail(TooLargeReason(maxSize));
    }
    return Result::Ok();
}

Result ResolveWriteTarget(const wxString& path, wxString& target)
{
    // The stored files of the Windows build are written where they are named.
    target = path;
    return Result::Ok();
}

} // namespace platform
