#include "desktop/Desktop.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <wx/translation.h>
// The default GSettings backend is asked for its kind only.
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>
#include <memory>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include "desktop/Screen.h"
#include "linux/DesktopBackends.h"
#include "linux/DesktopWindow.h"
#include "storage/Paths.h"
#include "storage/Store.h"
#include "storage/StoredKeys.h"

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

} // namespace

Arrangement ArrangementFromValues(const wxString& wallpaperStyle, const wxString& tileWallpaper)
{
    if (tileWallpaper.Strip(wxString::both) == "1")
        return Arrangement::Tile;
    if (wallpaperStyle.Strip(wxString::both) == "2")
        return Arrangement::Stretch;
    return Arrangement::Centre;
}

const char* ArrangementModeName(Arrangement arrangement)
{
    switch (arrangement)
    {
    case Arrangement::Tile:
        return "tile";
    case Arrangement::Stretch:
        return "stretch";
    case Arrangement::Centre:
        break;
    }
    return "center";
}

bool IsPlainName(const wxString& name)
{
    if (name.empty())
        return false;
    for (const wxUniChar c : name)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '_' || c == '-';
        if (!plain)
            return false;
    }
    return true;
}

bool ParseColourText(const wxString& text, RgbColour& colour)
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
    colour = RgbColour(static_cast<unsigned char>(parts[0]), static_cast<unsigned char>(parts[1]),
                       static_cast<unsigned char>(parts[2]));
    return true;
}

wxString HexColour(const RgbColour& colour)
{
    return wxString::Format("#%02x%02x%02x", colour.Red(), colour.Green(), colour.Blue());
}

namespace
{

// The adapters from one change's request to each backend's own call.
Result ApplyX11(const WallpaperRequest& request)
{
    // Without a monitor list the whole root window stands for one monitor.
    const std::vector<Monitor> monitors = GetMonitors().m_monitors;
    return SetX11Wallpaper(request.m_bitmapPath, request.m_arrangement, request.m_colour, monitors,
                           request.m_fitter, request.m_pixels);
}

Result ApplySway(const WallpaperRequest& request)
{
    const std::vector<Monitor> monitors = GetMonitors().m_monitors;
    return SetSwayWallpaper(request.m_bitmapPath, request.m_arrangement, request.m_colour, monitors,
                            request.m_fitter);
}

template <const char* backend> Result ApplyGSettings(const WallpaperRequest& request)
{
    return SetGSettingsWallpaper(backend, request.m_bitmapPath, request.m_arrangement, request.m_colour);
}

template <const char* backend> Result ApplyGSettingsColour(const RgbColour& colour)
{
    return SetGSettingsColour(backend, colour);
}

Result ApplyPlasma(const WallpaperRequest& request)
{
    return SetPlasmaWallpaper(request.m_bitmapPath, request.m_arrangement, request.m_colour);
}

Result ApplyXfce(const WallpaperRequest& request)
{
    return SetXfceWallpaper(request.m_bitmapPath, request.m_arrangement, request.m_colour);
}

constexpr char kGnome[] = "gnome";
constexpr char kCinnamon[] = "cinnamon";
constexpr char kMate[] = "mate";
constexpr char kX11[] = "x11";
constexpr char kNone[] = "none";

// GSettings desktops write through dconf, which may be activated on demand.
constexpr char kDconf[] = "ca.desrt.dconf";

// The table's names of desktops in the person's language; product names stay as they are.
wxString DisplayName(const DesktopDescriptor& desktop)
{
    return wxGetTranslation(desktop.m_displayName);
}

} // namespace

const std::vector<DesktopDescriptor>& DesktopTable()
{
    // Each entry: backend, names in the session, programs of its desktop window, display name,
    // service waited for at log-on, fits each monitor itself, caches by path, colour, wallpaper.
    static const std::vector<DesktopDescriptor> table = {
        {kGnome,
         {"gnome", "gnome-classic", "gnome-flashback", "unity", "budgie", "budgie-desktop", "pantheon",
          "ubuntu"},
         {"gnome-flashback"},
         "GNOME",
         kDconf,
         true,
         true,
         &ApplyGSettingsColour<kGnome>,
         &ApplyGSettings<kGnome>},
        {kCinnamon,
         {"x-cinnamon", "cinnamon"},
         {"nemo-desktop"},
         "Cinnamon",
         kDconf,
         true,
         true,
         &ApplyGSettingsColour<kCinnamon>,
         &ApplyGSettings<kCinnamon>},
        {kMate,
         {"mate"},
         {"caja"},
         "MATE",
         kDconf,
         true,
         true,
         &ApplyGSettingsColour<kMate>,
         &ApplyGSettings<kMate>},
        {"kde",
         {"kde", "plasma", "plasmawayland"},
         {"plasmashell"},
         "KDE Plasma",
         "org.kde.plasmashell",
         true,
         true,
         nullptr,
         &ApplyPlasma},
        {"xfce",
         {"xfce", "xubuntu"},
         {"xfdesktop"},
         "XFCE",
         "org.xfce.Xfconf",
         true,
         true,
         &SetXfceColour,
         &ApplyXfce},
        {"lxqt",
         {"lxqt", "lubuntu"},
         {"pcmanfm-qt"},
         "LXQt",
         "org.pcmanfm.PCManFM",
         true,
         true,
         nullptr,
         &SetLxqtWallpaper},
        {"lxde", {"lxde"}, {"pcmanfm"}, "LXDE", nullptr, true, true, nullptr, &SetLxdeWallpaper},
        // swaybg loads the file anew each time, so the system's own path is enough.
        {"sway", {"sway"}, {}, "sway", nullptr, false, false, nullptr, &ApplySway},
        {"layer-shell",
         {},
         {},
         // TRANSLATORS: Starts a sentence such as "The Wayland compositor did not take the wallpaper".
         N_("The Wayland compositor"),
         nullptr,
         false,
         false,
         nullptr,
         &SetLayerShellWallpaper},
        {kX11, {}, {}, N_("The X11 desktop"), nullptr, false, false, &SetX11Colour, &ApplyX11},
    };
    return table;
}

