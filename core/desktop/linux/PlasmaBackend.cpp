// KDE Plasma: the shell's scripting interface sets the wallpaper of every desktop containment.
#include <gio/gio.h>
#include <wx/translation.h>

#include "linux/DesktopBackends.h"

namespace platform
{

namespace
{

// The image plugin's FillMode values (Qt's Image.fillMode).
int FillMode(Arrangement arrangement)
{
    switch (arrangement)
    {
    case Arrangement::Tile:
        return 3; // Tile
    case Arrangement::Stretch:
        return 0; // Stretch
    case Arrangement::Centre:
        break;
    }
    return 6; // Pad: centred at the picture's own size
}

void AppendUnit(wxString& out, unsigned unit)
{
    out += wxString::Format("\\u%04X", unit);
}

} // namespace

wxString JavaScriptStringLiteral(const wxString& text)
{
    // Only printable ASCII stays as it is; every other character becomes a \u escape, so the
    // script is plain ASCII and no character of the text can end the literal or the line.
    wxString out = "\"";
    for (const wxUniChar c : text)
    {
        const unsigned value = c.GetValue();
        if (value == '"' || value == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (value >= 0x20 && value < 0x7F)
            out += c;
        else if (value > 0xFFFF)
        {
            const unsigned v = value - 0x10000;
            AppendUnit(out, 0xD800 + (v >> 10));
            AppendUnit(out, 0xDC00 + (v & 0x3FF));
        }
        else
            AppendUnit(out, value);
    }
    out += "\"";
    return out;
}

wxString BuildPlasmaScript(const wxString& bitmapPath, Arrangement arrangement, const RgbColour& colour)
{
    wxString image = bitmapPath;
    gchar* uri = g_filename_to_uri(bitmapPath.fn_str(), nullptr, nullptr);
    if (uri)
    {
        // A URI, so that '#' or '?' in a folder name is not read as a fragment or a query.
        image = wxString::FromUTF8(uri);
        g_free(uri);
    }
    wxString script;
    script << "var all = desktops();\n"
           << "if (all.length == 0)\n"
           << "    throw new Error(\"there is no desktop to set\");\n"
           << "for (var i = 0; i < all.length; i++) {\n"
           << "    var d = all[i];\n"
           << "    d.wallpaperPlugin = \"org.kde.image\";\n"
           << "    d.currentConfigGroup = Array(\"Wallpaper\", \"org.kde.image\", \"General\");\n"
           << "    d.writeConfig(\"Image\", " << JavaScriptStringLiteral(image) << ");\n"
           << "    d.writeConfig(\"FillMode\", " << FillMode(arrangement) << ");\n"
           << "    d.writeConfig(\"Color\", " << JavaScriptStringLiteral(HexColour(colour)) << ");\n"
           << "}\n";
    return script;
}

Result SetPlasmaWallpaper(const wxString& bitmapPath, Arrangement arrangement, const RgbColour& colour)
{
    const SessionBus session = SessionBus::Connect();
    GDBusConnection* bus = session.Get();
    if (!bus)
        return session.GetResult();
    const wxString script = BuildPlasmaScript(bitmapPath, arrangement, colour);
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell", "evaluateScript",
        g_variant_new("(s)", static_cast<const char*>(script.utf8_str())), G_VARIANT_TYPE("(s)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 10000, nullptr, &error);
    if (!reply)
    {
        // The bus's own error names say it plainly enough once the D-Bus prefix is gone.
        g_dbus_error_strip_remote_error(error);
        const Result failed = Result::Fail(wxString::FromUTF8(error->message));
        g_error_free(error);
        return failed;
    }
    // The shell returns what the script printed, and that is only ever an error: this script prints
    // nothing of its own.
    const gchar* printed = nullptr;
    g_variant_get(reply, "(&s)", &printed);
    const wxString output = wxString::FromUTF8(printed).Strip(wxString::both);
    g_variant_unref(reply);
    if (!output.empty())
        // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
        return Result::Fail(wxString::Format(_("its shell reported: %s"), output));
    return Result::Ok();
}

DesktopDescriptor PlasmaDesktop()
{
    DesktopDescriptor d;
    d.m_backend = "kde";
    d.m_sessionNames = {"kde", "plasma", "plasmawayland"};
    d.m_desktopWindowPrograms = {"plasmashell"};
    d.m_displayName = "KDE Plasma";
    d.m_logOnService = "org.kde.plasmashell";
    d.m_cachesByPath = true;
    // The colour goes with the wallpaper, in the same script.
    d.m_setWallpaper = [](const WallpaperRequest& request)
    { return SetPlasmaWallpaper(request.m_bitmapPath, request.m_arrangement, request.m_colour); };
    return d;
}

} // namespace platform
