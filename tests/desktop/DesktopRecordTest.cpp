#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <wx/log.h>

#include "desktop/Desktop.h"
#include "linux/DesktopBackends.h"
#include "linux/DesktopWindow.h"
#include "storage/Store.h"
#include "storage/StoredKeys.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;
using platform::DesktopKey;

TEST(DesktopRecord, KeepsTheFourValuesWithTheirExactTexts)
{
    TempHome home;
    EXPECT_FALSE(platform::DesktopKeyExists(DesktopKey::Desktop));
    wxString text;
    EXPECT_FALSE(platform::GetDesktopValue(DesktopKey::Desktop, stored_key::kWallpaper, text));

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
    EXPECT_NE(file.find("[Colors]\nBackground=255 128 0"), std::string::npos) << file;
    EXPECT_NE(file.find("WallpaperStyle=2"), std::string::npos) << file;
}

TEST(DesktopRecord, AnUnwritableRecordReportsFailure)
{
    TempHome home;
    WriteFile(home.ConfigHome() + "/Tandrel", "in the way");
    wxLogNull quiet;
    EXPECT_FALSE(platform::SetDesktopValue(DesktopKey::Desktop, stored_key::kWallpaper, "/x.bmp"));
}

// The four values go into the record together, in one write of its file; a record that cannot be
// written is found out before anything is shown, and is left as it was.
TEST(DesktopRecord, TheFourValuesAreRecordedTogetherOrNotAtAll)
{
    TempHome home;
    EXPECT_TRUE(platform::CheckDesktopRecord());
    const platform::DesktopValues values{"/data/LMRWallpaper.bmp", "0", "1", "0 255 0"};
    ASSERT_TRUE(platform::RecordDesktopValues(values));
    const platform::DesktopValues read = platform::ReadDesktopValues();
    EXPECT_EQ(read.m_wallpaper, values.m_wallpaper);
    EXPECT_EQ(read.m_wallpaperStyle, "0");
    EXPECT_EQ(read.m_tileWallpaper, "1");
    EXPECT_EQ(read.m_background, "0 255 0");
    const std::string file = std::string(storage::PlaceFilePath(storage::Place::DesktopValues).utf8_str());
    EXPECT_EQ(ReadFile(file), "[Colors]\nBackground=0 255 0\n[Desktop]\nWallpaperStyle=0\nTileWallpaper=1\n"
                              "Wallpaper=/data/LMRWallpaper.bmp\n");

    // A folder where its lock file belongs: the lock cannot be taken (at once, unlike a held one).
    const std::string lock = file + ".lock";
    std::filesystem::remove(lock);
    ASSERT_TRUE(std::filesystem::create_directory(lock));
    const Result locked = platform::CheckDesktopRecord();
    EXPECT_FALSE(locked);
    EXPECT_TRUE(locked.GetMessage().Contains("desktop.conf.lock")) << locked.GetMessage();
    EXPECT_FALSE(platform::RecordDesktopValues({"/other.bmp", "2", "0", "1 2 3"}));
    std::filesystem::remove(lock);
    EXPECT_EQ(platform::ReadDesktopValues().m_wallpaper, values.m_wallpaper);

    // A folder where the record belongs.
    std::filesystem::rename(file, file + ".saved");
    ASSERT_TRUE(std::filesystem::create_directory(file));
    const Result folder = platform::CheckDesktopRecord();
    EXPECT_FALSE(folder);
    EXPECT_TRUE(folder.GetMessage().Contains("a folder has its name")) << folder.GetMessage();
    EXPECT_TRUE(std::filesystem::is_empty(file));
}

