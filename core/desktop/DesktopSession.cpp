// What every platform's desktop session shares: the stored choice of desktop, and the calls that
// each stand for a session of their own.
#include "desktop/Desktop.h"

#include "storage/Settings.h"

namespace platform
{

wxString ConfiguredDesktopBackend()
{
    Settings settings;
    // An unreadable settings file leaves the choice to the running desktop; the change reports the
    // file itself.
    if (!settings.Load())
        return wxString();
    return settings.GetDesktopBackend();
}

// Each of these stands for a session of its own, for callers that ask one question.
Result PrepareDesktop()
{
    DesktopSession session;
    return session.Prepare();
}

bool LumoraDrawsEachMonitor()
{
    DesktopSession session;
    return session.DrawsEachMonitor();
}

Result SetDesktopColour(const RgbColour& colour)
{
    DesktopSession session;
    return session.SetColour(colour);
}

Result SetDesktopWallpaper(const DesktopValues& values, const MonitorFitter& fitter,
                           const WallpaperPixels& pixels)
{
    DesktopSession session;
    return session.SetWallpaper(values, fitter, pixels);
}

} // namespace platform
