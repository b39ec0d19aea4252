// The Linux desktop backends behind Desktop.h, and the pieces of them that are tested on their own.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>
#include <wx/string.h>

#include "base/Result.h"
#include "base/WaitClock.h"
#include "desktop/Desktop.h"
#include "desktop/Screen.h"
#include "picture/PixelImage.h"

typedef struct _XDisplay Display;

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

/// The colour of the desktop colour text "%d %d %d"; fails when it is not three numbers 0 to 255.
ResultOr<RgbColour> ParseColourText(const wxString& text);

/// "#rrggbb" in lower case, the form the desktops' own settings use.
wxString HexColour(const RgbColour& colour);

/// The X display connection of one change, opened at the first need and shared by everything that
/// asks for it afterwards: the monitors, the desktop window over the root window, the colour and the
/// wallpaper.
class X11Connection
{
public:
    X11Connection() = default;
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    /// The display named by DISPLAY; null when it is not set or cannot be opened (tried once).
    Display* Get();
    /// Hands the open connection over to the caller, who closes it; null when there is none. A later
    /// Get() opens a new one.
    Display* Release();

private:
    Display* m_display = nullptr;
    bool m_tried = false;
};

/// What a desktop backend is handed for one change.
struct WallpaperRequest
{
    wxString m_bitmapPath; ///< a path that changes with each change for desktops that cache by path
    Arrangement m_arrangement = Arrangement::Centre;
    RgbColour m_colour;
    MonitorFitter m_fitter; ///< for desktops that Lumora draws monitor by monitor; may be empty
    WallpaperPixels
        m_pixels; ///< the bitmap's pixels in memory, for desktops that draw it themselves; may be empty
    /// The monitors, primary first; none when the display reports none. The change's own, read once
    /// for it, when the request comes from one; else asked of the display at the first call.
    const MonitorList& Monitors() const;
    std::function<const MonitorList&()> m_monitorSource;
    /// The name in XDG_CURRENT_DESKTOP or DESKTOP_SESSION by which the session named this desktop
    /// ("budgie" for GNOME's entry); empty when the session did not name it.
    wxString m_sessionName;
    /// The change's X display connection; null where there is none to share.
    X11Connection* m_x11 = nullptr;
    /// The time the backend's waits go by.
    WaitClock* m_clock = &WaitClock::Real();
    /// Where what goes wrong without stopping the change is told; null where nobody listens.
    std::vector<DesktopNotice>* m_notices = nullptr;

    void Notice(DesktopNotice::Level level, const wxString& message) const
    {
        if (m_notices)
            m_notices->push_back({level, message});
    }

private:
    mutable std::optional<MonitorList> m_readMonitors;
};

/// A monitor of its own size with a picture of its own, on desktops that Lumora draws monitor by monitor.
struct OutputPicture
{
    wxString m_output; ///< the compositor's name for it
    wxString m_file;
    wxSize m_size;
};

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

/// One desktop Lumora drives, described in its backend file and named once in DesktopList.h.
struct DesktopDescriptor
{
    /// What LUMORA_DESKTOP_BACKEND and the "DesktopBackend" setting call it ("gnome").
    const char* m_backend = nullptr;
    /// The names in XDG_CURRENT_DESKTOP or DESKTOP_SESSION that mean this desktop, in lower case.
    std::vector<const char*> m_sessionNames;
    /// The programs (WM_CLASS, lower case) whose desktop window over the X root window is this desktop's.
    std::vector<const char*> m_desktopWindowPrograms;
    /// The name people know it by, for messages ("KDE Plasma"); a description rather than a name is
    /// marked for translation.
    const char* m_displayName = nullptr;
    /// The session-bus service through which it takes its wallpaper, when that may start after the
    /// changer at log-on; null when there is none to wait for.
    const char* m_logOnService = nullptr;
    /// Known by the session alone, where no session name matched (sway by its socket); empty for
    /// desktops known by their names only.
    std::function<bool(const SessionFacts& facts)> m_runsIn;
    /// It paints the X root window, which a desktop program's own window may cover.
    bool m_drawsOnRootWindow = false;
    /// The log-on service is dconf, which only a GSettings set-up that keeps its values there needs.
    bool m_serviceIsDconf = false;
    /// Lumora draws each monitor itself (false where the desktop fits the wallpaper to each monitor),
    /// and a change of monitors needs the wallpaper drawn again.
    bool m_drawsEachMonitor = false;
    /// It ignores a path it already shows, so each change hands it a new one.
    bool m_cachesByPath = false;
    /// Sets the background colour (the request's m_colour) at once; empty when it takes the colour
    /// with the wallpaper.
    std::function<Result(const WallpaperRequest& request)> m_setColour;
    std::function<Result(const WallpaperRequest& request)> m_setWallpaper;
};