TEST(DesktopWindow, CoversAMonitorWhenItHidesMostOfIt)
{
    const std::vector<wxRect> monitors{wxRect(0, 0, 1920, 1080), wxRect(1920, 0, 1280, 1024)};
    const struct
    {
        wxRect window;
        bool covers;
    } cases[] = {
        {wxRect(0, 0, 1920, 1080), true},     {wxRect(0, 0, 1920, 1079), true}, // a row short
        {wxRect(0, 32, 1920, 1048), true},                                      // below a panel
        {wxRect(-10, -10, 3300, 1100), true},                                   // beyond both
        {wxRect(1920, 0, 1280, 768), true},   // three quarters of the second
        {wxRect(1920, 0, 1280, 767), false},  // a row less than that
        {wxRect(0, 0, 960, 1080), false},     // half
        {wxRect(1000, 0, 1840, 1080), false}, // parts of both, most of neither
        {wxRect(10, 10, 300, 200), false},    {wxRect(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::CoversAnyArea(c.window, monitors), c.covers)
            << c.window.x << "," << c.window.y << " " << c.window.width << "x" << c.window.height;
    EXPECT_FALSE(platform::CoversAnyArea(wxRect(0, 0, 1920, 1080), {}));
}

TEST(DesktopRecord, ArrangementFollowsTheWindowsValues)
{
    using platform::Arrangement;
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
        RgbColour colour;
        EXPECT_EQ(platform::ParseColourText(c.text, colour), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(colour, RgbColour(c.r, c.g, c.b)) << c.text;
        }
    }
    EXPECT_EQ(platform::HexColour(RgbColour(255, 128, 0)), "#ff8000");
}

TEST(DesktopBackendChoice, DetectsTheSessionsDesktop)
{
    const struct
    {
        const char* current;
        const char* session;
        bool wayland, sway, x11, layerShell;
        const char* backend;
    } cases[] = {
        {"GNOME", "", true, false, true, false, "gnome"},
        {"ubuntu:GNOME", "ubuntu", false, false, true, false, "gnome"},
        {"Budgie:GNOME", "", false, false, true, false, "gnome"},
        {"GNOME-Flashback:GNOME", "", false, false, true, false, "gnome"},
        {"Unity", "", false, false, true, false, "gnome"},
        {"X-Cinnamon", "cinnamon", false, false, true, false, "cinnamon"},
        {"MATE", "", false, false, true, false, "mate"},
        {"KDE", "plasmawayland", true, false, true, true, "kde"},
        {"XFCE", "xfce", false, false, true, false, "xfce"},
        {"LXQt", "lxqt", false, false, true, false, "lxqt"},
        {"", "Lubuntu", false, false, true, false, "lxqt"},
        {"LXDE", "LXDE", false, false, true, false, "lxde"},
        {"sway", "", true, true, false, true, "sway"},
        {"", "plasma", false, false, true, false, "kde"},
        {"", "", true, true, false, false, "sway"},
        {"", "", false, false, true, false, "x11"},
        {"i3", "i3", false, false, true, false, "x11"},
        // A compositor nobody listed is known by the protocol it offers, not by its name.
        {"Hyprland", "", true, false, true, true, "layer-shell"},
        {"", "", true, false, false, true, "layer-shell"},
        // An unknown Wayland desktop without it: the X11 root window there is not what the user sees.
        {"Hyprland", "", true, false, true, false, "none"},
        {"", "", false, false, false, false, "none"},
    };
    for (const auto& c : cases)
    {
        platform::SessionFacts facts;
        facts.m_currentDesktop = c.current;
        facts.m_desktopSession = c.session;
        facts.m_wayland = c.wayland;
        facts.m_swaySock = c.sway;
        facts.m_x11 = c.x11;
        facts.m_layerShell = c.layerShell;
        EXPECT_EQ(platform::DetectDesktopBackend(facts), c.backend) << c.current << "/" << c.session;
    }
}

TEST(DesktopBackendChoice, EveryDesktopIsWholeAndNamedOnce)
{
    std::set<std::string> backends, names;
    for (const platform::DesktopDescriptor& desktop : platform::DesktopTable())
    {
        EXPECT_TRUE(backends.insert(desktop.m_backend).second) << desktop.m_backend;
        for (const char* name : desktop.m_sessionNames)
            EXPECT_TRUE(names.insert(name).second) << name << " is claimed twice";
        EXPECT_TRUE(desktop.m_setWallpaper) << desktop.m_backend;
        EXPECT_EQ(platform::FindDesktop(desktop.m_backend), &desktop);
        EXPECT_NE(platform::SupportedDesktopsHint().Find(desktop.m_backend), wxNOT_FOUND)
            << desktop.m_backend;
    }
    EXPECT_EQ(platform::FindDesktop("none"), nullptr);
    // Lumora draws each monitor itself exactly where no desktop service does it.
    for (const char* drawn : {"x11", "sway", "layer-shell"})
        EXPECT_FALSE(platform::FindDesktop(drawn)->m_fitsEachMonitorItself) << drawn;
    for (const char* fitted : {"gnome", "kde", "xfce", "mate", "cinnamon", "lxqt", "lxde"})
        EXPECT_TRUE(platform::FindDesktop(fitted)->m_fitsEachMonitorItself) << fitted;
}

TEST(DesktopBackendChoice, EnvironmentBeatsSettingBeatsDetection)
{
    TempHome home;
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "XFCE");
    unsetenv("LUMORA_DESKTOP_BACKEND");
    EXPECT_EQ(platform::ChooseDesktopBackend(), "xfce");
    StoreSetting(stored_key::kDesktopBackend, "Sway");
    EXPECT_EQ(platform::ChooseDesktopBackend(), "sway");
    {
        ScopedEnv forced("LUMORA_DESKTOP_BACKEND", "none");
        EXPECT_EQ(platform::ChooseDesktopBackend(), "none");
    }
    {
        ScopedEnv forced("LUMORA_DESKTOP_BACKEND", "windows");
        wxLogNull quiet;
        EXPECT_EQ(platform::ChooseDesktopBackend(), "xfce");
    }
}
