// The change as a function, in process: its three outcomes, and what each leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/image.h>

#include "core/AppIdentity.h"
#include "core/WallpaperChange.h"
#include "core/WallpaperQueue.h"
#include "core/platform/Desktop.h"
#include "core/platform/SettingsStore.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace
{

const wxSize kScreen(320, 240);

// A private home with the data folder, a queue of pictures of different sizes and the plain X11
// desktop on a private X server.
class ChangeWallpaperTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dataDir = wxString::FromUTF8(m_home.DataHome()) + "/Tandrel/Lumora";
        // A fatal failure here keeps the test body from running, so no test works on a missing
        // data folder. The quotes keep a path with spaces in one piece.
        ASSERT_EQ(system(("mkdir -p '" + std::string(m_dataDir.utf8_str()) + "'").c_str()), 0);
        m_queuePath = WallpaperQueue::GetFilePath(m_dataDir);
    }

    // Saves a solid green PNG in the private home and returns its full path. A failed save is only
    // reported, because ASSERT cannot be used in a function that returns a value.
    wxString Picture(const std::string& name, int width, int height)
    {
        const wxString path = wxString::FromUTF8(m_home.Root() + "/" + name);
        wxImage image(width, height);
        image.SetRGB(wxRect(0, 0, width, height), 0, 200, 0);
        EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
        return path;
    }

    // Writes one line for each picture, in the given order, ended by CR and LF. An empty list
    // leaves the text empty, which gives a queue file without entries.
    void Queue(const std::vector<wxString>& paths)
    {
        std::string text;
        for (const wxString& path : paths)
            text += "1 | " + std::string(path.utf8_str()) + "\r\n";
        WriteFile(std::string(m_queuePath.utf8_str()), text);
    }

    wxString BitmapPath() const { return m_dataDir + "/LMRWallpaper.bmp"; }

    // Reads back what was recorded for the desktop. The result of the call is not looked at, so a
    // value that is not filled in comes back as an empty string.
    static wxString Recorded(const char* name)
    {
        wxString value;
        platform::GetDesktopValue(platform::DesktopKey::Desktop, name, value);
        return value;
    }

    TempHome m_home;
    wxString m_dataDir;
    wxString m_queuePath;
};

} // namespace

TEST_F(ChangeWallpaperTest, StepsTheQueueAndShowsThePictureThere)
{
    // The private server has the same size as kScreen, so the display and the size passed to the
    // change agree.
    XvfbServer server("320x240x24");
    ASSERT_TRUE(server.IsRunning());
    ScopedEnv backend("LUMORA_DESKTOP_BACKEND", "x11");
    const wxString small = Picture("small.png", 100, 50), exact = Picture("exact.png", 320, 240),
                   wide = Picture("wide.png", 640, 240);
    Queue({small, exact, wide});
    // Starts at the last of the three entries; the positions then run 2, 0, 1, 0, 2.
    WallpaperQueue::WriteIndex(2);
    {
        // Both settings are written out so that the expected bitmap sizes do not rest on defaults.
        // The block closes this store before the first change runs.
        auto store = platform::OpenSettingsStore(kAppName, kVendorName);
        store->Write("WallpaperStyle", 3L); // Scale
        store->Write("TileSmallPictures", false);
    }

    // From the last entry forward wraps to the first; back from the first wraps to the last.
    const struct
    {
        StepDirection direction;
        int position;
        wxString picture;
        // The picture scaled into 320 x 240 with its proportions kept and no bars added: 100 x 50
        // grows by 3.2 to 320 x 160, and 640 x 240 halves to 320 x 120.
        wxSize bitmap;
    } steps[] = {{StepDirection::Next, 0, small, {320, 160}},
                 {StepDirection::Next, 1, exact, {320, 240}},
                 {StepDirection::Previous, 0, small, {320, 160}},
                 {StepDirection::Previous, 2, wide, {320, 120}}};
    for (const auto& step : steps)
    {
        // Each step goes on from the index the one before it stored, so the order of the table
        // matters and a failed change ends the test.
        const ChangeOutcome outcome = ChangeWallpaper(step.direction, m_dataDir, kScreen);
        ASSERT_EQ(outcome.GetKind(), ChangeOutcome::Kind::Changed) << outcome.GetMessage();
        EXPECT_EQ(ExitStatusFor(outcome), 0);
        EXPECT_EQ(outcome.GetPicturePath(), step.picture);
        EXPECT_EQ(WallpaperQueue::ReadIndex(), step.position);
        wxImage bitmap(BitmapPath(), wxBITMAP_TYPE_BMP);
        EXPECT_EQ(bitmap.GetSize(), step.bitmap) << step.picture;
        // The desktop record names the written bitmap, not the picture it was made from.
        EXPECT_EQ(Recorded("Wallpaper"), BitmapPath());
    }
}

