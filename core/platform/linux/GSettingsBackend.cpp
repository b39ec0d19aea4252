// GNOME, Cinnamon and MATE keep the wallpaper in GSettings; the desktop follows changes at once.
#include <gio/gio.h>
#include <glib.h>
#include <wx/log.h>

#include "core/platform/linux/DesktopBackends.h"

namespace platform
{

namespace
{

// Where one desktop keeps its picture setting. The pointers refer to string literals, so nothing
// here is freed.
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

// Owns the schema reference and the settings object for one desktop. Construction can fail without
// throwing, so IsOk must be true before HasKey or SetString is called: both pass the schema
// pointer straight to GLib.
class Settings
{
public:
    explicit Settings(const wxString& backend)
    {
        // An unknown backend name leaves both pointers null and logs nothing; IsOk then reports
        // false.
        if (!SchemaFor(backend, m_info))
            return;
        GSettingsSchemaSource* source = g_settings_schema_source_get_default();
        // The lookup comes first because creating a settings object for a schema that is not
        // installed aborts the whole process. TRUE also searches the parent schema sources.
        m_schema = source ? g_settings_schema_source_lookup(source, m_info.schema, TRUE) : nullptr;
        if (!m_schema)
        {
            wxLogError("The desktop settings schema \"%s\" is not installed.", m_info.schema);
            return;
        }
        m_settings = g_settings_new_full(m_schema, nullptr, nullptr);
    }
    ~Settings()
    {
        if (m_settings)
        {
            // The changer ends right after this; unwritten changes would be lost with it.
            g_settings_sync();
            g_object_unref(m_settings);
        }
        if (m_schema)
            g_settings_schema_unref(m_schema);
    }
    // A copy would release the same GLib references twice.
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    bool IsOk() const { return m_settings != nullptr; }
    const SchemaInfo& Info() const { return m_info; }
    bool HasKey(const char* key) const { return g_settings_schema_has_key(m_schema, key); }

    bool SetString(const char* key, const char* value)
    {
        // GLib treats writing a key the schema lacks as a programming error and aborts, so this
        // turns it into an ordinary failure.
        if (!HasKey(key))
        {
            wxLogError("The desktop setting \"%s\" has no key \"%s\".", m_info.schema, key);
            return false;
        }
        // This is false when the key is not writable, for example when an administrator has locked
        // it.
        if (!g_settings_set_string(m_settings, key, value))
        {
            wxLogError("The desktop setting \"%s\" refused \"%s\".", key, wxString::FromUTF8(value));
            return false;
        }
        return true;
    }

private:
    SchemaInfo m_info{};
    GSettingsSchema* m_schema = nullptr;
    GSettings* m_settings = nullptr;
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
        // Leaves the switch for the final return, so a value outside the enum is centred too.
        break;
    }
    return "centered";
}

bool SetColour(Settings& settings, const wxColour& colour)
{
    bool ok = settings.SetString("primary-color", HexColour(colour).utf8_str());
    // The call stands before "&& ok", so the second key is still written when the first fails, and
    // the failure is kept.
    ok = settings.SetString("color-shading-type", "solid") && ok;
    return ok;
}

} // namespace

bool SetGSettingsColour(const wxString& backend, const wxColour& colour)
{
    Settings settings(backend);
    return settings.IsOk() && SetColour(settings, colour);
}

bool SetGSettingsWallpaper(const wxString& backend, const wxString& bitmapPath, Arrangement arrangement,
                           const wxColour& colour)
{
    Settings settings(backend);
    if (!settings.IsOk())
        return false;

    const wxScopedCharBuffer fileName = bitmapPath.utf8_str();
    wxString picture = bitmapPath;
    if (settings.Info().pictureIsUri)
    {
        GError* error = nullptr;
        gchar* uri = g_filename_to_uri(fileName.data(), nullptr, &error);
        if (!uri)
        {
            wxLogError("Cannot name \"%s\" as a file URI: %s", bitmapPath,
                       wxString::FromUTF8(error ? error->message : ""));
            g_clear_error(&error);
            return false;
        }
        picture = wxString::FromUTF8(uri);
        g_free(uri);
    }

    // Each write is tried whatever the earlier ones returned. If the colour is refused, the
    // picture still changes and the result is false.
    bool ok = SetColour(settings, colour);
    ok = settings.SetString("picture-options", PictureOptions(arrangement)) && ok;
    ok = settings.SetString(settings.Info().pictureKey, picture.utf8_str()) && ok;
    // GNOME 42 and later show this one in dark style; older schemas do not have it.
    if (settings.Info().pictureIsUri && settings.HasKey("picture-uri-dark"))
        ok = settings.SetString("picture-uri-dark", picture.utf8_str()) && ok;
    return ok;
}

} // namespace platform
