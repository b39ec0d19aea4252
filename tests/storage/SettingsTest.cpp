#include <gtest/gtest.h>
#include <sys/stat.h>

#include "storage/AppIdentity.h"
#include "storage/Settings.h"
#include "storage/Store.h"
#include "storage/StoredKeys.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;
using namespace stored_key;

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
    EXPECT_TRUE(s.GetShowPreferences());
    EXPECT_TRUE(s.GetChangeOnStartup());
    EXPECT_TRUE(s.GetChangeAtInterval());
    EXPECT_EQ(s.GetInterval(), 5);
    EXPECT_EQ(s.GetWallpaperStyle(), wsCover);
    EXPECT_FALSE(s.GetAutoBackground());
    EXPECT_EQ(s.GetBackground(), "#000000");
    EXPECT_TRUE(s.GetHQResampling());
    EXPECT_TRUE(s.GetTileSmallPictures());
    EXPECT_EQ(s.GetSmallPicturesMass(), 25);
    EXPECT_TRUE(s.GetSmartCover());
    EXPECT_DOUBLE_EQ(s.GetSmartCoverTolerance(), 0.3);
}

std::string SettingsPath()
{
    return storage::PlaceFilePath(storage::Place::Settings).ToStdString();
}

} // namespace

TEST(Settings, DefaultsAndLoadWithoutStore)
{
    TempHome dir;
    Settings s;
    EXPECT_TRUE(s.IsModified());
    ExpectDefaults(s);
    ASSERT_TRUE(s.Load());
    EXPECT_FALSE(s.IsModified());
    ExpectDefaults(s);
    EXPECT_FALSE(Exists(SettingsPath())) << "loading must not create the store";
}

TEST(Settings, LoadTakesOnlyWhatIsStored)
{
    TempHome dir;
    StoreSetting(kInterval, 15L);
    Settings s;
    ASSERT_TRUE(s.Load());
    EXPECT_EQ(s.GetInterval(), 15);
    s.SetInterval(5);
    ExpectDefaults(s);

    StoreSetting(kWallpaperStyle, 7L);
    StoreSetting(kBackground, "#FF8000");
    StoreSetting(kSmartCover, 0L);
    // A hand-edited value beyond int must be ignored, not assert.
    StoreSetting(kSmallPicturesMass, "99999999999");
    StoreSetting(kHQResampling, "junk");
    ASSERT_TRUE(s.Load());
    EXPECT_EQ(s.GetWallpaperStyle(), 7);
    EXPECT_EQ(s.GetBackground(), "#FF8000");
    EXPECT_FALSE(s.GetSmartCover());
    EXPECT_EQ(s.GetSmallPicturesMass(), 25);
    EXPECT_TRUE(s.GetHQResampling());
}

TEST(Settings, SaveWritesAllElevenInOrderOnlyWhenChanged)
{
    TempHome dir;
    const std::string path = SettingsPath();
    Settings s;
    ASSERT_TRUE(s.Save()); // never loaded: still marked changed, so every default is written
    const std::vector<std::string> order = {kChangeOnStartup,   kShowPreferences, kChangeAtInterval,
                                            kInterval,          kWallpaperStyle,  kAutoBackground,
                                            kBackground,        kHQResampling,    kTileSmallPictures,
                                            kSmallPicturesMass, kSmartCover};
    EXPECT_EQ(StoredKeys(ReadFile(path)), order);
    EXPECT_FALSE(s.IsModified());

    // Unchanged record: nothing is written, even a value changed behind its back stays.
    StoreSetting(kInterval, 42L);
    ASSERT_TRUE(s.Save());
    Settings fresh;
    ASSERT_TRUE(fresh.Load());
    EXPECT_EQ(fresh.GetInterval(), 42);

    // A setter with the value already held still marks the record changed.
    s.SetInterval(s.GetInterval());
    EXPECT_TRUE(s.IsModified());
    s.SetBackground("#0A0B0C");
    s.SetAutoBackground(true);
    s.SetSmallPicturesMass(40);
    s.SetWallpaperStyle(wsTile);
    ASSERT_TRUE(s.Save());
    ASSERT_TRUE(fresh.Load());
    EXPECT_EQ(fresh.GetInterval(), 5);
    EXPECT_EQ(fresh.GetBackground(), "#0A0B0C");
    EXPECT_TRUE(fresh.GetAutoBackground());
    EXPECT_EQ(fresh.GetSmallPicturesMass(), 40);
    EXPECT_EQ(fresh.GetWallpaperStyle(), wsTile);
    EXPECT_EQ(StoredKeys(ReadFile(path)), order);
}

