#include "core/platform/Desktop.h"

#include <windows.h>

#include <string>
#include <wx/log.h>
#include <wx/msw/registry.h>

namespace platform
{

namespace
{

wxString KeyName(DesktopKey key)
{
    return key == DesktopKey::Desktop ? "HKEY_CURRENT_USER\\Control Panel\\Desktop"
                                      : "HKEY_CURRENT_USER\\Control Panel\\Colors";
}

} // namespace

bool SetDesktopValue(DesktopKey key, const wxString& name, const wxString& text)
{
    wxRegKey regKey(KeyName(key));
    if (!regKey.Exists() && !regKey.Create())
        return false;
    return regKey.SetValue(name, text);
}

bool GetDesktopValue(DesktopKey key, const wxString& name, wxString& text)
{
    wxRegKey regKey(KeyName(key));
    // Both tests first: an absent value is an ordinary answer here, not an error to log.
    if (!regKey.Exists() || !regKey.HasValue(name))
        return false;
    return regKey.QueryValue(name, text, false);
}

bool DesktopKeyExists(DesktopKey key)
{
    return wxRegKey(KeyName(key)).Exists();
}

Result PrepareDesktop()
{
    // The Windows desktop takes a wallpaper as soon as the user's session runs.
    return Result::Ok();
}

Result SetDesktopColour(const wxColour& colour)
{
    const INT element = COLOR_BACKGROUND;
    const COLORREF value = RGB(colour.Red(), colour.Green(), colour.Blue());
    if (!SetSysColors(1, &element, &value))
        return Result::Fail("Windows did not take the desktop colour: " + wxSysErrorMsgStr(GetLastError()));
    return Result::Ok();
}

Result SetDesktopWallpaper(const wxString& bitmapPath, const MonitorFitter&, const WallpaperPixels&)
{
    // The call takes a non-const buffer. SPIF_SENDCHANGE only: the "Wallpaper" value is written by
    // the caller afterwards.
    std::wstring path = bitmapPath.ToStdWstring();
    if (!SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, path.data(), SPIF_SENDCHANGE))
        return Result::Fail(wxString::Format("Windows did not take the wallpaper \"%s\": %s", bitmapPath,
                                             wxSysErrorMsgStr(GetLastError())));
    return Result::Ok();
}

} // namespace platform
