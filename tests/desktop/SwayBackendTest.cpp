// sway through fake swaymsg runs: the exact argument vectors.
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

TEST(SwayBackend, AFailingSwaymsgIsReportedWithSwaysReason)
{
    TempHome home;
    FakeHelpers helpers(home);
    WriteFile(home.Root() + "/bin/swaymsg",
              "#!/bin/sh\necho 'Error: Unable to connect to sway' >&2\nexit 2\n", true);
    ScopedEnv backend("LUMORA_DESKTOP_BACKEND", "sway");
    const Result result = platform::SetDesktopWallpaper(kCentred);
    EXPECT_EQ(result.GetMessage(),
              "sway did not take the wallpaper: \"swaymsg\" failed: Error: Unable to connect "
              "to sway");
    // A missing swaymsg is a failure too, not a silent nothing.
    ScopedEnv path("PATH", home.Root() + "/nowhere");
    EXPECT_TRUE(platform::SetDesktopWallpaper(kCentred).GetMessage().StartsWith(
        "sway did not take the wallpaper: cannot run \"swaymsg\""));
}

TEST(SwayBackend, APlainPathGoesToSwaymsgAsItIs)
{
    TempHome home;
    FakeHelpers helpers(home);
    helpers.Add("swaymsg");
    const struct
    {
        Arrangement arrangement;
        const char* mode;
    } cases[] = {
        {Arrangement::Centre, "center"}, {Arrangement::Tile, "tile"}, {Arrangement::Stretch, "stretch"}};
    for (const auto& c : cases)
        ASSERT_TRUE(platform::SetSwayWallpaper("/home/u/.local/share/Tandrel/Lumora/LMRWallpaper.bmp",
                                               c.arrangement, RgbColour(0, 128, 255)));
    const std::vector<Args> calls = helpers.Calls();
    ASSERT_EQ(calls.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(calls[i],
                  (Args{"--", "output", "*", "bg", "/home/u/.local/share/Tandrel/Lumora/LMRWallpaper.bmp",
                        cases[i].mode, "#0080ff"}));
}

// What a session keeps in the runtime folder is named after its Wayland display: a plain name as it
// is, anything else (a full socket path) by a digest, distinct for distinct displays.
TEST(SwayBackend, OutputsWithAPictureOfTheirOwnComeAfterTheWildcard)
{
    using platform::OutputPicture;
    const std::vector<OutputPicture> outputs = {
        {"HDMI-A-1", "/run/user/1000/Lumora-output-2560x1440.bmp", wxSize(2560, 1440)},
        // Names and files that sway's parser would cut up are left to the wildcard.
        {"DP-2;exec xterm", "/run/user/1000/Lumora-output-1280x1024.bmp", wxSize(1280, 1024)},
        {"*", "/run/user/1000/Lumora-output-1280x1024.bmp", wxSize(1280, 1024)},
        {"DP-3", "/run/user/1000/a b.bmp", wxSize(1280, 1024)},
    };
    EXPECT_EQ(*platform::BuildSwayArguments("/home/u/LMRWallpaper.bmp", Arrangement::Centre,
                                            RgbColour(255, 128, 0), outputs),
              (std::vector<wxString>{"swaymsg", "--", "output", "*", "bg", "/home/u/LMRWallpaper.bmp",
                                     "center", "#ff8000", ";", "output", "HDMI-A-1", "bg",
                                     "/run/user/1000/Lumora-output-2560x1440.bmp", "center", "#ff8000"}));
}

TEST(SwayBackend, AnyOtherPathReachesSwayThroughAPlainLink)
{
    TempHome home;
    FakeHelpers helpers(home);
    helpers.Add("swaymsg");
    // The test's runtime folder has a plain name like /tmp/lumora-platform.AbC123/run.
    const std::string path = home.Root() + "/" + kHostileName + ".bmp";
    WriteFile(path, "bitmap");
    ASSERT_TRUE(platform::SetSwayWallpaper(wxString::FromUTF8(path), Arrangement::Centre, RgbColour()));

    const std::string link = home.RuntimeDir() + "/Lumora-wallpaper.bmp";
    const std::vector<Args> calls = helpers.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (Args{"--", "output", "*", "bg", link, "center", "#000000"}));
    EXPECT_EQ(ReadFile(link), "bitmap");
    char target[4096];
    const ssize_t length = readlink(link.c_str(), target, sizeof(target));
    ASSERT_GT(length, 0);
    EXPECT_EQ(std::string(target, static_cast<size_t>(length)), path);
}
