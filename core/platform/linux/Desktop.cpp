#include "core/platform/Desktop.h"

#include <cstdlib>
#include <memory>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include "core/platform/Paths.h"
#include "core/platform/Screen.h"
#include "core/platform/SettingsStore.h"
#include "core/platform/linux/ConfigFile.h"
#include "core/platform/linux/DesktopBackends.h"

namespace platform
{

namespace
{

wxString RecordPath()
{
    return GetUserConfigDir() + "/desktop.conf";
}

wxString GroupName(DesktopKey key)
{
    return key == DesktopKey::Colors ? "/Colors" : "/Desktop";
}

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
    if (GetDesktopValue(DesktopKey::Colors, "Background", text) && !ParseColourText(text, colour))
        colour.Set(0, 0, 0);
    return colour;
}

} // namespace

bool SetDesktopValue(DesktopKey key, const wxString& name, const wxString& text)
{
    ConfigFile record(RecordPath());
    record.SetPath(GroupName(key));
    if (!record.Write(name, text) || !record.Flush())
    {
        wxLogError("Cannot store the desktop value \"%s\" in \"%s\".", name, RecordPath());
        return false;
    }
    return true;
}

bool GetDesktopValue(DesktopKey key, const wxString& name, wxString& text)
{
    ConfigFile record(RecordPath());
    record.SetPath(GroupName(key));
    return record.Read(name, &text);
}

bool DesktopKeyExists(DesktopKey key)
{
    ConfigFile record(RecordPath());
    return record.HasGroup(GroupName(key));
}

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

wxString ChooseDesktopBackend()
{
    static const char* const known[] = {"x11", "gnome", "cinnamon", "mate", "kde", "xfce", "sway", "none"};
    wxString forced = EnvValue("LUMORA_DESKTOP_BACKEND");
    if (forced.empty())
    {
        std::unique_ptr<wxConfigBase> settings = OpenSettingsStore("Lumora", "Tandrel");
        settings->Read("DesktopBackend", &forced);
    }
    forced = forced.Strip(wxString::both).Lower();
    if (!forced.empty())
    {
        for (const char* name : known)
        {
            if (forced == name)
                return forced;
        }
        wxLogError("Unknown desktop backend \"%s\"; using the one of the running desktop.", forced);
    }
    const wxString detected =
        DetectDesktopBackend(EnvValue("XDG_CURRENT_DESKTOP"), EnvValue("DESKTOP_SESSION"),
                             EnvSet("WAYLAND_DISPLAY"), EnvSet("SWAYSOCK"), EnvSet("DISPLAY"));
    // Said once per run: the colour and the wallpaper call both ask.
    static bool s_toldNone = false;
    if (detected == "none" && !s_toldNone)
    {
        s_toldNone = true;
        wxLogError("This desktop is not one whose wallpaper Lumora can set; the setting "
                   "\"DesktopBackend\" can name one (x11, gnome, cinnamon, mate, kde, xfce, sway).");
    }
    return detected;
}

void SetDesktopColour(const wxColour& colour)
{
    const wxString backend = ChooseDesktopBackend();
    if (backend == "x11")
        SetX11Colour(colour);
    else if (backend == "gnome" || backend == "cinnamon" || backend == "mate")
        SetGSettingsColour(backend, colour);
    else if (backend == "xfce")
        SetXfceColour(colour);
    // Plasma and sway take the colour together with the wallpaper.
}

void SetDesktopWallpaper(const wxString& bitmapPath, const MonitorFitter& fitter)
{
    wxString style, tile;
    GetDesktopValue(DesktopKey::Desktop, "WallpaperStyle", style);
    GetDesktopValue(DesktopKey::Desktop, "TileWallpaper", tile);
    const Arrangement arrangement = ArrangementFromValues(style, tile);
    const wxColour colour = WallpaperColour();

    const wxString backend = ChooseDesktopBackend();
    if (backend == "x11")
    {
        wxString error;
        // Without a monitor list the whole root window stands for one monitor.
        const std::vector<Monitor> monitors = GetMonitors(error);
        SetX11Wallpaper(bitmapPath, arrangement, colour, monitors, fitter);
        return;
    }
    if (backend == "none")
        return;
    if (backend == "sway")
    {
        // swaybg loads the file anew each time, so the system's own path is enough.
        SetSwayWallpaper(bitmapPath, arrangement, colour);
        return;
    }
    // These desktops ignore a path they already show, whatever the file now holds.
    const wxString link = MakeUniqueWallpaperLink(bitmapPath);
    const wxString shown = link.empty() ? bitmapPath : link;
    if (backend == "kde")
        SetPlasmaWallpaper(shown, arrangement, colour);
    else if (backend == "xfce")
        SetXfceWallpaper(shown, arrangement, colour);
    else
        SetGSettingsWallpaper(backend, shown, arrangement, colour);
}

} // namespace platform
