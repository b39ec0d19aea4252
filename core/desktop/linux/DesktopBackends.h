// The Linux desktop backends behind Desktop.h, and the pieces of them that are tested on their own.
#pragma once

#include "picture/PixelImage.h"
#include <chrono>
#include <utility>
#include <vector>
#include <wx/string.h>

#include "base/Result.h"
#include "desktop/Desktop.h"
#include "desktop/Screen.h"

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

/// "center", "tile" or "stretch": the words sway, swaybg, pcmanfm and pcmanfm-qt all take for it.
const char* ArrangementModeName(Arrangement arrangement);

/// True for a name of letters, digits, '.', '_' and '-' only, which a helper program can take as a
/// word of its own and never as a path or an option.
bool IsPlainName(const wxString& name);

/// Parses the desktop colour text "%d %d %d"; false when it is not three numbers 0 to 255.
bool ParseColourText(const wxString& text, RgbColour& colour);

/// "#rrggbb" in lower case, the form the desktops' own settings use.
wxString HexColour(const RgbColour& colour);

/// What a desktop backend is handed for one change.
struct WallpaperRequest
{
    wxString m_bitmapPath; ///< a path that changes with each change for desktops that cache by path
    Arrangement m_arrangement = Arrangement::Centre;
    RgbColour m_colour;
    MonitorFitter m_fitter; ///< for desktops that Lumora draws monitor by monitor; may be empty
    WallpaperPixels
        m_pixels; ///< the bitmap's pixels in memory, for desktops that draw it themselves; may be empty
};

/// A monitor of its own size with a picture of its own, on desktops that Lumora draws monitor by monitor.
struct OutputPicture
{
    wxString m_output; ///< the compositor's name for it
    wxString m_file;
    wxSize m_size;
};

/// One desktop Lumora drives. Adding a desktop is one entry in DesktopTable() and one backend file.
struct DesktopDescriptor
{
    /// What LUMORA_DESKTOP_BACKEND and the "DesktopBackend" setting call it ("gnome").
    const char* m_backend;
    /// The names in XDG_CURRENT_DESKTOP or DESKTOP_SESSION that mean this desktop, in lower case.
    std::vector<const char*> m_sessionNames;
    /// The programs (WM_CLASS, lower case) whose desktop window over the X root window is this desktop's.
    std::vector<const char*> m_desktopWindowPrograms;
    /// The name people know it by, for messages ("KDE Plasma"); a description rather than a name is
    /// marked for translation.
    const char* m_displayName;
    /// The session-bus service through which it takes its wallpaper, when that may start after the
    /// changer at log-on; null when there is none to wait for.
    const char* m_logOnService;
    /// It fits the wallpaper to each monitor itself; where it does not, Lumora draws every monitor,
    /// and a change of monitors needs the wallpaper drawn again.
    bool m_fitsEachMonitorItself;
    /// It ignores a path it already shows, so each change hands it a new one.
    bool m_cachesByPath;
    /// Sets the background colour at once; null when it takes the colour with the wallpaper.
    Result (*m_setColour)(const RgbColour& colour);
    Result (*m_setWallpaper)(const WallpaperRequest& request);
};

/// Every desktop Lumora drives, in the order their names are matched.
const std::vector<DesktopDescriptor>& DesktopTable();

/// The entry with that backend name; null for "none" and unknown names.
const DesktopDescriptor* FindDesktop(const wxString& backend);

/// What the running session says about itself.
struct SessionFacts
{
    wxString m_currentDesktop; ///< XDG_CURRENT_DESKTOP, a colon-separated list
    wxString m_desktopSession; ///< DESKTOP_SESSION
    bool m_wayland = false;    ///< WAYLAND_DISPLAY is set
    bool m_swaySock = false;   ///< SWAYSOCK is set
    bool m_x11 = false;        ///< DISPLAY is set
    bool m_layerShell = false; ///< the Wayland compositor offers zwlr_layer_shell_v1
};