TEST_F(ChangeWallpaperTest, AnEmptyOrMissingQueueIsNothingToDoAndTouchesNothing)
{
    // No display and no desktop: an empty queue needs neither.
    ScopedEnv backend("LUMORA_DESKTOP_BACKEND", "none");
    // The missing file has to come first, since the empty one stays in place once it is written.
    for (bool exists : {false, true})
    {
        if (exists)
            Queue({});
        const ChangeOutcome outcome = ChangeWallpaper(StepDirection::Next, m_dataDir, wxSize());
        EXPECT_EQ(outcome.GetKind(), ChangeOutcome::Kind::NothingToDo) << outcome.GetMessage();
        // Nothing to do counts as success for the exit status; a failure gives 1, as the tests
        // below show.
        EXPECT_EQ(ExitStatusFor(outcome), 0);
        EXPECT_FALSE(Exists(std::string(BitmapPath().utf8_str())));
        // HasEntry tells an index that was never stored from one stored with a default value.
        EXPECT_FALSE(platform::OpenSettingsStore(kAppName, kVendorName)->HasEntry("WallpaperIndex"));
    }
}

TEST_F(ChangeWallpaperTest, NoDesktopOrNoDisplayFailsBeforeTheQueueMoves)
{
    Queue({Picture("a.png", 100, 100)});
    // Next would move -1 to the first entry, so finding -1 again at the end proves that neither
    // attempt stepped the queue.
    WallpaperQueue::WriteIndex(-1);
    {
        ScopedEnv backend("LUMORA_DESKTOP_BACKEND", "none");
        const ChangeOutcome outcome = ChangeWallpaper(StepDirection::Next, m_dataDir, kScreen);
        ASSERT_TRUE(outcome.IsFailure());
        EXPECT_EQ(ExitStatusFor(outcome), 1);
        EXPECT_EQ(outcome.GetFailureKind(), FailureKind::NoDesktop);
        // Only these fragments are compared, so the wording around them can change freely.
        for (const char* part : {"cannot set the wallpaper of this session", "GNOME", "KDE Plasma", "XFCE",
                                 "sway", "LUMORA_DESKTOP_BACKEND", "\"DesktopBackend\""})
            EXPECT_TRUE(outcome.GetMessage().Contains(part)) << part << " in " << outcome.GetMessage();
    }
    {
        // Here a desktop is chosen but the screen size is empty: another cause and message, yet
        // the same kind of failure.
        ScopedEnv backend("LUMORA_DESKTOP_BACKEND", "x11");
        const ChangeOutcome outcome = ChangeWallpaper(StepDirection::Next, m_dataDir, wxSize());
        ASSERT_TRUE(outcome.IsFailure());
        EXPECT_TRUE(outcome.GetMessage().Contains("no display")) << outcome.GetMessage();
        EXPECT_EQ(outcome.GetFailureKind(), FailureKind::NoDesktop);
    }
    EXPECT_EQ(WallpaperQueue::ReadIndex(), -1);
    EXPECT_FALSE(Exists(std::string(BitmapPath().utf8_str())));
}

