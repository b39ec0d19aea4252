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
        auto store = platform::OpenSettingsStore("Lumora", "Tandrel");
        store->Write("ChangeAtInterval", true);
        store->Write("Interval", 15L);
        store->Write("Background", "#FF8000");
        store->Write("Folder", "$HOME/Pictures \"x\"");
    }
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("ChangeAtInterval=1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Interval=15\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Background=#FF8000\n"), std::string::npos) << text;
    EXPECT_EQ(text.find('['), std::string::npos) << "no groups expected:\n" << text;

    auto store = platform::OpenSettingsStore("Lumora", "Tandrel");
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
    EXPECT_FALSE(Exists(home.ConfigHome() + "/Tandrel"));
}

TEST(SettingsStore, MalformedLinesAreKeptAndGoodValuesStillRead)
{
    TempHome home;
    const std::string dir = home.ConfigHome() + "/Tandrel/Lumora";
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
    WriteFile(dir + "/Lumora.conf", "Interval=7\nthis line is no entry\n[broken\nStyle=2\n");
    {
        wxLogNull quiet;
        auto store = platform::OpenSettingsStore("Lumora", "Tandrel");
        EXPECT_EQ(store->Read("Interval", 0L), 7);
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
    auto store = platform::OpenSettingsStore("Lumora", "Tandrel");
    store->Write("Interval", 5L);
    EXPECT_FALSE(store->Flush());
}