const DesktopDescriptor* FindDesktop(const wxString& backend)
{
    for (const DesktopDescriptor& desktop : DesktopTable())
        if (backend == desktop.m_backend)
            return &desktop;
    return nullptr;
}

wxString DetectDesktopBackend(const SessionFacts& facts)
{
    // XDG_CURRENT_DESKTOP is a colon-separated list, most specific first.
    for (const wxString& source : {facts.m_currentDesktop, facts.m_desktopSession})
    {
        wxStringTokenizer names(source.Lower(), ":", wxTOKEN_STRTOK);
        while (names.HasMoreTokens())
        {
            const wxString name = names.GetNextToken().Strip(wxString::both);
            for (const DesktopDescriptor& desktop : DesktopTable())
                for (const char* known : desktop.m_sessionNames)
                    if (name == known)
                        return desktop.m_backend;
        }
    }
    if (facts.m_swaySock)
        return "sway";
    // Painting the root window of Xwayland would show nothing on a Wayland desktop.
    if (facts.m_x11 && !facts.m_wayland)
        return kX11;
    // Compositors without a wallpaper service of their own show one through a background client.
    if (facts.m_wayland && facts.m_layerShell)
        return "layer-shell";
    return kNone;
}

namespace
{

// Long enough for a desktop's shell to come up at log-on on a slow machine, short enough that a
// desktop that will never start it does not leave the person waiting.
constexpr std::chrono::seconds kServiceWait(30);

bool UsesDconf()
{
    // Where GSettings keeps its values somewhere else (a key file, memory), dconf is not needed.
    GSettingsBackend* backend = g_settings_backend_get_default();
    const bool dconf = g_strcmp0(G_OBJECT_TYPE_NAME(backend), "DConfSettingsBackend") == 0;
    g_object_unref(backend);
    return dconf;
}

enum class Taken
{
    Colour,
    Wallpaper,
};

Result Named(const Result& result, const DesktopDescriptor& desktop, Taken what)
{
    if (result)
        return result;
    // TRANSLATORS: The first %s is a desktop ("KDE Plasma", "The X11 desktop"), the second what it said.
    const wxString text = what == Taken::Colour
                              ? _("%s did not take the background colour: %s")
                              // TRANSLATORS: The first %s is a desktop, the second what it said.
                              : _("%s did not take the wallpaper: %s");
    return Result::Fail(wxString::Format(text, DisplayName(desktop), result.GetMessage()));
}

wxString BackendNames()
{
    wxString names;
    for (const DesktopDescriptor& desktop : DesktopTable())
        names += wxString(desktop.m_backend) + ", ";
    return names + kNone;
}

// The desktop whose program drew the window that covers the X root window.
const DesktopDescriptor* DesktopOfWindow(const DesktopWindowOwner& owner)
{
    for (const DesktopDescriptor& desktop : DesktopTable())
        for (const char* program : desktop.m_desktopWindowPrograms)
            if (owner.m_class.Lower() == program || owner.m_instance.Lower() == program)
                return &desktop;
    return nullptr;
}

} // namespace

wxString DesktopDisplayName(const wxString& backend)
{
    const DesktopDescriptor* desktop = FindDesktop(backend);
    return desktop ? DisplayName(*desktop) : _("The desktop");
}

wxString SupportedDesktopsHint()
{
    // TRANSLATORS: %s lists the names to choose from ("gnome, cinnamon, ..."), which stay as they are.
    return wxString::Format(
        _("Lumora supports GNOME (also Budgie and GNOME Flashback), Cinnamon, MATE, KDE "
          "Plasma, XFCE, LXQt, LXDE, sway, other Wayland compositors with the layer-shell "
          "(river, labwc, Hyprland, niri, Wayfire) and X11 window managers. To choose one, "
          "set the environment variable LUMORA_DESKTOP_BACKEND or the setting "
          "\"DesktopBackend\" to one of %s."),
        BackendNames());
}

