#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <wx/log.h>

#include "storage/DesktopRecord.h"
#include "storage/Store.h"
#include "storage/StoredKeys.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;
using platform::DesktopKey;

TEST(DesktopRecord, KeepsTheFourValuesWithTheirExactTexts)
{
    TempHome home;
    EXPECT_FALSE(*platform::DesktopKeyExists(DesktopKey::Desktop));
    EXPECT_EQ(*platform::GetDesktopValue(DesktopKey::Desktop, stored_key::kWallpaper), "");

    const wxString path = wxString::FromUTF8("/home/u $HOME/\"Bilder\" ;`x`\\ü/LMRWallpaper.bmp");
    EXPECT_TRUE(platform::SetDesktopValue(DesktopKey::Colors, stored_key::kBackground, "255 128 0"));
    EXPECT_TRUE(platform::SetDesktopValue(DesktopKey::Desktop, stored_key::kWallpaperStyle, "2"));
    EXPECT_TRUE(platform::SetDesktopValue(DesktopKey::Desktop, stored_key::kTileWallpaper, "0"));
    EXPECT_TRUE(platform::SetDesktopValue(DesktopKey::Desktop, stored_key::kWallpaper, path));

    EXPECT_TRUE(*platform::DesktopKeyExists(DesktopKey::Desktop));
    EXPECT_TRUE(*platform::DesktopKeyExists(DesktopKey::Colors));
    const std::pair<DesktopKey, const char*> expected[] = {
        {DesktopKey::Colors, "255 128 0"}, {DesktopKey::Desktop, "2"}, {DesktopKey::Desktop, "0"}};
    const char* names[] = {stored_key::kBackground, stored_key::kWallpaperStyle, stored_key::kTileWallpaper};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(*platform::GetDesktopValue(expected[i].first, names[i]), expected[i].second);
    EXPECT_EQ(*platform::GetDesktopValue(DesktopKey::Desktop, stored_key::kWallpaper), path);
    // Each value in its own group; a value of the other group is not found.
    EXPECT_EQ(*platform::GetDesktopValue(DesktopKey::Colors, stored_key::kWallpaper), "");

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

// A record that cannot be read is a failure that says why, not a record without values.
TEST(DesktopRecord, AnUnreadableRecordIsAFailureNotAnAbsentValue)
{
    TempHome home;
    const std::string file = home.ConfigHome() + "/Tandrel/Lumora/desktop.conf";
    std::filesystem::create_directories(file);
    const ResultOr<wxString> value = platform::GetDesktopValue(DesktopKey::Desktop, stored_key::kWallpaper);
    ASSERT_FALSE(value);
    EXPECT_TRUE(value.GetMessage().Contains("desktop.conf")) << value.GetMessage();
    EXPECT_FALSE(platform::DesktopKeyExists(DesktopKey::Desktop));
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
