// The desktop wallpaper and background colour, and the four desktop values that record them.
//
// On Windows these are HKCU\Control Panel\Desktop ("Wallpaper", "WallpaperStyle", "TileWallpaper")
// and HKCU\Control Panel\Colors ("Background"), SetSysColors and SystemParametersInfoW. On Linux the
// same values with the same texts live in a per-user record (GetUserConfigDir()/desktop.conf), and a
// desktop backend chosen at run time shows the wallpaper for real.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>
#include <wx/string.h>

#include "base/Result.h"
#include "desktop/Screen.h"
#include "picture/PixelImage.h"
#include "storage/DesktopRecord.h"

namespace platform
{

/// The "DesktopBackend" setting as stored; empty when it is absent or the settings cannot be read
/// (the change reports the file itself).
wxString ConfiguredDesktopBackend();

/// Makes sure that the session's desktop can take a wallpaper now. Fails, with the supported desktops
/// and how to choose one, when there is none for this session; waits a bounded time for the
/// wallpaper service of a desktop that starts it at log-on, and fails when it does not come.
Result PrepareDesktop();

/// True where Lumora draws each monitor itself (plain X11, sway, other layer-shell compositors); false
/// where the desktop fits the wallpaper to each monitor itself or there is no desktop to draw on.
bool LumoraDrawsEachMonitor();

/// Sets the running desktop's background colour at once (SetSysColors with COLOR_BACKGROUND).
Result SetDesktopColour(const RgbColour& colour);

/// The wallpaper picture fitted anew to a monitor of the given size, or why it cannot be made. The
/// bitmap holds the picture fitted to the primary monitor only.
using MonitorFitter = std::function<ResultOr<PixelImage>(const wxSize& monitorSize)>;

/// The bitmap's pixels as the change holds them in memory: rows of red, green and blue bytes from the
/// top, each row m_stride bytes after the one before. A desktop that draws the wallpaper itself takes
/// them from here instead of reading the file back.
struct WallpaperPixels
{
    const unsigned char* m_rgb = nullptr;
    size_t m_stride = 0;
    int m_width = 0;
    int m_height = 0;

    bool IsEmpty() const { return !m_rgb || m_width <= 0 || m_height <= 0; }
};

/// Makes the bitmap the desktop wallpaper (SPI_SETDESKWALLPAPER with SPIF_SENDCHANGE), arranged as
/// the values say, on their background colour: values.m_wallpaper names the bitmap. Where the desktop
/// reads its arrangement from the desktop values (Windows), those two are written first; the record
/// of the wallpaper is the caller's to write once the desktop has taken it. Fails, naming the desktop
/// and what went wrong, when the desktop did not take it. Desktops that draw each monitor themselves
/// take a monitor's own picture from the fitter, when there is one (Scale and Cover); the others, and
/// Windows, use the bitmap alone. Pixels, when given, are the bitmap's own.
Result SetDesktopWallpaper(const DesktopValues& values, const MonitorFitter& fitter = {},
                           const WallpaperPixels& pixels = {});

/// Something that went wrong without stopping the change (a monitor that shows the primary one's
/// picture, a desktop setting kept for the next log-on that could not be written), for the program
/// to tell the person.
struct DesktopNotice
{
    enum class Level
    {
        Warning,
        Error
    };
    Level m_level = Level::Warning;
    wxString m_message;
};

/// One change's view of the session's desktop: the display connection, opened once; the monitors,
/// read once; and the desktop that takes the wallpaper, chosen once. The functions above each stand
/// for one such session of their own.
class DesktopSession
{
public:
    DesktopSession();
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    /// The monitors of the desktop (see GetMonitors), read at the first call.
    const MonitorList& Monitors();
    /// Chooses the desktop: LUMORA_DESKTOP_BACKEND, else configuredBackend (the "DesktopBackend"
    /// setting), else the running session's. Only the first call chooses; a later one, or any of the
    /// calls below before it (which read the setting themselves), gives the same answer. Fails as
    /// PrepareDesktop does when there is no desktop for this session.
    Result Choose(const wxString& configuredBackend);
    /// As PrepareDesktop, LumoraDrawsEachMonitor, SetDesktopColour and SetDesktopWallpaper.
    Result Prepare();
    bool DrawsEachMonitor();
    Result SetColour(const RgbColour& colour);
    Result SetWallpaper(const DesktopValues& values, const MonitorFitter& fitter = {},
                        const WallpaperPixels& pixels = {});
    /// What went wrong so far without stopping anything; the list is emptied.
    std::vector<DesktopNotice> TakeNotices();

    struct State;

private:
    std::unique_ptr<State> m_state;
};

} // namespace platform