// The desktop backend a person wrote into the file is read with the rest; the record never makes one
// up when saving, and keeps the one it read.
TEST(Settings, TheDesktopBackendIsReadAndOnlyWrittenBackAsRead)
{
    TempHome dir;
    Settings s;
    EXPECT_EQ(s.GetDesktopBackend(), "");
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(StoredKeys(ReadFile(SettingsPath())).size(), 11u) << ReadFile(SettingsPath());
    EXPECT_FALSE(StoredSetting(kDesktopBackend).has_value()) << "never written unless read";

    StoreSetting(kDesktopBackend, "Sway");
    ASSERT_TRUE(s.Load());
    EXPECT_EQ(s.GetDesktopBackend(), "Sway");
    s.SetInterval(30);
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(StoredSetting(kDesktopBackend), wxString("Sway"));

    // Removed by the person meanwhile: the next load finds none, and a save does not bring it back.
    RemoveSetting(kDesktopBackend);
    ASSERT_TRUE(s.Load());
    EXPECT_EQ(s.GetDesktopBackend(), "Sway") << "an absent value keeps what the record held";
    s.SetInterval(45);
    ASSERT_TRUE(s.Save());
    EXPECT_FALSE(StoredSetting(kDesktopBackend).has_value());
}

// Every entry of the table is loaded and saved by the record through its kind, with its default.
TEST(SettingsTable, EachEntryRoundTripsThroughTheRecord)
{
    TempHome dir;
    Settings s;
    for (int id = 0; id < setting::Count; ++id)
    {
        const setting::Entry& entry = setting::kTable[id];
        SCOPED_TRACE(entry.key);
        switch (entry.kind)
        {
        case setting::Kind::Bool:
            EXPECT_EQ(s.GetBool(setting::Id(id)), entry.number != 0);
            StoreSetting(entry.key, entry.number ? 0L : 1L);
            break;
        case setting::Kind::Int:
            EXPECT_EQ(s.GetInt(setting::Id(id)), entry.number);
            StoreSetting(entry.key, entry.number + 7);
            break;
        case setting::Kind::Text:
            EXPECT_EQ(s.GetText(setting::Id(id)), wxString(entry.text));
            StoreSetting(entry.key, "stored text");
            break;
        }
    }
    ASSERT_TRUE(s.Load());
    for (int id = 0; id < setting::Count; ++id)
    {
        const setting::Entry& entry = setting::kTable[id];
        SCOPED_TRACE(entry.key);
        switch (entry.kind)
        {
        case setting::Kind::Bool:
            EXPECT_EQ(s.GetBool(setting::Id(id)), entry.number == 0);
            break;
        case setting::Kind::Int:
            EXPECT_EQ(s.GetInt(setting::Id(id)), entry.number + 7);
            break;
        case setting::Kind::Text:
            EXPECT_EQ(s.GetText(setting::Id(id)), "stored text");
            break;
        }
        // Each key is the table's alone.
        for (int other = id + 1; other < setting::Count; ++other)
            EXPECT_STRNE(entry.key, setting::kTable[other].key);
    }
    EXPECT_EQ(setting::Of(setting::Interval).min, 1);
    EXPECT_EQ(setting::Of(setting::Interval).max, 71582) << "the longest interval the agents count";
}

TEST(Settings, AnUnchangedRecordLeavesTheStoreUnopened)
{
    TempHome dir;
    Settings s;
    ASSERT_TRUE(s.Load());
    ASSERT_TRUE(s.Save());
    EXPECT_FALSE(Exists(SettingsPath())) << "saving nothing must not create the store";
}

// A settings file that exists but cannot be read holds the person's choices: it is neither read as
// the defaults nor replaced by them.
TEST(Settings, AnUnreadableStoreFailsAndStaysAsItWas)
{
    TempHome dir;
    const std::string path = SettingsPath();
    MakeFolders(dir.ConfigHome() + "/Tandrel/Lumora");
    WriteFile(path, "Interval=15\n");
    ASSERT_EQ(0, chmod(path.c_str(), 0));
    EXPECT_TRUE(RunAsNobody(
        []
        {
            Settings s;
            s.SetInterval(30);
            const Result loaded = s.Load();
            const Result saved = s.Save();
            return !loaded &&
                   loaded.GetMessage().Contains("Lumora.conf\" cannot be read: Permission denied") &&
                   s.GetInterval() == 30 && s.IsModified() && !saved && s.IsModified();
        }));
    ASSERT_EQ(0, chmod(path.c_str(), 0600));
    EXPECT_EQ(ReadFile(path), "Interval=15\n");
}

TEST(Settings, DataFolderPath)
{
    TempHome dir;
    setenv("XDG_DATA_HOME", "/home/user/.local/share", 1);
    EXPECT_EQ(GetDataDir(), "/home/user/.local/share/Tandrel/Lumora");
    EXPECT_EQ(JoinDataPath("/d", "LMRWallpaper.bmp"), "/d/LMRWallpaper.bmp");
}
