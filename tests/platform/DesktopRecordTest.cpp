/*
 * Tests of the desktop layer in three parts: the stored record of desktop values, the conversion
 * of those values to an arrangement or a colour, and the choice of a backend name. Tests that
 * touch the record or the settings create a TempHome first, so that reads and writes land in a
 * temporary configuration folder. The conversions and the detection run from tables of plain
 * inputs and need neither a home nor a display. The last test joins environment, stored setting
 * and detection to fix their order.
 */
#include <gtest/gtest.h>
#include <wx/log.h>

#include "core/platform/Desktop.h"
#include "core/platform/linux/DesktopBackends.h"
#include "core/storage/StoredKeys.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;
using platform::DesktopKey;

TEST(DesktopRecord, KeepsTheFourValuesWithTheirExactTexts)
{
    TempHome home;
    EXPECT_FALSE(platform::DesktopKeyExists(DesktopKey::Desktop));
    wxString text;
    EXPECT_FALSE(platform::GetDesktopValue(DesktopKey::Desktop, stored_key::kWallpaper, text));

    // The path gathers characters that quoting or escaping could alter: a dollar reference, double
    // quotes, a semicolon, backticks, a backslash and a letter outside ASCII. It has to come back
    // unchanged below.
    const wxString path = wxString::FromUTF8("/home/u $HOME/\"Bilder\" ;`x`\\ü/LMRWallpaper.bmp");
    EXPECT_TRUE(platform::SetDesktopValue(DesktopKey::Colors, stored_key::kBackground, "255 128 0"));
    EXPECT_TRUE(platform::SetDesktopValue(DesktopKey::Desktop, stored_key::kWallpaperStyle, "2"));
    EXPECT_TRUE(platform::SetDesktopValue(DesktopKey::Desktop, stored_key::kTileWallpaper, "0"));
    EXPECT_TRUE(platform::SetDesktopValue(DesktopKey::Desktop, stored_key::kWallpaper, path));

    EXPECT_TRUE(platform::DesktopKeyExists(DesktopKey::Desktop));
    EXPECT_TRUE(platform::DesktopKeyExists(DesktopKey::Colors));
    const std::pair<DesktopKey, const char*> expected[] = {
        {DesktopKey::Colors, "255 128 0"}, {DesktopKey::Desktop, "2"}, {DesktopKey::Desktop, "0"}};
    const char* names[] = {stored_key::kBackground, stored_key::kWallpaperStyle, stored_key::kTileWallpaper};
    for (size_t i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(platform::GetDesktopValue(expected[i].first, names[i], text));
        EXPECT_EQ(text, expected[i].second);
    }
    ASSERT_TRUE(platform::GetDesktopValue(DesktopKey::Desktop, stored_key::kWallpaper, text));
    EXPECT_EQ(text, path);
    // Each value in its own group; a value of the other group is not found.
    EXPECT_FALSE(platform::GetDesktopValue(DesktopKey::Colors, stored_key::kWallpaper, text));

    const std::string file = ReadFile(home.ConfigHome() + "/Tandrel/Lumora/desktop.conf");
    EXPECT_NE(file.find("[Desktop]"), std::string::npos) << file;
    // Read from the file itself, because a changed format could still read back correctly through
    // the functions above. The pattern spans two lines, so Background must stand directly below
    // its group header.
    EXPECT_NE(file.find("[Colors]\nBackground=255 128 0"), std::string::npos) << file;
    EXPECT_NE(file.find("WallpaperStyle=2"), std::string::npos) << file;
}

TEST(DesktopRecord, AnUnwritableRecordReportsFailure)
{
    TempHome home;
    // An ordinary file takes the name of the parent folder, so the folder for the record cannot be
    // made and the write has to return false.
    WriteFile(home.ConfigHome() + "/Tandrel", "in the way");
    wxLogNull quiet;
    EXPECT_FALSE(platform::SetDesktopValue(DesktopKey::Desktop, stored_key::kWallpaper, "/x.bmp"));
}

TEST(DesktopRecord, ArrangementFollowsTheWindowsValues)
{
    using platform::Arrangement;
    // Tile "1" wins over the style: "2" with "1" gives Tile, not Stretch. Without it, "2" gives
    // Stretch, while "0", the unlisted "6", empty texts and texts that are no numbers end at
    // Centre.
    const struct
    {
        const char* style;
        const char* tile;
        Arrangement arrangement;
    } cases[] = {
        {"0", "0", Arrangement::Centre}, {"0", "1", Arrangement::Tile}, {"2", "0", Arrangement::Stretch},
        {"2", "1", Arrangement::Tile},   {"", "", Arrangement::Centre}, {"6", "0", Arrangement::Centre},
        {"x", "y", Arrangement::Centre},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ArrangementFromValues(c.style, c.tile), c.arrangement)
            << c.style << "/" << c.tile;
}