// Each backend file describes its desktops in a function of this name.
#define LUMORA_DESKTOP(name) DesktopDescriptor name##Desktop();
#include "linux/DesktopList.h"
#undef LUMORA_DESKTOP

/// Every desktop Lumora drives, in the order their names are matched.
const std::vector<DesktopDescriptor>& DesktopTable();

/// The entry with that backend name; null for "none" and unknown names.
const DesktopDescriptor* FindDesktop(const wxString& backend);

/// The backend that matches a session described by these facts: a desktop named in it, else sway by
/// its socket, else plain X11 outside Wayland, else any compositor with the layer-shell, else "none".
wxString DetectDesktopBackend(const SessionFacts& facts);

/// The backend that matches the running session by its environment alone, whatever is forced. The
/// compositor is asked for the layer-shell only when nothing else matched.
wxString DetectSessionBackend();

/// The backend in force: LUMORA_DESKTOP_BACKEND, else the configured one (the "DesktopBackend"
/// setting), else the one that matches the running desktop session. A name of DesktopTable(), or
/// "none". A forced name that is no backend is set aside, and unknown says which it was.
wxString ChooseDesktopBackend(const wxString& configured, wxString* unknown = nullptr);

/// The desktop that takes the wallpaper now: the chosen backend's, or, where a known desktop's window
/// covers the X11 root window, that desktop's. Fails with the reason when there is none: no backend
/// for this session, or the root window covered by a program Lumora does not know.
ResultOr<const DesktopDescriptor*> ChooseDesktop(const wxString& backend, X11Connection& x11);

/// The name by which the session (XDG_CURRENT_DESKTOP, else DESKTOP_SESSION) names the desktop, the
/// first of its session names found there; empty when it names it by none.
wxString SessionNameOf(const DesktopDescriptor& desktop);

/// The supported desktops and how to force one, for messages.
wxString SupportedDesktopsHint();

/// Why no wallpaper can be set in this session, with the supported desktops and how to force one.
wxString NoDesktopBackendMessage();

/// A hard link (or a copy where linking fails) of the bitmap beside it under a name that no
/// earlier change used, for desktops that ignore a path they already show. Older links are
/// removed. Fails, saying why, when neither could be made.
ResultOr<wxString> MakeUniqueWallpaperLink(const wxString& bitmapPath);

/// For desktops that draw no colour around a centred picture: replaces the file at path (the fresh name
/// from MakeUniqueWallpaperLink) with the picture centred on the colour at the primary monitor's size.
Result CentreOnColour(const wxString& path, const RgbColour& colour, const MonitorList& monitors);

// Plain X11: paints the root window's pixmap and publishes it for other clients. The picture is
// arranged within each monitor (primary first; none: the whole root window is one), tiled across
// the whole root window, and the colour shows everywhere else. For the centred arrangement a
// monitor whose size differs from the primary one's gets its picture from the fitter when there
// is one, and the bitmap otherwise. Pixels, when given, stand for the bitmap, which is then not read.
// The connection, when given, is the change's own; it goes with the pixmap, which outlives it.
// What goes wrong on a single monitor is told through notices, when given.
Result SetX11Wallpaper(const wxString& bitmapPath, Arrangement arrangement, const RgbColour& colour,
                       const std::vector<Monitor>& monitors = {}, const MonitorFitter& fitter = {},
                       const WallpaperPixels& pixels = {}, X11Connection* connection = nullptr,
                       std::vector<DesktopNotice>* notices = nullptr);
Result SetX11Colour(const RgbColour& colour, X11Connection* connection = nullptr);

// GSettings desktops (GNOME, Cinnamon, MATE): where each keeps its wallpaper.
struct GSettingsDesktop
{
    const char* m_schema = nullptr;
    const char* m_pictureKey = nullptr;
    bool m_pictureIsUri = false; ///< MATE stores a file name, the others a file URI
    /// Sessions (by their name, see WallpaperRequest::m_sessionName) whose window manager shows the
    /// colour only where there is no picture: a centred picture goes there already centred on it.
    std::vector<const char*> m_centresOnColourIn;
};
Result SetGSettingsWallpaper(const GSettingsDesktop& desktop, const WallpaperRequest& request);
Result SetGSettingsColour(const GSettingsDesktop& desktop, const RgbColour& colour);

