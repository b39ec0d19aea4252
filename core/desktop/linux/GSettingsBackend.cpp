// GNOME, Cinnamon and MATE keep the wallpaper in GSettings; the desktop follows changes at once.
#include <gio/gio.h>
#include <glib.h>
#include <wx/tokenzr.h>
#include <wx/translation.h>

#include "linux/DesktopBackends.h"

namespace platform
{

namespace
{

struct SchemaInfo
{
    const char* schema;
    const char* pictureKey;
    bool pictureIsUri; // MATE stores a file name, the others a file URI
};

bool SchemaFor(const wxString& backend, SchemaInfo& info)
{
    if (backend == "gnome")
        info = {"org.gnome.desktop.background", "picture-uri", true};
    else if (backend == "cinnamon")
        info = {"org.cinnamon.desktop.background", "picture-uri", true};
    else if (backend == "mate")
        info = {"org.mate.background", "picture-filename", false};
    else
        return false;
    return true;
}

// The desktop's settings object; the first thing that goes wrong is kept as the reason.
class Settings
{
public:
    explicit Settings(const wxString& backend)
    {
        if (!SchemaFor(backend, m_info))
        {
            // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
            m_error = wxString::Format(_("\"%s\" is not a GSettings desktop"), backend);
            return;
        }
        GSettingsSchemaSource* source = g_settings_schema_source_get_default();
        m_schema = source ? g_settings_schema_source_lookup(source, m_info.schema, TRUE) : nullptr;
        if (!m_schema)
        {
            // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
            m_error = wxString::Format(_("its settings schema \"%s\" is not installed"), m_info.schema);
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
    const SchemaInfo& Info() const { return m_info; }
    bool HasKey(const char* key) const { return g_settings_schema_has_key(m_schema, key); }

    /// Every key is tried, so that what can be set is; the first failure is kept.
    void SetString(const char* key, const char* value)
    {
        if (!HasKey(key))
            // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
            Fail(wxString::Format(_("the settings schema \"%s\" has no key \"%s\""), m_info.schema, key));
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
    SchemaInfo m_info{};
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

// Budgie's window manager shows "primary-color" only when there is no picture: around a centred one it
// leaves black. There the picture goes already centred on the colour, at the primary monitor's size
// (each monitor centres it in turn).
bool SessionIsBudgie()
{
    for (const char* variable : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"})
    {
        const char* value = g_getenv(variable);
        wxStringTokenizer names(wxString::FromUTF8(value ? value : "").Lower(), ":", wxTOKEN_STRTOK);
        while (names.HasMoreTokens())
        {
            const wxString name = names.GetNextToken().Strip(wxString::both);
            if (name == "budgie" || name == "budgie-desktop")
                return true;
        }
    }
    return false;
}

void SetColour(Settings& settings, const RgbColour& colour)
{
    settings.SetString("primary-color", HexColour(colour).utf8_str());
    settings.SetString("color-shading-type", "solid");
}

} // namespace

Result SetGSettingsColour(const wxString& backend, const RgbColour& colour)
{
    Settings settings(backend);
    if (settings.IsOk())
        SetColour(settings, colour);
    return settings.Finish();
}

Result SetGSettingsWallpaper(const wxString& backend, const wxString& bitmapPath, Arrangement arrangement,
                             const RgbColour& colour)
{
    Settings settings(backend);
    if (!settings.IsOk())
        return settings.Finish();

    const wxScopedCharBuffer fileName = bitmapPath.fn_str();
    wxString picture = bitmapPath;
    if (settings.Info().pictureIsUri)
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

    if (backend == "gnome" && arrangement == Arrangement::Centre && SessionIsBudgie())
    {
        const Result centred = CentreOnColour(bitmapPath, colour);
        if (!centred)
            return centred;
    }

    SetColour(settings, colour);
    settings.SetString("picture-options", PictureOptions(arrangement));
    settings.SetString(settings.Info().pictureKey, picture.utf8_str());
    // GNOME 42 and later show this one in dark style; older schemas do not have it.
    if (settings.Info().pictureIsUri && settings.HasKey("picture-uri-dark"))
        settings.SetString("picture-uri-dark", picture.utf8_str());
    return settings.Finish();
}

} // namespace platform