wxString NoDesktopBackendMessage()
{
    wxString session = EnvValue("XDG_CURRENT_DESKTOP");
    if (session.empty())
        session = EnvSet("WAYLAND_DISPLAY") ? _("an unknown Wayland desktop") : _("no desktop");
    // TRANSLATORS: The first %s names the session's desktop, the second is the list of desktops Lumora
    // supports.
    return wxString::Format(
        _("The wallpaper was not changed: Lumora cannot set the wallpaper of this session (%s). %s"), session,
        SupportedDesktopsHint());
}

wxString DetectSessionBackend()
{
    SessionFacts facts;
    facts.m_currentDesktop = EnvValue("XDG_CURRENT_DESKTOP");
    facts.m_desktopSession = EnvValue("DESKTOP_SESSION");
    facts.m_wayland = EnvSet("WAYLAND_DISPLAY");
    facts.m_swaySock = EnvSet("SWAYSOCK");
    facts.m_x11 = EnvSet("DISPLAY");
    const wxString byName = DetectDesktopBackend(facts);
    if (byName != kNone || !facts.m_wayland)
        return byName;
    // Only asked when nothing else matched: it is a round trip to the compositor.
    facts.m_layerShell = HasLayerShell();
    return DetectDesktopBackend(facts);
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
        if (forced == kNone || FindDesktop(forced))
            return forced;
        wxLogWarning(_("Unknown desktop backend \"%s\"; using the one of the running desktop."), forced);
    }
    return DetectSessionBackend();
}

ChosenDesktop ChooseDesktop()
{
    ChosenDesktop chosen;
    const wxString backend = ChooseDesktopBackend();
    chosen.m_desktop = FindDesktop(backend);
    if (!chosen.m_desktop)
    {
        chosen.m_result = Result::Fail(NoDesktopBackendMessage());
        return chosen;
    }
    if (backend != kX11)
        return chosen;
    // A desktop program's window over the root window hides whatever is painted there.
    const std::optional<DesktopWindowOwner> owner = FindCoveringDesktopWindow();
    if (!owner)
        return chosen;
    chosen.m_desktop = DesktopOfWindow(*owner);
    if (!chosen.m_desktop)
        // TRANSLATORS: The first %s names the program of the window, the second is the list of desktops
        // Lumora supports.
        chosen.m_result = Result::Fail(wxString::Format(
            _("The wallpaper was not changed: the desktop window of \"%s\" covers the X11 root window, so a "
              "wallpaper drawn there would not show, and Lumora does not know how to hand it one. %s"),
            owner->Describe(), SupportedDesktopsHint()));
    return chosen;
}

bool LumoraDrawsEachMonitor()
{
    const ChosenDesktop chosen = ChooseDesktop();
    return chosen.m_desktop && !chosen.m_desktop->m_fitsEachMonitorItself;
}

Result PrepareDesktop()
{
    const ChosenDesktop chosen = ChooseDesktop();
    if (!chosen.m_desktop)
        return chosen.m_result;
    const DesktopDescriptor& desktop = *chosen.m_desktop;
    // Only the session's own desktop is waited for: a forced backend of another desktop would
    // never see its service come.
    if (!desktop.m_logOnService || desktop.m_backend != DetectSessionBackend())
        return Result::Ok();
    if (std::strcmp(desktop.m_logOnService, kDconf) == 0 && !UsesDconf())
        return Result::Ok();
    const Result ready = WaitForBusName(desktop.m_logOnService, kServiceWait);
    if (ready)
        return ready;
    // TRANSLATORS: A desktop, why it is not ready, and the list of desktops Lumora supports.
    return Result::Fail(
        wxString::Format(_("The wallpaper was not changed: %s is not ready to take it: %s. %s"),
                         DisplayName(desktop), ready.GetMessage(), SupportedDesktopsHint()));
}

Result SetDesktopColour(const RgbColour& colour)
{
    const ChosenDesktop chosen = ChooseDesktop();
    if (!chosen.m_desktop)
        return chosen.m_result;
    // The others take the colour together with the wallpaper.
    if (!chosen.m_desktop->m_setColour)
        return Result::Ok();
    return Named(chosen.m_desktop->m_setColour(colour), *chosen.m_desktop, Taken::Colour);
}

Result SetDesktopWallpaper(const DesktopValues& values, const MonitorFitter& fitter,
                           const WallpaperPixels& pixels)
{
    WallpaperRequest request;
    request.m_bitmapPath = values.m_wallpaper;
    request.m_arrangement = ArrangementFromValues(values.m_wallpaperStyle, values.m_tileWallpaper);
    // A colour text that is not one leaves black, as on Windows.
    ParseColourText(values.m_background, request.m_colour);
    request.m_fitter = fitter;
    request.m_pixels = pixels;

    const ChosenDesktop chosen = ChooseDesktop();
    if (!chosen.m_desktop)
        return chosen.m_result;
    const DesktopDescriptor& desktop = *chosen.m_desktop;
    if (desktop.m_cachesByPath)
    {
        // These desktops ignore a path they already show, whatever the file now holds.
        const wxString link = MakeUniqueWallpaperLink(values.m_wallpaper);
        if (!link.empty())
            request.m_bitmapPath = link;
    }
    return Named(desktop.m_setWallpaper(request), desktop, Taken::Wallpaper);
}

} // namespace platform
