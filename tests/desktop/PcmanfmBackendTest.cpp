// LXQt and LXDE: their programs' arguments, profiles and settings files.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/log.h>

#include "desktop/Desktop.h"
#include "linux/DesktopBackends.h"
#include "tests/desktop/FakeHelpers.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;
using namespace desktop_test;
using platform::Arrangement;

TEST(PcmanfmBackend, EveryValueTravelsInsideItsOwnOption)
{
    // "--name=value": a picture path that starts with "-" stays a path, never an option.
    const std::vector<wxString> args = platform::BuildPcmanfmArguments(
        platform::LxqtProgram(), "lxqt", "-rf /pics/a b.bmp", Arrangement::Stretch);
    EXPECT_EQ(args, (std::vector<wxString>{"pcmanfm-qt", "--profile=lxqt",
                                           "--set-wallpaper=-rf /pics/a b.bmp", "--wallpaper-mode=stretch"}));
    EXPECT_EQ(
        platform::BuildPcmanfmArguments(platform::LxdeProgram(), "LXDE", "/a.bmp", Arrangement::Tile)[3],
        "--wallpaper-mode=tile");
    EXPECT_EQ(
        platform::BuildPcmanfmArguments(platform::LxdeProgram(), "LXDE", "/a.bmp", Arrangement::Centre)[0],
        "pcmanfm");
}

// The desktop's settings file is replaced as every stored file is: a link planted at the name the old
// writer used for its temporary file (settings.conf.lumora-<pid>) is never followed, a missing folder
// is made, a link the person keeps at the settings is written through, a named pipe there is refused
// without waiting, and the lines the program wrote stay byte for byte.
TEST(PcmanfmBackend, TheSettingsFileIsWrittenSafely)
{
    const std::vector<std::pair<wxString, wxString>> values = {{"WallpaperMode", "center"},
                                                               {"BgColor", "#ff8000"}};
    {
        TempHome home;
        const std::string path = home.Path("pcmanfm-qt/lxqt/settings.conf");
        ASSERT_TRUE(platform::SetPcmanfmSettings(path, "[Desktop]", values));
        EXPECT_EQ(ReadFile(path), "[Desktop]\nWallpaperMode=center\nBgColor=#ff8000\n");

        const std::string planted = path + ".lumora-" + std::to_string(getpid());
        WriteFile(home.Path("victim"), "keep me");
        ASSERT_EQ(symlink(home.Path("victim").c_str(), planted.c_str()), 0);
        WriteFile(path, "[Desktop]\nWallpaper=/a b.bmp\nName=Jos\xE9\nWallpaperMode=tile\n\n[Other]\nX=1\n");
        ASSERT_TRUE(platform::SetPcmanfmSettings(path, "[Desktop]", values));
        EXPECT_EQ(ReadFile(home.Path("victim")), "keep me");
        struct stat st;
        EXPECT_TRUE(lstat(planted.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
        EXPECT_TRUE(lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode));
        EXPECT_EQ(ReadFile(path), "[Desktop]\nWallpaper=/a b.bmp\nName=Jos\xE9\nWallpaperMode=center\n"
                                  "BgColor=#ff8000\n\n[Other]\nX=1\n");
    }
    {
        TempHome home;
        home.File("dotfiles/settings.conf", "[Desktop]\nWallpaperMode=tile\n");
        home.Folder("pcmanfm-qt/lxqt");
        const std::string path = home.Path("pcmanfm-qt/lxqt/settings.conf");
        ASSERT_EQ(symlink(home.Path("dotfiles/settings.conf").c_str(), path.c_str()), 0);
        ASSERT_TRUE(platform::SetPcmanfmSettings(path, "[Desktop]", values));
        struct stat st;
        EXPECT_TRUE(lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
        EXPECT_EQ(ReadFile(home.Path("dotfiles/settings.conf")),
                  "[Desktop]\nWallpaperMode=center\nBgColor=#ff8000\n");
    }
    {
        TempHome home;
        home.Folder("pcmanfm-qt/lxqt");
        const std::string path = home.Path("pcmanfm-qt/lxqt/settings.conf");
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        EXPECT_TRUE(RunInChild(
            [&path, &values]
            {
                alarm(60);
                const Result refused = platform::SetPcmanfmSettings(path, "[Desktop]", values);
                return !refused && refused.GetMessage().Contains("settings.conf") &&
                       refused.GetMessage().Contains("named pipe");
            }));
    }
}

TEST(PcmanfmBackend, TheProfileComesFromTheSessionWhereItHasOne)
{
    const struct
    {
        const char* backend;
        const char* session;
        const char* profile;
    } cases[] = {
        {"lxqt", "", "lxqt"},
        {"lxqt", "lxqt", "lxqt"},
        {"lxqt", "LXQt", "lxqt"},
        {"lxqt", "Lubuntu", "Lubuntu"},
        {"lxde", "LXDE", "LXDE"},
        {"lxde", "lubuntu", "lubuntu"},
        // A session name that would lead out of the settings folder is not a profile.
        {"lxqt", "../../x", "lxqt"},
        {"lxde", "a/b", "LXDE"},
        {"lxde", "..", "LXDE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::PcmanfmProfile(std::string(c.backend) == "lxde" ? platform::LxdeProgram()
                                                                            : platform::LxqtProgram(),
                                           c.session),
                  c.profile)
            << c.backend << "/" << c.session;
}
