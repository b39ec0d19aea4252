// XFCE: xfdesktop keeps one backdrop per monitor and workspace in the xfconf channel
// "xfce4-desktop"; every one of them is set, so the wallpaper shows wherever the user looks.
#include <wx/regex.h>
#include <wx/tokenzr.h>
#include <wx/translation.h>

#include "desktop/Screen.h"
#include "linux/DesktopBackends.h"

namespace platform
{

namespace
{

const char* const kChannel = "xfce4-desktop";

// The backdrop property folders, e.g. "/backdrop/screen0/monitorHDMI-1/workspace0".
std::vector<wxString> BackdropFolders(const std::vector<Monitor>* monitors)
{
    std::vector<wxString> folders;
    wxString listing;
    if (RunHelperProgram({"xfconf-query", "-c", kChannel, "-l"}, &listing).IsOk())
    {
        static const wxRegEx lastImage("^(/backdrop/screen[0-9]+/monitor[^/]+/workspace[0-9]+)/last-image$");
        wxStringTokenizer lines(listing, "\n", wxTOKEN_STRTOK);
        while (lines.HasMoreTokens())
        {
            const wxString line = lines.GetNextToken().Strip(wxString::both);
            if (lastImage.Matches(line))
                folders.push_back(lastImage.GetMatch(line, 1));
        }
    }
    if (!folders.empty())
        return folders;

    // A desktop that never stored a backdrop yet: xfdesktop names monitors by their outputs.
    const std::vector<Monitor> asked = monitors ? std::vector<Monitor>() : MonitorsOf(GetMonitors());
    for (const Monitor& monitor : monitors ? *monitors : asked)
        if (!monitor.m_name.empty())
            folders.push_back("/backdrop/screen0/monitor" + monitor.m_name + "/workspace0");
    return folders;
}

wxString ImageStyle(Arrangement arrangement)
{
    switch (arrangement)
    {
    case Arrangement::Tile:
        return "2";
    case Arrangement::Stretch:
        return "3";
    case Arrangement::Centre:
        break;
    }
    return "1";
}

// Every property is tried, so that what can be set is; the first failure is the one reported.
void Keep(Result& first, const Result& next)
{
    if (first && !next)
        first = next;
}

void SetProperty(Result& result, const wxString& property, const wxString& type, const wxString& value)
{
    Keep(result,
         RunHelperProgram({"xfconf-query", "-c", kChannel, "-p", property, "-n", "-t", type, "-s", value}));
}

void SetColour(Result& result, const wxString& folder, const RgbColour& colour)
{
    SetProperty(result, folder + "/color-style", "int", "0");
    // Four doubles, red, green, blue and alpha; written in the C locale whatever the user's is.
    std::vector<wxString> argv = {"xfconf-query", "-c", kChannel, "-p", folder + "/rgba1", "-n"};
    for (int i = 0; i < 4; ++i)
    {
        argv.push_back("-t");
        argv.push_back("double");
    }
    for (const unsigned char channel : {colour.Red(), colour.Green(), colour.Blue()})
    {
        argv.push_back("-s");
        argv.push_back(wxString::FromCDouble(channel / 255.0, 6));
    }
    argv.push_back("-s");
    argv.push_back("1.000000");
    Keep(result, RunHelperProgram(argv));
}

} // namespace

Result SetXfceColour(const RgbColour& colour, const std::vector<Monitor>* monitors)
{
    Result result = Result::Ok();
    for (const wxString& folder : BackdropFolders(monitors))
        SetColour(result, folder, colour);
    return result;
}

Result SetXfceWallpaper(const wxString& bitmapPath, Arrangement arrangement, const RgbColour& colour,
                        const std::vector<Monitor>* monitors)
{
    const std::vector<wxString> folders = BackdropFolders(monitors);
    if (folders.empty())
        // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
        return Result::Fail(_("it reports no desktop backdrop to set"));
    Result result = Result::Ok();
    for (const wxString& folder : folders)
    {
        SetColour(result, folder, colour);
        SetProperty(result, folder + "/image-style", "int", ImageStyle(arrangement));
        SetProperty(result, folder + "/last-image", "string", bitmapPath);
    }
    return result;
}

DesktopDescriptor XfceDesktop()
{
    DesktopDescriptor d;
    d.m_backend = "xfce";
    d.m_sessionNames = {"xfce", "xubuntu"};
    d.m_desktopWindowPrograms = {"xfdesktop"};
    d.m_displayName = "XFCE";
    d.m_logOnService = "org.xfce.Xfconf";
    d.m_cachesByPath = true;
    d.m_setColour = [](const WallpaperRequest& request)
    { return SetXfceColour(request.m_colour, &MonitorsOf(request.Monitors())); };
    d.m_setWallpaper = [](const WallpaperRequest& request)
    {
        return SetXfceWallpaper(request.m_bitmapPath, request.m_arrangement, request.m_colour,
                                &MonitorsOf(request.Monitors()));
    };
    return d;
}

} // namespace platform
