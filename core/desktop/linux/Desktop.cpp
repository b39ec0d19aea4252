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
#include <optional>
#include <utility>
#include <wx/tokenzr.h>

#include "desktop/Screen.h"
#include "linux/DesktopBackends.h"
#include "linux/DesktopWindow.h"
#include "linux/DisplayMonitors.h"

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

ResultOr<RgbColour> ParseColourText(const wxString& text)
{
    // Never shown: a colour text that is not one stands for black where it is read.
    const Result notAColour = Result::Fail(wxString::Format("\"%s\" is not a colour text", text));
    wxStringTokenizer tokens(text, " ", wxTOKEN_STRTOK);
    long parts[3];
    for (long& part : parts)
    {
        if (!tokens.HasMoreTokens() || !tokens.GetNextToken().ToLong(&part) || part < 0 || part > 255)
            return notAColour;
    }
    if (tokens.HasMoreTokens())
        return notAColour;
    return RgbColour(static_cast<unsigned char>(parts[0]), static_cast<unsigned char>(parts[1]),
                     static_cast<unsigned char>(parts[2]));
}

const MonitorList& WallpaperRequest::Monitors() const
{
    if (m_monitorSource)
        return m_monitorSource();
    if (!m_readMonitors)
        m_readMonitors = GetMonitors();
    return *m_readMonitors;
}

wxString HexColour(const RgbColour& colour)
{
    return wxString::Format("#%02x%02x%02x", colour.Red(), colour.Green(), colour.Blue());
}

namespace
{

constexpr char kNone[] = "none";

// The table's names of desktops in the person's language; product names stay as they are.
wxString DisplayName(const DesktopDescriptor& desktop)
{
    return wxGetTranslation(desktop.m_displayName);
}

} // namespace