// KDE Plasma, through the shell's scripting interface.
wxString JavaScriptStringLiteral(const wxString& text);
wxString BuildPlasmaScript(const wxString& bitmapPath, Arrangement arrangement, const RgbColour& colour);
Result SetPlasmaWallpaper(const wxString& bitmapPath, Arrangement arrangement, const RgbColour& colour);

// XFCE, through xfconf-query. Monitors stand for xfdesktop's own list where it has none yet.
// Without monitors they are asked of the display.
Result SetXfceWallpaper(const wxString& bitmapPath, Arrangement arrangement, const RgbColour& colour,
                        const std::vector<Monitor>* monitors = nullptr);
Result SetXfceColour(const RgbColour& colour, const std::vector<Monitor>* monitors = nullptr);

// sway, through swaymsg.
/// swaymsg and its arguments: every output shows the bitmap, then each output given shows its own
/// picture centred. Outputs whose name or file sway could misread are left out. A bitmap path that
/// sway could misread goes through a link of a plain name; fails when there can be none.
ResultOr<std::vector<wxString>> BuildSwayArguments(const wxString& bitmapPath, Arrangement arrangement,
                                                   const RgbColour& colour,
                                                   const std::vector<OutputPicture>& outputs = {},
                                                   std::vector<DesktopNotice>* notices = nullptr);
/// For the centred arrangement with a fitter, the outputs whose size differs from the primary one's
/// (named in monitors, primary first) get the picture fitted to their own size, written into the
/// private runtime folder.
Result SetSwayWallpaper(const wxString& bitmapPath, Arrangement arrangement, const RgbColour& colour,
                        const std::vector<Monitor>& monitors = {}, const MonitorFitter& fitter = {},
                        std::vector<DesktopNotice>* notices = nullptr);

// LXQt and LXDE, through their desktop programs' own command line, which reaches the running desktop.
/// One of those desktop programs and its settings.
struct PcmanfmDesktop
{
    const char* m_program = nullptr;
    const char* m_defaultProfile = nullptr;
    const char* m_displayName = nullptr;
    /// Its settings file below the configuration folder, "%s" for the profile.
    const char* m_settingsFile = nullptr;
    const char* m_section = nullptr;
    const char* m_wallpaperKey = nullptr;
    const char* m_modeKey = nullptr;
    const char* m_colourKey = nullptr;
    /// The name it owns on the session bus, for desktops that may run without an X display.
    const char* m_busName = nullptr;
};
const PcmanfmDesktop& LxqtProgram();
const PcmanfmDesktop& LxdeProgram();
/// The profile of the session's desktop program: LXQt's "lxqt" and LXDE's "LXDE" unless the session
/// names its own (Lubuntu's "Lubuntu").
wxString PcmanfmProfile(const PcmanfmDesktop& desktop, const wxString& desktopSession);
/// The desktop program and its arguments for one change; its --wallpaper-mode names the arrangement.
std::vector<wxString> BuildPcmanfmArguments(const PcmanfmDesktop& desktop, const wxString& profile,
                                            const wxString& bitmapPath, Arrangement arrangement);
Result SetPcmanfmWallpaper(const PcmanfmDesktop& desktop, const WallpaperRequest& request);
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
                                               const MonitorFitter& fitter,
                                               std::vector<DesktopNotice>* notices = nullptr);
/// Removes the output pictures of this session's earlier changes that these no longer use.
void RemoveOtherOutputPictures(const std::vector<OutputPicture>& inUse);

/// Runs a helper program found on PATH with an argument vector, waits for it and collects its
/// standard output. Fails, with what the program said, when it could not run or did not exit with 0.
Result RunHelperProgram(const std::vector<wxString>& argv, wxString* output = nullptr);

/// Waits until the well-known name is on the session bus (owned, or startable by the bus) or the
/// time on the clock is up. Fails with the reason when the bus cannot be reached or the name did not
/// come.
Result WaitForBusName(const wxString& name, std::chrono::milliseconds limit,
                      WaitClock& clock = WaitClock::Real());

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
