/*
 * Checks the settings record against its store on disk: defaults, loading, saving and the mark
 * that says the record has changed. A fresh record starts out marked, Load and Save clear the
 * mark, and a setter sets it. Save writes the whole record when the mark is set and otherwise
 * leaves the store alone. The tests therefore change the store directly between calls, to tell a
 * real write from a skipped one. Each test makes its TempHome before it touches the store.
 */
#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include "core/AppIdentity.h"
#include "core/Settings.h"
#include "core/platform/SettingsStore.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace
{

// The keys in the order they appear in the settings file.
std::vector<std::string> StoredKeys(const std::string& text)
{
    std::vector<std::string> keys;
    size_t start = 0;
    while (start < text.size())
    {
        // The last line may lack a line feed; its end is then the end of the text, and start moves
        // past the size and ends the loop.
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        // Group headers and blank lines hold no equals sign and are left out. The first sign
        // splits the line, so "a=b=c" gives the key "a".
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
    // The tolerance has a getter and a default, but no key among the eleven that Save writes.
    EXPECT_DOUBLE_EQ(s.GetSmartCoverTolerance(), 0.3);
}

} // namespace

TEST(Settings, DefaultsAndLoadWithoutStore)
{
    TempHome dir;
    Settings s;
    EXPECT_TRUE(s.IsModified());
    ExpectDefaults(s);
    s.Load();
    EXPECT_FALSE(s.IsModified());
    ExpectDefaults(s);
    EXPECT_FALSE(wxFileExists(platform::GetSettingsFilePath())) << "loading must not create the store";
}

TEST(Settings, LoadTakesOnlyWhatIsStored)
{
    TempHome dir;
    {
        // The block destroys this store object before Load opens the store again, so the two are
        // not open side by side.
        std::unique_ptr<wxConfigBase> store = platform::OpenSettingsStore(kAppName, kVendorName);
        store->Write("Interval", 15);
    }
    Settings s;
    s.Load();
    EXPECT_EQ(s.GetInterval(), 15);
    // Interval is put back to its default so that ExpectDefaults can show that the other values
    // were left alone by the load.
    s.SetInterval(5);
    ExpectDefaults(s);

    {
        std::unique_ptr<wxConfigBase> store = platform::OpenSettingsStore(kAppName, kVendorName);
        store->Write("WallpaperStyle", 7);
        store->Write("Background", "#FF8000");
        store->Write("SmartCover", false);
        // A hand-edited value beyond int must be ignored, not assert.
        store->Write("SmallPicturesMass", "99999999999");
        // This text is no boolean, so the default, true, has to survive the load.
        store->Write("HQResampling", "junk");
    }
    s.Load();
    EXPECT_EQ(s.GetWallpaperStyle(), 7);
    EXPECT_EQ(s.GetBackground(), "#FF8000");
    EXPECT_FALSE(s.GetSmartCover());
    EXPECT_EQ(s.GetSmallPicturesMass(), 25);
    EXPECT_TRUE(s.GetHQResampling());
}

TEST(Settings, SaveWritesAllElevenInOrderOnlyWhenChanged)
{
    TempHome dir;
    const std::string path = platform::GetSettingsFilePath().ToStdString();
    Settings s;
    s.Save(); // never loaded: still marked changed, so every default is written
    const std::vector<std::string> order = {"ChangeOnStartup",   "ShowPreferences", "ChangeAtInterval",
                                            "Interval",          "WallpaperStyle",  "AutoBackground",
                                            "Background",        "HQResampling",    "TileSmallPictures",
                                            "SmallPicturesMass", "SmartCover"};
    EXPECT_EQ(StoredKeys(ReadFile(path)), order);
    EXPECT_FALSE(s.IsModified());

    // Unchanged record: nothing is written, even a value changed behind its back stays.
    {
        std::unique_ptr<wxConfigBase> store = platform::OpenSettingsStore(kAppName, kVendorName);
        store->Write("Interval", 42);
    }
    // The record still holds 5 while the store holds 42. Had this call written, the fresh record
    // would read 5.
    s.Save();
    Settings fresh;
    fresh.Load();
    EXPECT_EQ(fresh.GetInterval(), 42);

    // A setter with the value already held still marks the record changed.
    s.SetInterval(s.GetInterval());
    EXPECT_TRUE(s.IsModified());
    s.SetBackground("#0A0B0C");
    s.SetAutoBackground(true);
    s.SetSmallPicturesMass(40);
    s.SetWallpaperStyle(wsTile);
    s.Save();
    fresh.Load();
    // The marked record is written whole, so its 5 replaces the 42 placed in the store earlier.
    EXPECT_EQ(fresh.GetInterval(), 5);
    EXPECT_EQ(fresh.GetBackground(), "#0A0B0C");
    EXPECT_TRUE(fresh.GetAutoBackground());
    EXPECT_EQ(fresh.GetSmallPicturesMass(), 40);
    EXPECT_EQ(fresh.GetWallpaperStyle(), wsTile);
    // Saving over existing keys must neither move nor repeat them.
    EXPECT_EQ(StoredKeys(ReadFile(path)), order);
}

TEST(Settings, AnUnchangedRecordLeavesTheStoreUnopened)
{
    TempHome dir;
    Settings s;
    // Load clears the mark even when there is no store, so the Save that follows has nothing to
    // do.
    s.Load();
    s.Save();
    EXPECT_FALSE(wxFileExists(platform::GetSettingsFilePath())) << "saving nothing must not create the store";
}

TEST(Settings, DataFolderPath)
{
    TempHome dir;
    setenv("XDG_DATA_HOME", "/home/user/.local/share", 1);
    EXPECT_EQ(GetDataDir(), "/home/user/.local/share/Tandrel/Lumora");
    EXPECT_EQ(JoinDataPath("/d", "LMRWallpaper.bmp"), "/d/LMRWallpaper.bmp");
}
