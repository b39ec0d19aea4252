// sway: "output * bg <file> <mode> <colour>" through swaymsg, and for Scale and Cover on outputs of
// other sizes than the primary one, "output <name> bg <file> center <colour>" with a picture of their
// own.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <wx/translation.h>

#include "linux/DesktopBackends.h"

namespace platform
{

namespace
{

// sway splits its command at ';' and ',', strips quotes, replaces $variables, removes
// backslashes and finally runs the file name through wordexp(), which would even run `commands`.
// No quoting survives all of that reliably, so sway only ever sees a name made of these.
bool IsInertForSway(const wxString& path)
{
    if (path.empty() || path[0] != '/')
        return false;
    for (const wxUniChar c : path)
    {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '/' || c == '.' || c == '_' || c == '-' || c == '+';
        if (!ok)
            return false;
    }
    return true;
}

// A symbolic link with a plain name in the private runtime folder, for a data folder whose path
// sway could misread.
// Fails, saying why, only when the link could not be made; empty where there is no place for one.
ResultOr<wxString> InertLinkTo(const wxString& bitmapPath)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/')
        return wxString();
    const wxString linkPath = wxString(runtime, wxConvFile) + "/Lumora-wallpaper.bmp";
    if (!IsInertForSway(linkPath))
        return wxString();
    const wxString temporary = linkPath + wxString::Format(".%d", static_cast<int>(getpid()));
    unlink(temporary.fn_str());
    if (symlink(bitmapPath.fn_str(), temporary.fn_str()) != 0 ||
        rename(temporary.fn_str(), linkPath.fn_str()) != 0)
    {
        const Result failed =
            Result::Fail(wxString::Format(_("Cannot link the wallpaper into \"%s\": %s"),
                                          wxString(runtime, wxConvFile), std::strerror(errno)));
        unlink(temporary.fn_str());
        return failed;
    }
    return linkPath;
}

} // namespace

ResultOr<std::vector<wxString>> BuildSwayArguments(const wxString& bitmapPath, Arrangement arrangement,
                                                   const RgbColour& colour,
                                                   const std::vector<OutputPicture>& outputs,
                                                   std::vector<DesktopNotice>* notices)
{
    wxString file = bitmapPath;
    if (!IsInertForSway(file))
    {
        const ResultOr<wxString> link = InertLinkTo(bitmapPath);
        file = link ? *link : wxString();
        if (!link && notices)
            notices->push_back({DesktopNotice::Level::Error, link.GetMessage()});
    }
    if (file.empty())
        return Result::Fail(wxString::Format(
            // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
            _("the wallpaper \"%s\" cannot be handed to it under a name it reads safely"), bitmapPath));
    // "--" ends swaymsg's own options; everything after it is the command. Every output, and any
    // that comes later, shows the bitmap; sway merges this into the outputs' own settings, so the
    // outputs with a picture of their own come after it.
    std::vector<wxString> argv{
        "swaymsg", "--", "output", "*", "bg", file, ArrangementModeName(arrangement), HexColour(colour)};
    for (const OutputPicture& output : outputs)
    {
        // Output names are made by the compositor from connector names ("DP-1", "HEADLESS-2"); one that
        // is not plain would be cut up by sway's parser like a path, so it goes without a picture of its own.
        if (!IsPlainName(output.m_output) || !IsInertForSway(output.m_file))
            continue;
        for (const char* word : {";", "output"})
            argv.emplace_back(word);
        for (const wxString& word :
             {output.m_output, wxString("bg"), output.m_file, wxString("center"), HexColour(colour)})
            argv.push_back(word);
    }
    return argv;
}

Result SetSwayWallpaper(const wxString& bitmapPath, Arrangement arrangement, const RgbColour& colour,
                        const std::vector<Monitor>& monitors, const MonitorFitter& fitter,
                        std::vector<DesktopNotice>* notices)
{
    // Only the centred arrangement of a fitted picture differs between outputs of different sizes;
    // sway tiles and stretches by itself.
    const std::vector<OutputPicture> outputs = arrangement == Arrangement::Centre
                                                   ? WriteOutputPictures(monitors, fitter, notices)
                                                   : std::vector<OutputPicture>();
    const ResultOr<std::vector<wxString>> argv =
        BuildSwayArguments(bitmapPath, arrangement, colour, outputs, notices);
    if (!argv)
        return argv.GetResult();
    // swaymsg exits with 1 when sway refuses the command, printing sway's reason.
    const Result shown = RunHelperProgram(*argv);
    if (shown)
        RemoveOtherOutputPictures(outputs);
    return shown;
}

DesktopDescriptor SwayDesktop()
{
    DesktopDescriptor d;
    d.m_backend = "sway";
    d.m_sessionNames = {"sway"};
    d.m_displayName = "sway";
    // Known by its socket where the session does not name it.
    d.m_runsIn = [](const SessionFacts& facts) { return facts.m_swaySock; };
    d.m_drawsEachMonitor = true;
    // swaybg loads the file anew each time, so the system's own path is enough.
    d.m_setWallpaper = [](const WallpaperRequest& request)
    {
        return SetSwayWallpaper(request.m_bitmapPath, request.m_arrangement, request.m_colour,
                                MonitorsOf(request.Monitors()), request.m_fitter, request.m_notices);
    };
    return d;
}

} // namespace platform