TEST_F(ChangeWallpaperTest, ARefusedWallpaperIsAFailureAndIsNotRecorded)
{
    // sway refuses the command; swaymsg says why and exits with 1.
    const std::string bin = m_home.Root() + "/bin";
    mkdir(bin.c_str(), 0700);
    // This script answers in place of the real swaymsg, so the test needs no running sway.
    WriteFile(bin + "/swaymsg", "#!/bin/sh\necho 'Error: output * bg: file not found' >&2\nexit 1\n", true);
    // The folder goes in front so that this swaymsg is found first, while the rest of the path
    // stays usable.
    ScopedEnv path("PATH", bin + ":" + std::getenv("PATH"));
    ScopedEnv backend("LUMORA_DESKTOP_BACKEND", "sway");
    // An earlier value makes a wrong record visible: the refused change must leave it as it is.
    platform::SetDesktopValue(platform::DesktopKey::Desktop, "Wallpaper", "/earlier/wallpaper.bmp");
    Queue({Picture("a.png", 100, 100)});

    const ChangeOutcome outcome = ChangeWallpaper(StepDirection::Next, m_dataDir, kScreen);
    ASSERT_TRUE(outcome.IsFailure());
    EXPECT_EQ(ExitStatusFor(outcome), 1);
    // Desktop rather than NoDesktop: a backend was found, but it turned the wallpaper down.
    EXPECT_EQ(outcome.GetFailureKind(), FailureKind::Desktop);
    // The end of the message is the script's error output without its line end.
    EXPECT_EQ(outcome.GetMessage(),
              "sway did not take the wallpaper: \"swaymsg\" failed: Error: output * bg: file not found");
    EXPECT_EQ(Recorded("Wallpaper"), "/earlier/wallpaper.bmp");
}

TEST_F(ChangeWallpaperTest, AnUnusablePictureFailsAndTheNextChangeMovesPastIt)
{
    XvfbServer server("320x240x24");
    ASSERT_TRUE(server.IsRunning());
    ScopedEnv backend("LUMORA_DESKTOP_BACKEND", "x11");
    // This file exists but holds no image, while gone.png is never created; the two must fail with
    // different messages.
    WriteFile(m_home.Root() + "/broken.png", "not a picture");
    const wxString good = Picture("good.png", 100, 100);
    Queue({wxString::FromUTF8(m_home.Root() + "/broken.png"), wxString::FromUTF8(m_home.Root() + "/gone.png"),
           good});
    WallpaperQueue::WriteIndex(-1);

    // The index goes from -1 to 0 and then to 1. A failed change has to keep the new index, or the
    // second pass would meet broken.png again.
    for (const char* problem : {"could not be read", "names no picture file"})
    {
        const ChangeOutcome outcome = ChangeWallpaper(StepDirection::Next, m_dataDir, kScreen);
        ASSERT_TRUE(outcome.IsFailure());
        EXPECT_TRUE(outcome.GetMessage().Contains(problem)) << outcome.GetMessage();
        // Each names its own entry or file, and both are one kind of failure.
        EXPECT_EQ(outcome.GetFailureKind(), FailureKind::PictureUnusable);
        // No change has succeeded yet in this test, so a bitmap here could only come from a failed
        // one.
        EXPECT_FALSE(Exists(std::string(BitmapPath().utf8_str())));
    }
    // The third step reaches index 2, the usable picture, without any reset after the failures.
    const ChangeOutcome outcome = ChangeWallpaper(StepDirection::Next, m_dataDir, kScreen);
    EXPECT_EQ(outcome.GetKind(), ChangeOutcome::Kind::Changed) << outcome.GetMessage();
    EXPECT_EQ(outcome.GetPicturePath(), good);
}
