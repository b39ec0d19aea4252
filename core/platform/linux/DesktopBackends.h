// The Linux desktop backends behind Desktop.h, and the pieces of them that are tested on their own.
#pragma once

#include <chrono>
#include <vector>
#include <wx/colour.h>
#include <wx/string.h>

#include "core/Result.h"
#include "core/platform/Desktop.h"
#include "core/platform/Screen.h"

// From GIO, which only the implementation files include.
typedef struct _GDBusConnection GDBusConnection;

namespace platform
{

/// How the desktop lays the bitmap out, from "WallpaperStyle" and "TileWallpaper".
enum class Arrangement
{
    Centre,
    Tile,
    Stretch
};

/// "TileWallpaper" "1" tiles; otherwise "WallpaperStyle" "2" stretches; anything else centres.
Arrangement ArrangementFromValues(const wxString& wallpaperStyle, const wxString& tileWallpaper);

/// Parses the desktop colour text "%d %d %d"; false when it is not three numbers 0 to 255.
bool ParseColourText(const wxString& text, wxColour& colour);

/// "#rrggbb" in lower case, the form the desktops' own settings use.
wxString HexColour(const wxColour& colour);

/// The backend in force: LUMORA_DESKTOP_BACKEND, else the "DesktopBackend" setting, else the
/// one that matches the running desktop session. One of x11, gnome, cinnamon, mate, kde, xfce,
/// sway, none.
wxString ChooseDesktopBackend();

/// The backend that matches the running session by its environment alone, whatever is forced.
wxString DetectSessionBackend();

/// The name people know a backend's desktop by, for messages ("XFCE", "KDE Plasma").
wxString DesktopDisplayName(const wxString& backend);

/// The supported desktops and how to force one, for messages.
wxString SupportedDesktopsHint();

/// Why no wallpaper can be set in this session, with the supported desktops and how to force one.
wxString NoDesktopBackendMessage();

/// The backend that matches a session described by these environment values.
wxString DetectDesktopBackend(const wxString& currentDesktop, const wxString& desktopSession,
                              bool haveWayland, bool haveSwaySock, bool haveX11);

/// A hard link (or a copy where linking fails) of the bitmap beside it under a name that no
/// earlier change used, for desktops that ignore a path they already show. Older links are
/// removed. Empty when neither could be made.
wxString MakeUniqueWallpaperLink(const wxString& bitmapPath);

// Plain X11: paints the root window's pixmap and publishes it for other clients. The picture is
// arranged within each monitor (primary first; none: the whole root window is one), tiled across
// the whole root window, and the colour shows everywhere else. For the centred arrangement a
// monitor whose size differs from the primary one's gets its picture from the fitter when there
// is one, and the bitmap otherwise. Pixels, when given, stand for the bitmap, which is then not read.
Result SetX11Wallpaper(const wxString& bitmapPath, Arrangement arrangement, const wxColour& colour,
                       const std::vector<Monitor>& monitors = {}, const MonitorFitter& fitter = {},
                       const WallpaperPixels& pixels = {});
Result SetX11Colour(const wxColour& colour);

// GSettings desktops: "gnome", "cinnamon" or "mate".
Result SetGSettingsWallpaper(const wxString& backend, const wxString& bitmapPath, Arrangement arrangement,
                             const wxColour& colour);
Result SetGSettingsColour(const wxString& backend, const wxColour& colour);

// KDE Plasma, through the shell's scripting interface.
wxString JavaScriptStringLiteral(const wxString& text);
wxString BuildPlasmaScript(const wxString& bitmapPath, Arrangement arrangement, const wxColour& colour);
Result SetPlasmaWallpaper(const wxString& bitmapPath, Arrangement arrangement, const wxColour& colour);

// XFCE, through xfconf-query.
Result SetXfceWallpaper(const wxString& bitmapPath, Arrangement arrangement, const wxColour& colour);
Result SetXfceColour(const wxColour& colour);

// sway, through swaymsg.
/// An output of its own size with a picture of its own.
struct SwayOutputPicture
{
    wxString m_output; ///< sway's name for it
    wxString m_file;
    wxSize m_size;
};
/// swaymsg and its arguments: every output shows the bitmap, then each output given shows its own
/// picture centred. Outputs whose name or file sway could misread are left out.
std::vector<wxString> BuildSwayArguments(const wxString& bitmapPath, Arrangement arrangement,
                                         const wxColour& colour,
                                         const std::vector<SwayOutputPicture>& outputs = {});
/// For the centred arrangement with a fitter, the outputs whose size differs from the primary one's
/// (named in monitors, primary first) get the picture fitted to their own size, written into the
/// private runtime folder.
Result SetSwayWallpaper(const wxString& bitmapPath, Arrangement arrangement, const wxColour& colour,
                        const std::vector<Monitor>& monitors = {}, const MonitorFitter& fitter = {});

/// Runs a helper program found on PATH with an argument vector, waits for it and collects its
/// standard output. Fails, with what the program said, when it could not run or did not exit with 0.
Result RunHelperProgram(const std::vector<wxString>& argv, wxString* output = nullptr);

/// Waits until the well-known name is on the session bus (owned, or startable by the bus) or the
/// time is up. Fails with the reason when the bus cannot be reached or the name did not come.
Result WaitForBusName(const wxString& name, std::chrono::milliseconds limit);

/// The session bus, which the caller releases with g_object_unref; null, with the reason in
/// failure, when it cannot be reached.
GDBusConnection* ConnectSessionBus(Result& failure);

} // namespace platform
