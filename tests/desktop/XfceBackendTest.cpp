// XFCE through fake xfconf-query runs: the exact argument vectors.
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

namespace
{

// Arguments of a write of one value, without the program's name, in the form `Calls()` is compared
// with. `-n` creates the property if it does not exist yet, so the write does not depend on an
// earlier one.
Args Xfconf(const std::string& property, const std::string& type, const std::string& value)
{
    return {"-c", "xfce4-desktop", "-p", property, "-n", "-t", type, "-s", value};
}

} // namespace

TEST(XfceBackend, SetsEveryMonitorAndWorkspaceWithThePathAsOneArgument)
{
    TempHome home;
    FakeHelpers helpers(home);
    // Each folder is listed twice, through two different properties, and neither listing is
    // complete: the folders must be merged to one each, and the properties not listed must still
    // be written.
    helpers.Add("xfconf-query", "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"
                                "/backdrop/screen0/monitorHDMI-1/workspace0/image-style\n"
                                "/backdrop/screen0/monitoreDP-1/workspace1/last-image\n"
                                "/backdrop/screen0/monitoreDP-1/workspace1/color-style\n");
    const std::string path = home.Root() + "/" + kHostileName + "/LMRWallpaper.bmp";
    ASSERT_TRUE(
        platform::SetXfceWallpaper(wxString::FromUTF8(path), Arrangement::Tile, RgbColour(255, 128, 0)));

    // The comparison covers the order too: one listing, then the folders in the order they were
    // listed, each with its four writes ending in the picture's path.
    std::vector<Args> expected = {{"-c", "xfce4-desktop", "-l"}};
    for (const std::string folder :
         {"/backdrop/screen0/monitorHDMI-1/workspace0", "/backdrop/screen0/monitoreDP-1/workspace1"})
    {
        expected.push_back(Xfconf(folder + "/color-style", "int", "0"));
        // One array property of four doubles, so every `-t` needs its own `-s`. The channels are
        // scaled from 255: 128 / 255 gives 0.501961; the last value is an opaque alpha.
        expected.push_back({"-c",       "xfce4-desktop",
                            "-p",       folder + "/rgba1",
                            "-n",       "-t",
                            "double",   "-t",
                            "double",   "-t",
                            "double",   "-t",
                            "double",   "-s",
                            "1.000000", "-s",
                            "0.501961", "-s",
                            "0.000000", "-s",
                            "1.000000"});
        expected.push_back(Xfconf(folder + "/image-style", "int", "2"));
        expected.push_back(Xfconf(folder + "/last-image", "string", path));
    }
    EXPECT_EQ(helpers.Calls(), expected);
    // A file of this name, in the working folder or in the home, would mean that part of the path
    // had been run as a command.
    EXPECT_FALSE(Exists("PWNED"));
    EXPECT_FALSE(Exists(home.Root() + "/PWNED"));
}

TEST(XfceBackend, ImageStyleFollowsTheArrangement)
{
    const struct
    {
        Arrangement arrangement;
        const char* style;
    } cases[] = {{Arrangement::Centre, "1"}, {Arrangement::Tile, "2"}, {Arrangement::Stretch, "3"}};
    for (const auto& c : cases)
    {
        // A fresh home for each case, so that the recorded calls are those of one arrangement.
        TempHome home;
        FakeHelpers helpers(home);
        helpers.Add("xfconf-query", "/backdrop/screen0/monitor0/workspace0/last-image\n");
        ASSERT_TRUE(platform::SetXfceWallpaper("/w.bmp", c.arrangement, RgbColour()));
        const std::vector<Args> calls = helpers.Calls();
        // One listing and four writes for the single folder. The size must hold before index 3,
        // the image style after listing, colour style and colour, is read.
        ASSERT_EQ(calls.size(), 5u);
        EXPECT_EQ(calls[3], Xfconf("/backdrop/screen0/monitor0/workspace0/image-style", "int", c.style));
    }
}

TEST(XfceBackend, AFailingHelperIsReported)
{
    TempHome home;
    FakeHelpers helpers(home);
    WriteFile(home.Root() + "/bin/xfconf-query", "#!/bin/sh\necho 'no channel' >&2\nexit 1\n", true);
    // The listing fails too and there is no display to name monitors: no backdrop to set at all.
    std::unique_ptr<ScopedEnv> noDisplay = std::make_unique<ScopedEnv>("DISPLAY", ":999");
    Result result = platform::SetXfceWallpaper("/w.bmp", Arrangement::Centre, RgbColour());
    // Called directly, the backend gives the bare reason; the "XFCE did not take the wallpaper"
    // prefix appears only through `SetDesktopWallpaper` below.
    EXPECT_EQ(result.GetMessage(), "it reports no desktop backdrop to set");
    // Ends the override before the test does, which is why it is held by pointer.
    noDisplay.reset();

    // The listing works, a property is refused: xfconf-query's own words are the reason.
    WriteFile(home.Root() + "/bin/xfconf-query",
              "#!/bin/sh\n"
              "[ \"$3\" = -l ] && { echo /backdrop/screen0/monitor0/workspace0/last-image; exit 0; }\n"
              "echo 'Property \"/backdrop\" cannot be set: permission denied' >&2\nexit 1\n",
              true);
    // In the script above, the third argument is `-l` only for the listing; a write has `-p` there
    // and falls through to the refusal.
    ScopedEnv backend("LUMORA_DESKTOP_BACKEND", "xfce");
    result = platform::SetDesktopWallpaper(kCentred);
    EXPECT_EQ(result.GetMessage(), "XFCE did not take the wallpaper: \"xfconf-query\" failed: Property "
                                   "\"/backdrop\" cannot be set: permission denied");
}
