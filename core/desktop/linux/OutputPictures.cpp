// Pictures of their own for the monitors whose size differs from the primary one's, on desktops that
// Lumora draws monitor by monitor through a background client (sway's, or one Lumora keeps).
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <glib.h>
#include <unistd.h>
#include <wx/translation.h>

#include "linux/DesktopBackends.h"
#include "picture/BmpWriter.h"

namespace platform
{

namespace
{

const char kOutputFilePrefix[] = "Lumora-output-";

bool IsPlainCharacter(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// Output names are made by the compositor from connector names ("DP-1", "HEADLESS-2"); one that is
// not plain would be cut up by sway's parser like a path, so it goes without a picture of its own.
bool IsPlainOutputName(const wxString& name)
{
    if (name.empty())
        return false;
    for (const wxUniChar c : name)
        if (!IsPlainCharacter(c))
            return false;
    return true;
}

// The runtime folder, when its path is plain enough to hand to sway as it is; empty otherwise.
wxString PlainRuntimeDir()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const wxString dir = runtime ? wxString(runtime, wxConvFile) : wxString();
    if (dir.empty() || dir[0] != '/')
        return wxString();
    for (const wxUniChar c : dir)
        if (!IsPlainCharacter(c) && c != '/' && c != '+')
            return wxString();
    return dir;
}

// "Lumora-output-<display>-": this session's output pictures; another session of the user may keep
// its own beside them.
wxString SessionPrefix()
{
    return kOutputFilePrefix + WaylandDisplayTag() + "-";
}

// True for a name of this session's output pictures: the prefix, then "<width>x<height>.bmp" alone
// (another display's tag may begin with this one's).
bool IsSessionPictureName(const wxString& name)
{
    wxString size;
    if (!name.StartsWith(SessionPrefix(), &size) || !size.EndsWith(".bmp", &size))
        return false;
    const wxString width = size.BeforeFirst('x'), height = size.AfterFirst('x');
    return !width.empty() && !height.empty() && width.find_first_not_of("0123456789") == wxString::npos &&
           height.find_first_not_of("0123456789") == wxString::npos;
}

// Writes one output's picture into the private runtime folder (it lives as long as the session, as
// the outputs do), replaced whole so that the background client never reads half a picture. As the
// primary monitor's bitmap, it has no transparency: the desktop shows the colour values.
ResultOr<wxString> WriteOutputPicture(const wxString& dir, const PixelImage& picture)
{
    const wxString path =
        dir + wxString::Format("/%s%dx%d.bmp", SessionPrefix(), picture.GetWidth(), picture.GetHeight());
    const Result written = WriteBmp24(picture, wxRect(picture.GetSize()), path);
    if (!written)
        return written;
    return path;
}

} // namespace

wxString WaylandDisplayTag()
{
    const char* display = std::getenv("WAYLAND_DISPLAY");
    // The name the client library itself falls back to.
    const wxString name = display && display[0] ? wxString::FromUTF8(display) : wxString("wayland-0");
    if (IsPlainOutputName(name) && name.length() <= 64)
        return name;
    // Of the bytes themselves: a name that is not UTF-8 has no text to go by.
    gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, display ? display : "", -1);
    const wxString tag = wxString::FromUTF8(digest).Left(32);
    g_free(digest);
    return tag;
}

std::vector<OutputPicture> WriteOutputPictures(const std::vector<Monitor>& monitors,
                                               const MonitorFitter& fitter,
                                               std::vector<DesktopNotice>* notices)
{
    std::vector<OutputPicture> outputs;
    const wxString dir = PlainRuntimeDir();
    if (!fitter || monitors.size() < 2 || dir.empty())
        return outputs;
    const wxSize primary = monitors.front().m_area.GetSize();
    for (size_t i = 1; i < monitors.size(); ++i)
    {
        const wxSize size = monitors[i].m_area.GetSize();
        if (size == primary || !IsPlainOutputName(monitors[i].m_name))
            continue;
        wxString file;
        for (const OutputPicture& made : outputs)
            if (made.m_size == size)
                file = made.m_file;
        if (file.empty())
        {
            const ResultOr<PixelImage> picture = fitter(size);
            const ResultOr<wxString> written =
                picture ? WriteOutputPicture(dir, *picture) : ResultOr<wxString>(picture.GetResult());
            if (written)
                file = *written;
            else if (notices)
            {
                // The written file's own failure was told before the output's, as it came first.
                if (picture)
                    notices->push_back({DesktopNotice::Level::Error, written.GetMessage()});
                notices->push_back(
                    {DesktopNotice::Level::Error,
                     wxString::Format(_("Cannot make the wallpaper for the %dx%d output \"%s\"; it shows the "
                                        "primary monitor's picture."),
                                      size.x, size.y, monitors[i].m_name)});
            }
        }
        if (!file.empty())
            outputs.push_back({monitors[i].m_name, file, size});
    }
    return outputs;
}

void RemoveOtherOutputPictures(const std::vector<OutputPicture>& inUse)
{
    const wxString dir = PlainRuntimeDir();
    DIR* folder = dir.empty() ? nullptr : opendir(dir.fn_str());
    if (!folder)
        return;
    std::vector<wxString> stale;
    while (const dirent* entry = readdir(folder))
    {
        const wxString name = wxString(entry->d_name, wxConvFile);
        if (!IsSessionPictureName(name))
            continue;
        const wxString path = dir + "/" + name;
        bool used = false;
        for (const OutputPicture& output : inUse)
            used = used || output.m_file == path;
        if (!used)
            stale.push_back(path);
    }
    closedir(folder);
    for (const wxString& path : stale)
        unlink(path.fn_str());
}

} // namespace platform
