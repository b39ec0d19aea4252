// The file a desktop is handed: a fresh name of the bitmap, or for desktops that draw no colour
// around a centred picture, the picture already centred on the colour.
#include <cerrno>
#include <chrono>
#include <cstring>
#include <unistd.h>
#include <vector>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>

#include "base/Rectangles.h"
#include "linux/DesktopBackends.h"
#include "picture/BmpWriter.h"
#include "picture/PictureFile.h"

namespace platform
{

ResultOr<wxString> MakeUniqueWallpaperLink(const wxString& bitmapPath)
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

    if (link(bitmapPath.fn_str(), linkPath.fn_str()) != 0)
    {
        const int linkError = errno;
        // File systems without hard links still take a copy.
        bool copied;
        {
            wxLogNull quiet;
            copied = wxCopyFile(bitmapPath, linkPath, false);
        }
        if (!copied)
            return Result::Fail(wxString::Format(_("Cannot make a fresh name for the wallpaper \"%s\": %s"),
                                                 bitmapPath, std::strerror(linkError)));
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
        unlink(path.fn_str());
    return linkPath;
}

Result CentreOnColour(const wxString& path, const RgbColour& colour, const MonitorList& found)
{
    if (!found)
        return found.GetResult();
    const std::vector<Monitor>& monitors = *found;
    const wxSize size = monitors.front().m_area.GetSize();
    PixelImage picture;
    const Result loaded = LoadPictureFile(path, wxSize(), picture);
    if (!loaded)
        // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
        return Result::Fail(wxString::Format(_("the bitmap \"%s\" cannot be read"), path));
    PixelImage canvas;
    if (!canvas.Create(size.x, size.y))
        return Result::Fail(
            // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
            wxString::Format(_("there is not enough memory for a %dx%d wallpaper"), size.x, size.y));
    unsigned char* rgb = canvas.GetData();
    for (size_t i = 0, n = static_cast<size_t>(size.x) * size.y; i < n; ++i, rgb += 3)
    {
        rgb[0] = colour.Red();
        rgb[1] = colour.Green();
        rgb[2] = colour.Blue();
    }
    // Centred as the root window centres it: a picture larger than the screen is cut on both sides.
    const wxPoint origin((size.x - picture.GetWidth()) / 2, (size.y - picture.GetHeight()) / 2);
    const wxRect shown = RectIntersection(wxRect(origin, picture.GetSize()), wxRect(size));
    for (int y = shown.y; y < shown.GetBottom() + 1; ++y)
        std::memcpy(canvas.GetData() + (static_cast<size_t>(y) * size.x + shown.x) * 3,
                    picture.GetData() +
                        (static_cast<size_t>(y - origin.y) * picture.GetWidth() + shown.x - origin.x) * 3,
                    static_cast<size_t>(shown.width) * 3);
    const Result written = WriteBmp24(canvas, wxRect(size), path);
    if (!written)
        // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
        return Result::Fail(wxString::Format(_("the centred wallpaper \"%s\" cannot be written"), path));
    return Result::Ok();
}

} // namespace platform