const std::vector<DesktopDescriptor>& DesktopTable()
{
#define LUMORA_DESKTOP(name) name##Desktop(),
    static const std::vector<DesktopDescriptor> table = {
#include "linux/DesktopList.h"
    };
#undef LUMORA_DESKTOP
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
    // Then the desktops known by the session alone, each asked in the table's order.
    for (const DesktopDescriptor& desktop : DesktopTable())
        if (desktop.m_runsIn && desktop.m_runsIn(facts))
            return desktop.m_backend;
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

wxString ChooseDesktopBackend(const wxString& configured, wxString* unknown)
{
    wxString forced = EnvValue("LUMORA_DESKTOP_BACKEND");
    if (forced.empty())
        forced = configured;
    forced = forced.Strip(wxString::both).Lower();
    if (!forced.empty())
    {
        if (forced == kNone || FindDesktop(forced))
            return forced;
        if (unknown)
            *unknown = forced;
    }
    return DetectSessionBackend();
}

ResultOr<const DesktopDescriptor*> ChooseDesktop(const wxString& backend, X11Connection& x11)
{
    const DesktopDescriptor* desktop = FindDesktop(backend);
    if (!desktop)
        return Result::Fail(NoDesktopBackendMessage());
    if (!desktop->m_drawsOnRootWindow)
        return desktop;
    // A desktop program's window over the root window hides whatever is painted there.
    const std::optional<DesktopWindowOwner> owner = FindCoveringDesktopWindow(x11.Get());
    if (!owner)
        return desktop;
    if (const DesktopDescriptor* covering = DesktopOfWindow(*owner))
        return covering;
    // TRANSLATORS: The first %s names the program of the window, the second is the list of desktops
    // Lumora supports.
    return Result::Fail(wxString::Format(
        _("The wallpaper was not changed: the desktop window of \"%s\" covers the X11 root window, so a "
          "wallpaper drawn there would not show, and Lumora does not know how to hand it one. %s"),
        owner->Describe(), SupportedDesktopsHint()));
}

wxString SessionNameOf(const DesktopDescriptor& desktop)
{
    for (const char* variable : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"})
    {
        wxStringTokenizer names(EnvValue(variable).Lower(), ":", wxTOKEN_STRTOK);
        while (names.HasMoreTokens())
        {
            const wxString name = names.GetNextToken().Strip(wxString::both);
            for (const char* known : desktop.m_sessionNames)
                if (name == known)
                    return name;
        }
    }
    return wxString();
}

struct DesktopSession::State
{
    X11Connection m_x11;
    std::optional<MonitorList> m_monitors;
    std::optional<ResultOr<const DesktopDescriptor*>> m_desktop;
    std::vector<DesktopNotice> m_notices;

    const MonitorList& Monitors()
    {
        if (!m_monitors)
            m_monitors = ReadMonitors(m_x11);
        return *m_monitors;
    }

    const ResultOr<const DesktopDescriptor*>& Choose(const wxString& configuredBackend)
    {
        if (m_desktop)
            return *m_desktop;
        wxString unknown;
        const wxString backend = ChooseDesktopBackend(configuredBackend, &unknown);
        if (!unknown.empty())
            m_notices.push_back(
                {DesktopNotice::Level::Warning,
                 wxString::Format(_("Unknown desktop backend \"%s\"; using the one of the running desktop."),
                                  unknown)});
        m_desktop = ChooseDesktop(backend, m_x11);
        return *m_desktop;
    }

    const ResultOr<const DesktopDescriptor*>& Desktop()
    {
        return m_desktop ? *m_desktop : Choose(ConfiguredDesktopBackend());
    }

    WallpaperRequest Request(const DesktopDescriptor& desktop, const RgbColour& colour)
    {
        WallpaperRequest request;
        request.m_colour = colour;
        request.m_monitorSource = [this]() -> const MonitorList& { return Monitors(); };
        request.m_sessionName = SessionNameOf(desktop);
        request.m_x11 = &m_x11;
        request.m_notices = &m_notices;
        return request;
    }
};

DesktopSession::DesktopSession() : m_state(std::make_unique<State>()) {}

DesktopSession::~DesktopSession() = default;

const MonitorList& DesktopSession::Monitors()
{
    return m_state->Monitors();
}

Result DesktopSession::Choose(const wxString& configuredBackend)
{
    return m_state->Choose(configuredBackend).GetResult();
}

std::vector<DesktopNotice> DesktopSession::TakeNotices()
{
    return std::exchange(m_state->m_notices, {});
}

bool DesktopSession::DrawsEachMonitor()
{
    const ResultOr<const DesktopDescriptor*>& desktop = m_state->Desktop();
    return desktop && (*desktop)->m_drawsEachMonitor;
}

Result DesktopSession::Prepare()
{
    const ResultOr<const DesktopDescriptor*>& chosen = m_state->Desktop();
    if (!chosen)
        return chosen.GetResult();
    const DesktopDescriptor& desktop = **chosen;
    // Only the session's own desktop is waited for: a forced backend of another desktop would
    // never see its service come.
    if (!desktop.m_logOnService || desktop.m_backend != DetectSessionBackend())
        return Result::Ok();
    if (desktop.m_serviceIsDconf && !UsesDconf())
        return Result::Ok();
    const Result ready = WaitForBusName(desktop.m_logOnService, kServiceWait);
    if (ready)
        return ready;
    // TRANSLATORS: A desktop, why it is not ready, and the list of desktops Lumora supports.
    return Result::Fail(
        wxString::Format(_("The wallpaper was not changed: %s is not ready to take it: %s. %s"),
                         DisplayName(desktop), ready.GetMessage(), SupportedDesktopsHint()));
}

Result DesktopSession::SetColour(const RgbColour& colour)
{
    const ResultOr<const DesktopDescriptor*>& chosen = m_state->Desktop();
    if (!chosen)
        return chosen.GetResult();
    const DesktopDescriptor& desktop = **chosen;
    // The others take the colour together with the wallpaper.
    if (!desktop.m_setColour)
        return Result::Ok();
    return Named(desktop.m_setColour(m_state->Request(desktop, colour)), desktop, Taken::Colour);
}

Result DesktopSession::SetWallpaper(const DesktopValues& values, const MonitorFitter& fitter,
                                    const WallpaperPixels& pixels)
{
    const ResultOr<const DesktopDescriptor*>& chosen = m_state->Desktop();
    if (!chosen)
        return chosen.GetResult();
    const DesktopDescriptor& desktop = **chosen;
    RgbColour colour;
    // A colour text that is not one leaves black, as on Windows.
    if (const ResultOr<RgbColour> parsed = ParseColourText(values.m_background))
        colour = *parsed;
    // Without a monitor list the whole root window stands for one monitor.
    WallpaperRequest request = m_state->Request(desktop, colour);
    request.m_bitmapPath = values.m_wallpaper;
    request.m_arrangement = ArrangementFromValues(values.m_wallpaperStyle, values.m_tileWallpaper);
    request.m_fitter = fitter;
    request.m_pixels = pixels;
    if (desktop.m_cachesByPath)
    {
        // These desktops ignore a path they already show, whatever the file now holds.
        const ResultOr<wxString> link = MakeUniqueWallpaperLink(values.m_wallpaper);
        if (link)
            request.m_bitmapPath = *link;
        else
            m_state->m_notices.push_back({DesktopNotice::Level::Error, link.GetMessage()});
    }
    return Named(desktop.m_setWallpaper(request), desktop, Taken::Wallpaper);
}

} // namespace platform
