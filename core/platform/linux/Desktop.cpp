#include "core/platform/Desktop.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
// The default GSettings backend is asked for its kind only.
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>
#include <memory>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include "core/platform/Paths.h"
#include "core/platform/Screen.h"
#include "core/platform/linux/DesktopBackends.h"
#include "core/storage/Store.h"
#include "core/storage/StoredKeys.h"

namespace platform
{

namespace
{

wxString EnvValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? wxString::FromUTF8(value) : wxString();
}

bool EnvSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0];
}

// The "Background" value written just before the wallpaper call, as the desktop reads it.
wxColour WallpaperColour()
{
    wxString text;
    wxColour colour(0, 0, 0);
    if (GetDesktopValue(DesktopKey::Colors, stored_key::kBackground, text) && !ParseColourText(text, colour))
        colour.Set(0, 0, 0);
    return colour;
}

} // namespace

Arrangement ArrangementFromValues(const wxString& wallpaperStyle, const wxString& tileWallpaper)
{
    if (tileWallpaper.Strip(wxString::both) == "1")
        return Arrangement::Tile;
    if (wallpaperStyle.Strip(wxString::both) == "2")
        return Arrangement::Stretch;
    return Arrangement::Centre;
}

bool ParseColourText(const wxString& text, wxColour& colour)
{
    wxStringTokenizer tokens(text, " ", wxTOKEN_STRTOK);
    long parts[3];
    for (long& part : parts)
    {
        if (!tokens.HasMoreTokens() || !tokens.GetNextToken().ToLong(&part) || part < 0 || part > 255)
            return false;
    }
    if (tokens.HasMoreTokens())
        return false;
    colour.Set(static_cast<unsigned char>(parts[0]), static_cast<unsigned char>(parts[1]),
               static_cast<unsigned char>(parts[2]));
    return true;
}

wxString HexColour(const wxColour& colour)
{
    return wxString::Format("#%02x%02x%02x", colour.Red(), colour.Green(), colour.Blue());
}

wxString DetectDesktopBackend(const wxString& currentDesktop, const wxString& desktopSession,
                              bool haveWayland, bool haveSwaySock, bool haveX11)
{
    struct Match
    {
        const char* name;
        const char* backend;
    };
    static const Match matches[] = {
        {"gnome", "gnome"},       {"gnome-classic", "gnome"}, {"gnome-flashback", "gnome"},
        {"unity", "gnome"},       {"budgie", "gnome"},        {"budgie-desktop", "gnome"},
        {"pantheon", "gnome"},    {"ubuntu", "gnome"},        {"x-cinnamon", "cinnamon"},
        {"cinnamon", "cinnamon"}, {"mate", "mate"},           {"kde", "kde"},
        {"plasma", "kde"},        {"plasmawayland", "kde"},   {"xfce", "xfce"},
        {"xubuntu", "xfce"},      {"sway", "sway"},
    };
    // XDG_CURRENT_DESKTOP is a colon-separated list, most specific first.
    for (const wxString& source : {currentDesktop, desktopSession})
    {
        wxStringTokenizer names(source.Lower(), ":", wxTOKEN_STRTOK);
        while (names.HasMoreTokens())
        {
            const wxString name = names.GetNextToken().Strip(wxString::both);
            for (const Match& match : matches)
            {
                if (name == match.name)
                    return match.backend;
            }
        }
    }
    if (haveSwaySock)
        return "sway";
    // Painting the root window of Xwayland would show nothing on a Wayland desktop.
    if (haveX11 && !haveWayland)
        return "x11";
    return "none";
}

namespace
{

const char* const kBackends[] = {"x11", "gnome", "cinnamon", "mate", "kde", "xfce", "sway", "none"};

// Long enough for a desktop's shell to come up at log-on on a slow machine, short enough that a
// desktop that will never start it does not leave the person waiting.
constexpr std::chrono::seconds kServiceWait(30);

// The session-bus service through which the desktop takes its wallpaper, for desktops that start
// it at log-on, possibly after the changer. GSettings desktops write through dconf.
const char* WallpaperService(const wxString& backend)
{
    if (backend == "kde")
        return "org.kde.plasmashell";
    if (backend == "xfce")
        return "org.xfce.Xfconf";
    if (backend == "gnome" || backend == "cinnamon" || backend == "mate")
        return "ca.desrt.dconf";
    return nullptr;
}

bool UsesDconf()
{
    // Where GSettings keeps its values somewhere else (a key file, memory), dconf is not needed.
    GSettingsBackend* backend = g_settings_backend_get_default();
    const bool dconf = g_strcmp0(G_OBJECT_TYPE_NAME(backend), "DConfSettingsBackend") == 0;
    g_object_unref(backend);
    return dconf;
}

Result Named(const Result& result, const wxString& backend, const char* what)
{
    if (result)
        return result;
    return Result::Fail(wxString::Format("%s did not take the %s: %s", DesktopDisplayName(backend), what,
                                         result.GetMessage()));
}

} // namespace

wxString DesktopDisplayName(const wxString& backend)
{
    if (backend == "x11")
        return "The X11 desktop";
    if (backend == "gnome")
        return "GNOME";
    if (backend == "cinnamon")
        return "Cinnamon";
    if (backend == "mate")
        return "MATE";
    if (backend == "kde")
        return "KDE Plasma";
    if (backend == "xfce")
        return "XFCE";
    if (backend == "sway")
        return "sway";
    return "The desktop";
}

