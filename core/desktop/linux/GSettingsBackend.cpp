// GNOME, Cinnamon and MATE keep the wallpaper in GSettings; the desktop follows changes at once.
#include <gio/gio.h>
#include <glib.h>
#include <wx/translation.h>

#include "linux/DesktopBackends.h"

namespace platform
{

namespace
{

// Every GSettings desktop writes through dconf, which may be activated on demand at log-on.
constexpr char kDconf[] = "ca.desrt.dconf";

// The desktop's settings object; the first thing that goes wrong is kept as the reason.
class Settings
{
public:
    explicit Settings(const GSettingsDesktop& info) : m_info(info)
    {
        GSettingsSchemaSource* source = g_settings_schema_source_get_default();
        m_schema = source ? g_settings_schema_source_lookup(source, m_info.m_schema, TRUE) : nullptr;
        if (!m_schema)
        {
            // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
            m_error = wxString::Format(_("its settings schema \"%s\" is not installed"), m_info.m_schema);
            return;
        }
        m_settings = g_settings_new_full(m_schema, nullptr, nullptr);
    }
    ~Settings()
    {
        if (m_settings)
            g_object_unref(m_settings);
        if (m_schema)
            g_settings_schema_unref(m_schema);
    }
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    bool IsOk() const { return m_settings != nullptr; }
    const GSettingsDesktop& Info() const { return m_info; }
    bool HasKey(const char* key) const { return g_settings_schema_has_key(m_schema, key); }

    /// Every key is tried, so that what can be set is; the first failure is kept.
    void SetString(const char* key, const char* value)
    {
        if (!HasKey(key))
            // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
            Fail(wxString::Format(_("the settings schema \"%s\" has no key \"%s\""), m_info.m_schema, key));
        else if (!g_settings_is_writable(m_settings, key))
            // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
            Fail(wxString::Format(_("the setting \"%s\" is locked"), key));
        else if (!g_settings_set_string(m_settings, key, value))
            // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
            Fail(wxString::Format(_("the setting \"%s\" refused \"%s\""), key, wxString::FromUTF8(value)));
    }

    void Fail(const wxString& error)
    {
        if (m_error.empty())
            m_error = error;
    }

    /// Writes the changes out before the changer ends, which would lose them otherwise.
    Result Finish()
    {
        if (m_settings)
            g_settings_sync();
        return m_error.empty() ? Result::Ok() : Result::Fail(m_error);
    }

private:
    const GSettingsDesktop& m_info;
    GSettingsSchema* m_schema = nullptr;
    GSettings* m_settings = nullptr;
    wxString m_error;
};

const char* PictureOptions(Arrangement arrangement)
{
    switch (arrangement)
    {
    case Arrangement::Tile:
        return "wallpaper";
    case Arrangement::Stretch:
        return "stretched";
    case Arrangement::Centre:
        break;
    }
    return "centered";
}

void SetColour(Settings& settings, const RgbColour& colour)
{
    settings.SetString("primary-color", HexColour(colour).utf8_str());
    settings.SetString("color-shading-type", "solid");
}

} // namespace

Result SetGSettingsColour(const GSettingsDesktop& desktop, const RgbColour& colour)
{
    Settings settings(desktop);
    if (settings.IsOk())
        SetColour(settings, colour);
    return settings.Finish();
}

Result SetGSettingsWallpaper(const GSettingsDesktop& desktop, const WallpaperRequest& request)
{
    Settings settings(desktop);
    if (!settings.IsOk())
        return settings.Finish();

    const wxString& bitmapPath = request.m_bitmapPath;
    const wxScopedCharBuffer fileName = bitmapPath.fn_str();
    wxString picture = bitmapPath;
    if (desktop.m_pictureIsUri)
    {
        GError* error = nullptr;
        gchar* uri = g_filename_to_uri(fileName.data(), nullptr, &error);
        if (!uri)
        {
            // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
            settings.Fail(wxString::Format(_("\"%s\" cannot be named as a file URI: %s"), bitmapPath,
                                           wxString::FromUTF8(error ? error->message : "")));
            g_clear_error(&error);
            return settings.Finish();
        }
        picture = wxString::FromUTF8(uri);
        g_free(uri);
    }

    if (request.m_arrangement == Arrangement::Centre)
        for (const char* session : desktop.m_centresOnColourIn)
            if (request.m_sessionName == session)
            {
                const Result centred = CentreOnColour(bitmapPath, request.m_colour, request.Monitors());
                if (!centred)
                    return centred;
                break;
            }

    SetColour(settings, request.m_colour);
    settings.SetString("picture-options", PictureOptions(request.m_arrangement));
    settings.SetString(desktop.m_pictureKey, picture.utf8_str());
    // GNOME 42 and later show this one in dark style; older schemas do not have it.
    if (desktop.m_pictureIsUri && settings.HasKey("picture-uri-dark"))
        settings.SetString("picture-uri-dark", picture.utf8_str());
    return settings.Finish();
}

namespace
{

// A GSettings desktop's entry: it fits each monitor itself, takes the colour at once and keeps the
// wallpaper by path.
DesktopDescriptor GSettingsEntry(const GSettingsDesktop& settings)
{
    DesktopDescriptor d;
    d.m_logOnService = kDconf;
    d.m_serviceIsDconf = true;
    d.m_cachesByPath = true;
    d.m_setColour = [settings](const WallpaperRequest& request)
    { return SetGSettingsColour(settings, request.m_colour); };
    d.m_setWallpaper = [settings](const WallpaperRequest& request)
    { return SetGSettingsWallpaper(settings, request); };
    return d;
}

} // namespace

DesktopDescriptor GnomeDesktop()
{
    GSettingsDesktop settings;
    settings.m_schema = "org.gnome.desktop.background";
    settings.m_pictureKey = "picture-uri";
    settings.m_pictureIsUri = true;
    // Budgie's window manager shows "primary-color" only when there is no picture: around a centred
    // one it leaves black. There the picture goes already centred on the colour, at the primary
    // monitor's size (each monitor centres it in turn).
    settings.m_centresOnColourIn = {"budgie", "budgie-desktop"};
    DesktopDescriptor d = GSettingsEntry(settings);
    d.m_backend = "gnome";
    d.m_sessionNames = {"gnome",  "gnome-classic",  "gnome-flashback", "unity",
                        "budgie", "budgie-desktop", "pantheon",        "ubuntu"};
    d.m_desktopWindowPrograms = {"gnome-flashback"};
    d.m_displayName = "GNOME";
    return d;
}

DesktopDescriptor CinnamonDesktop()
{
    GSettingsDesktop settings;
    settings.m_schema = "org.cinnamon.desktop.background";
    settings.m_pictureKey = "picture-uri";
    settings.m_pictureIsUri = true;
    DesktopDescriptor d = GSettingsEntry(settings);
    d.m_backend = "cinnamon";
    d.m_sessionNames = {"x-cinnamon", "cinnamon"};
    d.m_desktopWindowPrograms = {"nemo-desktop"};
    d.m_displayName = "Cinnamon";
    return d;
}

DesktopDescriptor MateDesktop()
{
    GSettingsDesktop settings;
    settings.m_schema = "org.mate.background";
    settings.m_pictureKey = "picture-filename";
    settings.m_pictureIsUri = false;
    DesktopDescriptor d = GSettingsEntry(settings);
    d.m_backend = "mate";
    d.m_sessionNames = {"mate"};
    d.m_desktopWindowPrograms = {"caja"};
    d.m_displayName = "MATE";
    return d;
}

} // namespace platform
