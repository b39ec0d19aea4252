#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include "TempDir.h"
#include "core/AppIdentity.h"
#include "core/Settings.h"
#include "core/platform/SettingsStore.h"

namespace
{

// The keys in the order they appear in the settings file.
std::vector<std::string> StoredKeys(const std::string& text)
{
    std::vector<std::string> keys;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            keys.push_back(line.substr(0, eq));
        start = end + 1;
    }
    return keys;
}

void ExpectDefaults(const Settings& s)
{
    EXPECT_TRUE(s.m_showPreferences);
    EXPECT_TRUE(s.m_changeOnStartup);
    EXPECT_TRUE(s.m_changeAtInterval);
    EXPECT_EQ(s.m_interval, 5);
    EXPECT_EQ(s.m_wallpaperStyle, wsCover);
    EXPECT_FALSE(s.m_autoBackground);
    EXPECT_EQ(s.m_background, "#000000");
    EXPECT_TRUE(s.m_hqResampling);
    EXPECT_TRUE(s.m_tileSmallPictures);
    EXPECT_EQ(s.m_smallPicturesMass, 25);
    EXPECT_TRUE(s.m_smartCover);
    EXPECT_DOUBLE_EQ(s.m_smartCoverTolerance, 0.3);
}

} // namespace

TEST(Settings, DefaultsAndLoadWithoutStore)
{
    TempDir dir;
    Settings s;
    EXPECT_TRUE(s.m_modified);
    EXPECT_EQ(s.m_appName, kAppName);
    EXPECT_EQ(s.m_vendorName, kVendorName);
    ExpectDefaults(s);
    s.Load();
    EXPECT_FALSE(s.m_modified);
    ExpectDefaults(s);
    EXPECT_FALSE(wxFileExists(platform::GetSettingsFilePath())) << "loading must not create the store";
}

TEST(Settings, LoadTakesOnlyWhatIsStored)
{
    TempDir dir;
    {
        std::unique_ptr<wxConfigBase> store = platform::OpenSettingsStore(kAppName, kVendorName);
        store->Write("Interval", 15);
    }
    Settings s;
    s.Load();
    EXPECT_EQ(s.m_interval, 15);
    s.m_interval = 5;
    ExpectDefaults(s);

    {
        std::unique_ptr<wxConfigBase> store = platform::OpenSettingsStore(kAppName, kVendorName);
        store->Write("WallpaperStyle", 7);
        store->Write("Background", "#FF8000");
        store->Write("SmartCover", false);
        // A hand-edited value beyond int must be ignored, not assert.
        store->Write("SmallPicturesMass", "99999999999");
        store->Write("HQResampling", "junk");
    }
    s.Load();
    EXPECT_EQ(s.m_wallpaperStyle, 7);
    EXPECT_EQ(s.m_background, "#FF8000");
    EXPECT_FALSE(s.m_smartCover);
    EXPECT_EQ(s.m_smallPicturesMass, 25);
    EXPECT_TRUE(s.m_hqResampling);
}

TEST(Settings, SaveWritesAllElevenInOrderOnlyWhenChanged)
{
    TempDir dir;
    const std::string path = platform::GetSettingsFilePath().ToStdString();
    Settings s;
    s.Save(); // never loaded: still marked changed, so every default is written
    const std::vector<std::string> order = {"ChangeOnStartup",   "ShowPreferences", "ChangeAtInterval",
                                            "Interval",          "WallpaperStyle",  "AutoBackground",
                                            "Background",        "HQResampling",    "TileSmallPictures",
                                            "SmallPicturesMass", "SmartCover"};
    EXPECT_EQ(StoredKeys(TempDir::Read(path)), order);
    EXPECT_FALSE(s.m_modified);

    // Unchanged record: nothing is written, even a value changed behind its back stays.
    {
        std::unique_ptr<wxConfigBase> store = platform::OpenSettingsStore(kAppName, kVendorName);
        store->Write("Interval", 42);
    }
    s.Save();
    Settings fresh;
    fresh.Load();
    EXPECT_EQ(fresh.m_interval, 42);

    // A setter with the value already held still marks the record changed.
    s.SetInterval(s.m_interval);
    EXPECT_TRUE(s.m_modified);
    s.SetBackground("#0A0B0C");
    s.SetAutoBackground(true);
    s.SetSmallPicturesMass(40);
    s.SetWallpaperStyle(wsTile);
    s.Save();
    fresh.Load();
    EXPECT_EQ(fresh.m_interval, 5);
    EXPECT_EQ(fresh.m_background, "#0A0B0C");
    EXPECT_TRUE(fresh.m_autoBackground);
    EXPECT_EQ(fresh.m_smallPicturesMass, 40);
    EXPECT_EQ(fresh.m_wallpaperStyle, wsTile);
    EXPECT_EQ(StoredKeys(TempDir::Read(path)), order);
}

TEST(Settings, DataFolderPath)
{
    TempDir dir;
    setenv("XDG_DATA_HOME", "/home/user/.local/share", 1);
    EXPECT_EQ(GetDataDir(), "/home/user/.local/share/Tandrel/Lumora");
    EXPECT_EQ(JoinDataPath("/d", "LMRWallpaper.bmp"), "/d/LMRWallpaper.bmp");
}