wxString SupportedDesktopsHint()
{
    return "Lumora supports GNOME, Cinnamon, MATE, KDE Plasma, XFCE, sway and X11 window managers. To choose "
           "one, set the environment variable LUMORA_DESKTOP_BACKEND or the setting \"DesktopBackend\" to "
           "x11, gnome, cinnamon, mate, kde, xfce or sway.";
}

wxString NoDesktopBackendMessage()
{
    wxString session = EnvValue("XDG_CURRENT_DESKTOP");
    if (session.empty())
        session = EnvSet("WAYLAND_DISPLAY") ? "an unknown Wayland desktop" : "no desktop";
    return wxString::Format(
        "The wallpaper was not changed: Lumora cannot set the wallpaper of this session (%s). %s", session,
        SupportedDesktopsHint());
}

wxString DetectSessionBackend()
{
    return DetectDesktopBackend(EnvValue("XDG_CURRENT_DESKTOP"), EnvValue("DESKTOP_SESSION"),
                                EnvSet("WAYLAND_DISPLAY"), EnvSet("SWAYSOCK"), EnvSet("DISPLAY"));
}

wxString ChooseDesktopBackend()
{
    wxString forced = EnvValue("LUMORA_DESKTOP_BACKEND");
    if (forced.empty())
    {
        const Result read =
            storage::Read(storage::Place::Settings, [&forced](const storage::StoredValues& values)
                          { values.ReadText(stored_key::kDesktopBackend, forced); });
        // An unreadable settings file leaves the choice to the running desktop; the change reports
        // the file itself.
        if (!read)
            forced.clear();
    }
    forced = forced.Strip(wxString::both).Lower();
    if (!forced.empty())
    {
        for (const char* name : kBackends)
        {
            if (forced == name)
                return forced;
        }
        wxLogWarning("Unknown desktop backend \"%s\"; using the one of the running desktop.", forced);
    }
    return DetectSessionBackend();
}

Result PrepareDesktop()
{
    const wxString backend = ChooseDesktopBackend();
    if (backend == "none")
        return Result::Fail(NoDesktopBackendMessage());
    const char* service = WallpaperService(backend);
    // Only the session's own desktop is waited for: a forced backend of another desktop would
    // never see its service come.
    if (!service || backend != DetectSessionBackend())
        return Result::Ok();
    if (std::strcmp(service, "ca.desrt.dconf") == 0 && !UsesDconf())
        return Result::Ok();
    const Result ready = WaitForBusName(service, kServiceWait);
    if (ready)
        return ready;
    return Result::Fail(wxString::Format("The wallpaper was not changed: %s is not ready to take it: %s. %s",
                                         DesktopDisplayName(backend), ready.GetMessage(),
                                         SupportedDesktopsHint()));
}

Result SetDesktopColour(const wxColour& colour)
{
    const wxString backend = ChooseDesktopBackend();
    if (backend == "none")
        return Result::Fail(NoDesktopBackendMessage());
    if (backend == "x11")
        return Named(SetX11Colour(colour), backend, "background colour");
    if (backend == "gnome" || backend == "cinnamon" || backend == "mate")
        return Named(SetGSettingsColour(backend, colour), backend, "background colour");
    if (backend == "xfce")
        return Named(SetXfceColour(colour), backend, "background colour");
    // Plasma and sway take the colour together with the wallpaper.
    return Result::Ok();
}

Result SetDesktopWallpaper(const wxString& bitmapPath, const MonitorFitter& fitter,
                           const WallpaperPixels& pixels)
{
    wxString style, tile;
    GetDesktopValue(DesktopKey::Desktop, stored_key::kWallpaperStyle, style);
    GetDesktopValue(DesktopKey::Desktop, stored_key::kTileWallpaper, tile);
    const Arrangement arrangement = ArrangementFromValues(style, tile);
    const wxColour colour = WallpaperColour();

    const wxString backend = ChooseDesktopBackend();
    if (backend == "none")
        return Result::Fail(NoDesktopBackendMessage());
    if (backend == "x11")
    {
        // Without a monitor list the whole root window stands for one monitor.
        const std::vector<Monitor> monitors = GetMonitors().m_monitors;
        return Named(SetX11Wallpaper(bitmapPath, arrangement, colour, monitors, fitter, pixels), backend,
                     "wallpaper");
    }
    if (backend == "sway")
    {
        // swaybg loads the file anew each time, so the system's own path is enough.
        const std::vector<Monitor> monitors = GetMonitors().m_monitors;
        return Named(SetSwayWallpaper(bitmapPath, arrangement, colour, monitors, fitter), backend,
                     "wallpaper");
    }
    // These desktops ignore a path they already show, whatever the file now holds.
    const wxString link = MakeUniqueWallpaperLink(bitmapPath);
    const wxString shown = link.empty() ? bitmapPath : link;
    if (backend == "kde")
        return Named(SetPlasmaWallpaper(shown, arrangement, colour), backend, "wallpaper");
    if (backend == "xfce")
        return Named(SetXfceWallpaper(shown, arrangement, colour), backend, "wallpaper");
    return Named(SetGSettingsWallpaper(backend, shown, arrangement, colour), backend, "wallpaper");
}

} // namespace platform