/// The backend that matches a session described by these facts: a desktop named in it, else sway by
/// its socket, else plain X11 outside Wayland, else any compositor with the layer-shell, else "none".
wxString DetectDesktopBackend(const SessionFacts& facts);

/// The backend that matches the running session by its environment alone, whatever is forced. The
/// compositor is asked for the layer-shell only when nothing else matched.
wxString DetectSessionBackend();

/// The backend in force: LUMORA_DESKTOP_BACKEND, else the "DesktopBackend" setting, else the one that
/// matches the running desktop session. A name of DesktopTable(), or "none".
wxString ChooseDesktopBackend();

/// The desktop that takes the wallpaper now: the chosen backend's, or, where a known desktop's window
/// covers the X11 root window, that desktop's. Fails with the reason when there is none: no backend
/// for this session, or the root window covered by a program Lumora does not know.
struct ChosenDesktop
{
    const DesktopDescriptor* m_desktop = nullptr;
    Result m_result = Result::Ok();
};
ChosenDesktop ChooseDesktop();

/// The name people know a backend's desktop by, for messages ("XFCE", "KDE Plasma").
wxString DesktopDisplayName(const wxString& backend);

/// The supported desktops and how to force one, for messages.
wxString SupportedDesktopsHint();

/// Why no wallpaper can be set in this session, with the supported desktops and how to force one.
wxString NoDesktopBackendMessage();

/// A hard link (or a copy where linking fails) of the bitmap beside it under a name that no
/// earlier change used, for desktops that ignore a path they already show. Older links are
/// removed. Empty when neither could be made.
wxString MakeUniqueWallpaperLink(const wxString& bitmapPath);

/// For desktops that draw no colour around a centred picture: replaces the file at path (the fresh name
/// from MakeUniqueWallpaperLink) with the picture centred on the colour at the primary monitor's size.
Result CentreOnColour(const wxString& path, const RgbColour& colour);

// Plain X11: paints the root window's pixmap and publishes it for other clients. The picture is
// arranged within each monitor (primary first; none: the whole root window is one), tiled across
// the whole root window, and the colour shows everywhere else. For the centred arrangement a
// monitor whose size differs from the primary one's gets its picture from the fitter when there
// is one, and the bitmap otherwise. Pixels, when given, stand for the bitmap, which is then not read.
Result SetX11Wallpaper(const wxString& bitmapPath, Arrangement arrangement, const RgbColour& colour,
                       const std::vector<Monitor>& monitors = {}, const MonitorFitter& fitter = {},
                       const WallpaperPixels& pixels = {});
Result SetX11Colour(const RgbColour& colour);

// GSettings desktops: "gnome", "cinnamon" or "mate".
Result SetGSettingsWallpaper(const wxString& backend, const wxString& bitmapPath, Arrangement arrangement,
                             const RgbColour& colour);
Result SetGSettingsColour(const wxString& backend, const RgbColour& colour);

// KDE Plasma, through the shell's scripting interface.
wxString JavaScriptStringLiteral(const wxString& text);
wxString BuildPlasmaScript(const wxString& bitmapPath, Arrangement arrangement, const RgbColour& colour);
Result SetPlasmaWallpaper(const wxString& bitmapPath, Arrangement arrangement, const RgbColour& colour);

// XFCE, through xfconf-query.
Result SetXfceWallpaper(const wxString& bitmapPath, Arrangement arrangement, const RgbColour& colour);
Result SetXfceColour(const RgbColour& colour);

// sway, through swaymsg.
/// swaymsg and its arguments: every output shows the bitmap, then each output given shows its own
/// picture centred. Outputs whose name or file sway could misread are left out.
std::vector<wxString> BuildSwayArguments(const wxString& bitmapPath, Arrangement arrangement,
                                         const RgbColour& colour,
                                         const std::vector<OutputPicture>& outputs = {});
