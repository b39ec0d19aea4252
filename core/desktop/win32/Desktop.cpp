#include "desktop/Desktop.h"

#include <windows.h>
#include <wx/translation.h>

#include <optional>
#include <string>
#include <wx/log.h>

#include "storage/StoredKeys.h"

namespace platform
{

// Windows has one desktop, and its system calls need no connection of their own: the session keeps
// the monitors only.
struct DesktopSession::State
{
    std::optional<MonitorList> m_monitors;
};

DesktopSession::DesktopSession() : m_state(std::make_unique<State>()) {}

DesktopSession::~DesktopSession() = default;

const MonitorList& DesktopSession::Monitors()
{
    if (!m_state->m_monitors)
        m_state->m_monitors = GetMonitors();
    return *m_state->m_monitors;
}

Result DesktopSession::Choose(const wxString&)
{
    return Result::Ok();
}

Result DesktopSession::Prepare()
{
    // The Windows desktop takes a wallpaper as soon as the user's session runs.
    return Result::Ok();
}

bool DesktopSession::DrawsEachMonitor()
{
    // Windows fits the wallpaper to each monitor itself.
    return false;
}

Result DesktopSession::SetColour(const RgbColour& colour)
{
    const INT element = COLOR_BACKGROUND;
    const COLORREF value = RGB(colour.Red(), colour.Green(), colour.Blue());
    if (!SetSysColors(1, &element, &value))
        return Result::Fail(wxString::Format(_("Windows did not take the desktop colour: %s"),
                                             wxSysErrorMsgStr(GetLastError())));
    return Result::Ok();
}

Result DesktopSession::SetWallpaper(const DesktopValues& values, const MonitorFitter&, const WallpaperPixels&)
{
    // The system call arranges the bitmap as these two values say, so they come first; a desktop
    // that would show the picture in another arrangement is not touched.
    Result arranged =
        SetDesktopValue(DesktopKey::Desktop, stored_key::kWallpaperStyle, values.m_wallpaperStyle);
    if (arranged)
        arranged = SetDesktopValue(DesktopKey::Desktop, stored_key::kTileWallpaper, values.m_tileWallpaper);
    if (!arranged)
        return arranged;
    // The call takes a non-const buffer. SPIF_SENDCHANGE only: the "Wallpaper" value is written by
    // the caller afterwards.
    std::wstring path = values.m_wallpaper.ToStdWstring();
    if (!SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, path.data(), SPIF_SENDCHANGE))
        return Result::Fail(wxString::Format(_("Windows did not take the wallpaper \"%s\": %s"),
                                             values.m_wallpaper, wxSysErrorMsgStr(GetLastError())));
    return Result::Ok();
}

std::vector<DesktopNotice> DesktopSession::TakeNotices()
{
    return {};
}

} // namespace platform
