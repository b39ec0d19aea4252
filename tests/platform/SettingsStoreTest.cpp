/*
 * Tests what the settings store reads from and leaves in its file, with a TempHome for each test.
 * A store is opened, changed through Write, SetPath or DeleteEntry, and its changes are expected
 * in the file once the object is destroyed. For that reason most stores live in an inner block and
 * the file is looked at after it. Where saving must fail, Flush is called directly, because its
 * result shows the failure. The later tests cover stores that are open at the same time and
 * temporary files left beside the settings.
 */
#include <gtest/gtest.h>
#include <wx/log.h>

#include "core/platform/SettingsStore.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

TEST(SettingsStore, WritesKeysAtTheRootOfAFreshFile)
{
    TempHome home;
    const std::string path = home.ConfigHome() + "/Tandrel/Lumora/Lumora.conf";
    EXPECT_EQ(platform::GetSettingsFilePath().utf8_string(), path);
    {
        // Nothing here calls Flush: the end of the block destroys the store, and the file is read
        // only after that.
        auto store = platform::OpenSettingsStore("Lumora", "Tandrel");
        store->Write("ChangeAtInterval", true);
        store->Write("Interval", 15L);
        store->Write("Background", "#FF8000");
        store->Write("Folder", "$HOME/Pictures \"x\"");
    }
    const std::string text = ReadFile(path);
    // A true value is stored as 1. The newline in the pattern ends the value, so that Interval=15
    // could not be matched by 150.
    EXPECT_NE(text.find("ChangeAtInterval=1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Interval=15\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Background=#FF8000\n"), std::string::npos) << text;
    // A group header would start with a bracket. None of the values written above contains one, so
    // a single search is enough to show that all entries are at the root.
    EXPECT_EQ(text.find('['), std::string::npos) << "no groups expected:\n" << text;

    auto store = platform::OpenSettingsStore("Lumora", "Tandrel");
    // Both variables start with values other than the stored ones, so a Read that left them
    // untouched would be noticed.
    bool flag = false;
    long number = 0;
    EXPECT_TRUE(store->Read("ChangeAtInterval", &flag) && flag);
    EXPECT_TRUE(store->Read("Interval", &number));
    EXPECT_EQ(number, 15);
    // Stored text comes back as written, environment references included.
    EXPECT_EQ(store->Read("Folder", wxString()), "$HOME/Pictures \"x\"");
}

TEST(SettingsStore, ReadingLeavesNoFolderBehind)
{
    TempHome home;
    {
        auto store = platform::OpenSettingsStore("Lumora", "Tandrel");
        EXPECT_EQ(store->Read("Interval", 5L), 5);
    }
    // Looks at the upper of the two folders, so neither may have been created, not even when the
    // store was closed.
    EXPECT_FALSE(Exists(home.ConfigHome() + "/Tandrel"));
}

TEST(SettingsStore, MalformedLinesAreKeptAndGoodValuesStillRead)
{
    TempHome home;
    const std::string dir = home.ConfigHome() + "/Tandrel/Lumora";
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
    // The second line has no equals sign and the third opens a group without closing it. Interval
    // stands before both and must still be read as 7.
    WriteFile(dir + "/Lumora.conf", "Interval=7\nthis line is no entry\n[broken\nStyle=2\n");
    {
        wxLogNull quiet;
        auto store = platform::OpenSettingsStore("Lumora", "Tandrel");
        EXPECT_EQ(store->Read("Interval", 0L), 7);
        // A changed value makes the store save, which shows that Interval survives the rewriting
        // of a damaged file as well as the reading.
        store->Write("Added", 1L);
    }
    const std::string text = ReadFile(dir + "/Lumora.conf");
    EXPECT_NE(text.find("Interval=7"), std::string::npos) << text;
    EXPECT_NE(text.find("Added=1"), std::string::npos) << text;
}

TEST(SettingsStore, AFolderThatCannotBeCreatedFailsWithoutCrashing)
{
    TempHome home;
    // A file where the folder should be: not even root can create the folder.
    WriteFile(home.ConfigHome() + "/Tandrel", "in the way");
    wxLogNull quiet;
    // Opening still has to give a usable object in this state; only the later Flush reports that
    // nothing could be saved.
    auto store = platform::OpenSettingsStore("Lumora", "Tandrel");
    store->Write("Interval", 5L);
    EXPECT_FALSE(store->Flush());
}