TEST(DesktopRecord, ColourTexts)
{
    // A valid text is three decimal numbers from 0 to 255, with spare spaces allowed around them.
    // 256, -1, two or four numbers, the hash notation and an empty text are refused.
    const struct
    {
        const char* text;
        bool ok;
        int r, g, b;
    } cases[] = {
        {"255 128 0", true, 255, 128, 0}, {"0 0 0", true, 0, 0, 0},    {" 1  2 3 ", true, 1, 2, 3},
        {"256 0 0", false, 0, 0, 0},      {"-1 0 0", false, 0, 0, 0},  {"1 2", false, 0, 0, 0},
        {"1 2 3 4", false, 0, 0, 0},      {"#FF8000", false, 0, 0, 0}, {"", false, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        wxColour colour;
        EXPECT_EQ(platform::ParseColourText(c.text, colour), c.ok) << c.text;
        // For a refused text only the return value is checked; what the colour then holds is left
        // open.
        if (c.ok)
        {
            EXPECT_EQ(colour, wxColour(c.r, c.g, c.b)) << c.text;
        }
    }
    // Each channel becomes two lower-case hex digits, padded with a zero: 255, 128, 0 gives ff,
    // 80, 00.
    EXPECT_EQ(platform::HexColour(wxColour(255, 128, 0)), "#ff8000");
}

TEST(DesktopBackendChoice, DetectsTheSessionsDesktop)
{
    // The current desktop may be a list separated by colons, where a later entry can decide, as in
    // "Budgie:GNOME". With an empty one the session name is used ("plasma" gives kde), then the
    // sway flag, and x11 is the fallback only when the session is not Wayland.
    const struct
    {
        const char* current;
        const char* session;
        bool wayland, sway, x11;
        const char* backend;
    } cases[] = {
        {"GNOME", "", true, false, true, "gnome"},
        {"ubuntu:GNOME", "ubuntu", false, false, true, "gnome"},
        {"Budgie:GNOME", "", false, false, true, "gnome"},
        {"Unity", "", false, false, true, "gnome"},
        {"X-Cinnamon", "cinnamon", false, false, true, "cinnamon"},
        {"MATE", "", false, false, true, "mate"},
        {"KDE", "plasmawayland", true, false, true, "kde"},
        {"XFCE", "xfce", false, false, true, "xfce"},
        {"sway", "", true, true, false, "sway"},
        {"", "plasma", false, false, true, "kde"},
        {"", "", true, true, false, "sway"},
        {"", "", false, false, true, "x11"},
        {"i3", "i3", false, false, true, "x11"},
        // An unknown Wayland desktop: the X11 root window there is not what the user sees.
        {"Hyprland", "", true, false, true, "none"},
        {"", "", false, false, false, "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::DetectDesktopBackend(c.current, c.session, c.wayland, c.sway, c.x11), c.backend)
            << c.current << "/" << c.session;
}

TEST(DesktopBackendChoice, EnvironmentBeatsSettingBeatsDetection)
{
    TempHome home;
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "XFCE");
    // A value inherited from the shell that runs the tests would otherwise decide the first two
    // checks.
    unsetenv("LUMORA_DESKTOP_BACKEND");
    EXPECT_EQ(platform::ChooseDesktopBackend(), "xfce");
    // Stored with a capital and expected in lower case, so the choice also evens out the case of
    // the name.
    StoreSetting(stored_key::kDesktopBackend, "Sway");
    EXPECT_EQ(platform::ChooseDesktopBackend(), "sway");
    {
        ScopedEnv forced("LUMORA_DESKTOP_BACKEND", "none");
        EXPECT_EQ(platform::ChooseDesktopBackend(), "none");
    }
    {
        ScopedEnv forced("LUMORA_DESKTOP_BACKEND", "windows");
        wxLogNull quiet;
        // An unknown name in the environment does not fall through to the stored setting, which is
        // still "Sway" here: the result is the detected desktop, xfce.
        EXPECT_EQ(platform::ChooseDesktopBackend(), "xfce");
    }
}
