// The GSettings backends against the installed GNOME schema and the stand-in schemas, with the
// memory backend (set up in main.cpp), reading every value back.
#include <filesystem>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/dir.h>
#include <wx/gdicmn.h>
#include <wx/log.h>

#include "desktop/Desktop.h"
#include "linux/DesktopBackends.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;
using platform::Arrangement;

namespace
{

// Quotes, shell syntax, a fragment sign, a query and non-ASCII letters must all come back byte for
// byte. The "%20" belongs to the name itself: a URI that carried it unescaped would decode to a
// space, and the comparison would fail.
const char* const kHostilePath =
    "/tmp/My \"Pictures\" 'x' $HOME; rm -rf ~ `id` #1 ?q=%20 Ünïcödé ✓/LMRWallpaper.bmp";

// Reads through a settings object of its own, so the answer comes from the backend and not from an
// object the code under test still holds. The schema must be installed, as g_settings_new ends the
// process otherwise.
std::string ReadString(const char* schema, const char* key)
{
    GSettings* settings = g_settings_new(schema);
    gchar* value = g_settings_get_string(settings, key);
    // The text is copied before g_free, because g_settings_get_string hands over a string that the
    // caller owns.
    std::string text = value;
    g_free(value);
    g_object_unref(settings);
    return text;
}

std::string PathOfUri(const std::string& uri)
{
    gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
    // A value that is no file URI yields this marker, so the comparison fails with readable text
    // instead of building a string from a null pointer.
    std::string text = path ? path : "(not a file URI)";
    g_free(path);
    return text;
}

// Through the desktop's own entry in the table, as a change hands it over.
Result SetThrough(const char* backend, const wxString& path, Arrangement arrangement, const RgbColour& colour)
{
    platform::WallpaperRequest request;
    request.m_bitmapPath = path;
    request.m_arrangement = arrangement;
    request.m_colour = colour;
    return platform::FindDesktop(backend)->m_setWallpaper(request);
}

} // namespace

TEST(GSettingsBackend, GnomeGetsPictureDarkPictureOptionsAndColour)
{
    const struct
    {
        Arrangement arrangement;
        const char* options;
    } cases[] = {{Arrangement::Centre, "centered"},
                 {Arrangement::Tile, "wallpaper"},
                 {Arrangement::Stretch, "stretched"}};
    // Every round writes the same keys again, so from the second round on a key left unwritten
    // would still hold the previous arrangement and be noticed.
    for (const auto& c : cases)
    {
        ASSERT_TRUE(
            SetThrough("gnome", wxString::FromUTF8(kHostilePath), c.arrangement, RgbColour(255, 128, 0)));
        const char* schema = "org.gnome.desktop.background";
        EXPECT_EQ(PathOfUri(ReadString(schema, "picture-uri")), kHostilePath);
        EXPECT_EQ(ReadString(schema, "picture-uri-dark"), ReadString(schema, "picture-uri"));
        EXPECT_EQ(ReadString(schema, "picture-options"), c.options);
        // Two hex digits per channel: 255 is ff, 128 is 80 and 0 is 00.
        EXPECT_EQ(ReadString(schema, "primary-color"), "#ff8000");
        EXPECT_EQ(ReadString(schema, "color-shading-type"), "solid");
    }
}

TEST(GSettingsBackend, CinnamonAndMateUseTheirOwnSchemas)
{
    ASSERT_TRUE(
        SetThrough("cinnamon", wxString::FromUTF8(kHostilePath), Arrangement::Tile, RgbColour(1, 2, 3)));
    EXPECT_EQ(PathOfUri(ReadString("org.cinnamon.desktop.background", "picture-uri")), kHostilePath);
    EXPECT_EQ(ReadString("org.cinnamon.desktop.background", "picture-options"), "wallpaper");
    // Channels below 16 keep their leading zero: 1, 2, 3 becomes 010203, not 123.
    EXPECT_EQ(ReadString("org.cinnamon.desktop.background", "primary-color"), "#010203");

    // MATE keeps a plain file name, not a URI.
    ASSERT_TRUE(
        SetThrough("mate", wxString::FromUTF8(kHostilePath), Arrangement::Stretch, RgbColour(1, 2, 3)));
    EXPECT_EQ(ReadString("org.mate.background", "picture-filename"), kHostilePath);
    EXPECT_EQ(ReadString("org.mate.background", "picture-options"), "stretched");
    EXPECT_EQ(ReadString("org.mate.background", "color-shading-type"), "solid");

    // The colour alone, as the desktop colour call sets it.
    platform::WallpaperRequest colour;
    // No picture path is set in this request; the colour call has to work with the colour alone.
    colour.m_colour = RgbColour(0, 0, 0);
    EXPECT_TRUE(platform::FindDesktop("mate")->m_setColour(colour));
    EXPECT_EQ(ReadString("org.mate.background", "primary-color"), "#000000");
}

TEST(GSettingsBackend, EachChangeHandsGnomeANewPathToTheSameBitmap)
{
    TempHome home;
    ScopedEnv backend("LUMORA_DESKTOP_BACKEND", "gnome");
    const std::string dir = home.DataHome() + "/Tandrel/Lumora";
    std::filesystem::create_directories(dir);
    const std::string bitmap = dir + "/LMRWallpaper.bmp";

    std::vector<std::string> shown;
    for (const char* content : {"first", "second", "third"})
    {
        // As the changer does it: a new file renamed over the old one.
        WriteFile(bitmap + ".tmp", content);
        // The rename puts a new inode under the same name. A link made in an earlier round still
        // leads to the old content, so each round needs a fresh link.
        ASSERT_EQ(rename((bitmap + ".tmp").c_str(), bitmap.c_str()), 0);
        ASSERT_TRUE(platform::SetDesktopWallpaper({wxString::FromUTF8(bitmap), "0", "0", "0 0 0"}));
        shown.push_back(PathOfUri(ReadString("org.gnome.desktop.background", "picture-uri")));
        // Reading through the published path shows that it leads to this round's bitmap and not to
        // an earlier one.
        EXPECT_EQ(ReadFile(shown.back()), content);
        // rfind with position 0 matches only at the start, so this is a prefix test: the link lies
        // beside the bitmap and carries an extra part after the dash.
        EXPECT_EQ(shown.back().rfind(dir + "/LMRWallpaper-", 0), 0u) << shown.back();
    }
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[1], shown[2]);
    // Older links are gone; the bitmap itself and the newest link stay.
    EXPECT_FALSE(Exists(shown[0]));
    EXPECT_FALSE(Exists(shown[1]));
    EXPECT_TRUE(Exists(shown[2]));
    EXPECT_EQ(ReadFile(bitmap), "third");
    struct stat a, b;
    ASSERT_EQ(stat(bitmap.c_str(), &a), 0);
    ASSERT_EQ(stat(shown[2].c_str(), &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino) << "a hard link, not a copy";
}