// Two programs with the store open at once (the window saving its preferences while a changer writes
// the queue position): each writes back only what it changed, into the file as it is by then.
TEST(SettingsStore, WritersOpenAtTheSameTimeKeepEachOthersValues)
{
    TempHome home;
    const std::string path = home.ConfigHome() + "/Tandrel/Lumora/Lumora.conf";
    {
        auto store = platform::OpenSettingsStore("Lumora", "Tandrel");
        store->Write("Interval", 5L);
        store->Write("WallpaperIndex", 0L);
        store->Write("Stale", 1L);
    }
    {
        // This store stays open across the two blocks below. It has seen WallpaperIndex as 0, and
        // when it closes last it must not put that old value back over the 3 stored meanwhile.
        auto window = platform::OpenSettingsStore("Lumora", "Tandrel");
        EXPECT_EQ(window->Read("WallpaperIndex", -1L), 0);
        {
            auto changer = platform::OpenSettingsStore("Lumora", "Tandrel");
            changer->Write("WallpaperIndex", 3L);
            changer->Write("Interval", 99L); // overwritten below: the later writer of a value wins
            // Values in groups, as the desktop record keeps them.
            changer->SetPath("/Desktop");
            changer->Write("Wallpaper", "/data/LMRWallpaper.bmp");
        }
        {
            auto other = platform::OpenSettingsStore("Lumora", "Tandrel");
            // Stale was still in the file when the window's store was opened, so closing that
            // store must not bring the entry back.
            other->DeleteEntry("Stale");
        }
        window->Write("Interval", 15L);
        window->Write("Background", "#FF8000");
        // The same name is now used in two places: Background at the root holds "#FF8000", and
        // after this call Background in the Colors group holds "255 128 0". Neither may replace
        // the other.
        window->SetPath("/Colors");
        window->Write("Background", "255 128 0");
    }
    auto store = platform::OpenSettingsStore("Lumora", "Tandrel");
    EXPECT_EQ(store->Read("WallpaperIndex", -1L), 3) << ReadFile(path);
    EXPECT_EQ(store->Read("Interval", -1L), 15) << ReadFile(path);
    EXPECT_EQ(store->Read("Background", wxString()), "#FF8000") << ReadFile(path);
    EXPECT_FALSE(store->HasEntry("Stale")) << ReadFile(path);
    EXPECT_EQ(store->Read("/Desktop/Wallpaper", wxString()), "/data/LMRWallpaper.bmp") << ReadFile(path);
    EXPECT_EQ(store->Read("/Colors/Background", wxString()), "255 128 0") << ReadFile(path);
}

TEST(SettingsStore, AFileThatCannotBeReadIsNotReplaced)
{
    TempHome home;
    const std::string path = home.ConfigHome() + "/Tandrel/Lumora/Lumora.conf";
    // A folder at the path of the settings file cannot be read as a file, whatever the rights of
    // the user, so the test also works as root. The file put inside shows afterwards whether the
    // folder was left alone.
    ASSERT_EQ(system(("mkdir -p '" + path + "'").c_str()), 0);
    WriteFile(path + "/inside", "kept");
    {
        wxLogNull quiet;
        auto store = platform::OpenSettingsStore("Lumora", "Tandrel");
        store->Write("Interval", 5L);
        EXPECT_FALSE(store->Flush());
    }
    EXPECT_EQ(ReadFile(path + "/inside"), "kept");
}

// A writer killed between writing its temporary file and renaming it leaves the file behind; the
// next write of the settings removes it, and nothing else.
TEST(SettingsStore, TheNextWriteRemovesTemporaryFilesOfKilledWriters)
{
    TempHome home;
    const std::string dir = home.ConfigHome() + "/Tandrel/Lumora";
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
    const std::string left = dir + "/Lumora.conf.Q7x2Zk.tmp";
    const std::string desktopLeft = dir + "/desktop.conf.Q7x2Zk.tmp";
    WriteFile(left, "Interval=1\n");
    WriteFile(desktopLeft, "[Desktop]\n");
    // The two neighbours each share one end of the name with the leftover: desktop.conf.Q7x2Zk.tmp
    // has its ending, Lumora.conf.backup its beginning. A clean-up that compared only one end
    // would remove one of them.
    WriteFile(dir + "/Lumora.conf.backup", "mine");
    {
        auto store = platform::OpenSettingsStore("Lumora", "Tandrel");
        store->Write("Interval", 5L);
    }
    EXPECT_FALSE(Exists(left));
    EXPECT_TRUE(Exists(desktopLeft)) << "another file's temporary file is its own writers' business";
    EXPECT_TRUE(Exists(dir + "/Lumora.conf.backup"));
}
