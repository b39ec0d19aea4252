#include <cerrno>
#include <chrono>
#include <cstring>
#include <unistd.h>
#include <vector>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "core/platform/linux/DesktopBackends.h"

namespace platform
{

wxString MakeUniqueWallpaperLink(const wxString& bitmapPath)
{
    const wxFileName bitmap(bitmapPath);
    const wxString dir = bitmap.GetPath();
    const wxString prefix = bitmap.GetName() + "-";
    const wxString suffix = bitmap.GetExt().empty() ? wxString() : "." + bitmap.GetExt();

    // Fixed-width microseconds sort in time order, so a changer never removes a newer link that
    // another changer running at the same moment has just handed to the desktop.
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const wxString name =
        prefix + wxString::Format("%020lld-%010d", static_cast<long long>(now), static_cast<int>(getpid())) +
        suffix;
    const wxString linkPath = dir + "/" + name;

    if (link(bitmapPath.utf8_str(), linkPath.utf8_str()) != 0)
    {
        const int linkError = errno;
        // File systems without hard links still take a copy.
        bool copied;
        {
            wxLogNull quiet;
            copied = wxCopyFile(bitmapPath, linkPath, false);
        }
        if (!copied)
        {
            wxLogError("Cannot make a fresh name for the wallpaper \"%s\": %s", bitmapPath,
                       std::strerror(linkError));
            return wxString();
        }
    }

    wxDir folder(dir);
    wxString other;
    std::vector<wxString> older;
    for (bool more = folder.IsOpened() && folder.GetFirst(&other, prefix + "*" + suffix, wxDIR_FILES); more;
         more = folder.GetNext(&other))
    {
        if (other < name && other.length() == name.length())
            older.push_back(dir + "/" + other);
    }
    for (const wxString& path : older)
        unlink(path.utf8_str());
    return linkPath;
}

} // namespace platform