/// For the centred arrangement with a fitter, the outputs whose size differs from the primary one's
/// (named in monitors, primary first) get the picture fitted to their own size, written into the
/// private runtime folder.
Result SetSwayWallpaper(const wxString& bitmapPath, Arrangement arrangement, const RgbColour& colour,
                        const std::vector<Monitor>& monitors = {}, const MonitorFitter& fitter = {});

// LXQt and LXDE, through their desktop programs' own command line, which reaches the running desktop.
/// The profile of the session's desktop program: LXQt's "lxqt" and LXDE's "LXDE" unless the session
/// names its own (Lubuntu's "Lubuntu").
wxString PcmanfmProfile(const wxString& backend, const wxString& desktopSession);
/// The desktop program and its arguments for one change; its --wallpaper-mode names the arrangement.
std::vector<wxString> BuildPcmanfmArguments(const wxString& backend, const wxString& profile,
                                            const wxString& bitmapPath, Arrangement arrangement);
Result SetLxqtWallpaper(const WallpaperRequest& request);
Result SetLxdeWallpaper(const WallpaperRequest& request);
/// Sets keys in one section ("[Desktop]") of the desktop program's INI-style settings file, line by
/// line, so that everything else in it stays as its program wrote it. The file is replaced as every
/// stored file is (TextFile.h's WriteFileAtomic), its folder made when missing.
Result SetPcmanfmSettings(const wxString& path, const wxString& section,
                          const std::vector<std::pair<wxString, wxString>>& values);

// Any Wayland compositor with the layer-shell: a background client (swaybg) kept for the session.
/// True when the compositor named by WAYLAND_DISPLAY offers zwlr_layer_shell_v1.
bool HasLayerShell();
Result SetLayerShellWallpaper(const WallpaperRequest& request);

/// The session's Wayland display (WAYLAND_DISPLAY; "wayland-0" when unset) as a plain word for file
/// names: itself when it is one, else a digest of it. Sessions of one user share the runtime folder,
/// and what each keeps there carries it.
wxString WaylandDisplayTag();

/// Pictures fitted to the size of each monitor (after the primary one) whose size differs from the
/// primary one's, written into the private runtime folder under plain names; monitors with an
/// unusable name are left out. For Scale and Cover on desktops that Lumora draws monitor by monitor.
std::vector<OutputPicture> WriteOutputPictures(const std::vector<Monitor>& monitors,
                                               const MonitorFitter& fitter);
/// Removes the output pictures of this session's earlier changes that these no longer use.
void RemoveOtherOutputPictures(const std::vector<OutputPicture>& inUse);

/// Runs a helper program found on PATH with an argument vector, waits for it and collects its
/// standard output. Fails, with what the program said, when it could not run or did not exit with 0.
Result RunHelperProgram(const std::vector<wxString>& argv, wxString* output = nullptr);

/// Waits until the well-known name is on the session bus (owned, or startable by the bus) or the
/// time is up. Fails with the reason when the bus cannot be reached or the name did not come.
Result WaitForBusName(const wxString& name, std::chrono::milliseconds limit);

/// True when a program owns the name on the session bus now (a name the bus could start does not count).
bool HasSessionBusOwner(const wxString& name);

/// The session bus connection, released with the object, or why it cannot be reached.
class SessionBus
{
public:
    static SessionBus Connect();
    ~SessionBus();
    SessionBus(SessionBus&& other) noexcept;
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;
    SessionBus& operator=(SessionBus&&) = delete;

    /// Null when the bus cannot be reached; GetResult() then says why.
    GDBusConnection* Get() const { return m_bus; }
    const Result& GetResult() const { return m_result; }

private:
    SessionBus(GDBusConnection* bus, Result result) : m_bus(bus), m_result(std::move(result)) {}

    GDBusConnection* m_bus;
    Result m_result;
};

} // namespace platform
