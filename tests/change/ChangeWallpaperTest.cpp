// The change as a function, in process: its three outcomes, and what each leaves behind.
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/image.h>

#include "change/WallpaperChange.h"
#include "desktop/Desktop.h"
#include "storage/AppIdentity.h"
#include "storage/Store.h"
#include "storage/StoredKeys.h"
#include "storage/WallpaperQueue.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace
{

// Runs whole wallpaper changes in process against real files in a temporary home. A test picks the
// desktop through LUMORA_DESKTOP_BACKEND, writes pictures and a queue file, usually stores a queue
// position, and then calls ChangeWallpaper or RefreshWallpaper. It judges the outcome together
// with the traces left behind: the stored position, the bitmap in the data folder and the
// wallpaper value recorded for the desktop. The failure tests look at those traces as well,
// because a failed change must not leave a bitmap or a false record.
const wxSize kScreen(320, 240);

// A private home with the data folder, a queue of pictures of different sizes and the plain X11
// desktop on a private X server.
class ChangeWallpaperTest : public testing::Test
{
protected:
    // The data folder has to exist before Queue writes the queue file into it. m_home is a member,
    // so it is already constructed when this runs.
    void SetUp() override
    {
        m_dataDir = wxString::FromUTF8(m_home.DataHome()) + "/Tandrel/Lumora";
        std::filesystem::create_directories(std::string(m_dataDir.utf8_str()));
        m_queuePath = WallpaperQueue::GetFilePath(m_dataDir);
    }

    // Makes a plain green PNG of the given size and returns its path. Saving needs the PNG handler
    // that the test program's main registers. The check is an EXPECT because an ASSERT cannot be
    // used in a function that returns a value.
    wxString Picture(const std::string& name, int width, int height)
    {
        const wxString path = wxString::FromUTF8(m_home.Root() + "/" + name);
        wxImage image(width, height);
        image.SetRGB(wxRect(0, 0, width, height), 0, 200, 0);
        EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
        return path;
    }

    // Writes one entry per path, in order, so an entry's index in the list is its queue position.
    // An empty list still creates the file, which is how a test gets an empty queue as opposed to
    // a missing one.
    void Queue(const std::vector<wxString>& paths)
    {
        std::string text;
        for (const wxString& path : paths)
            text += "1 | " + std::string(path.utf8_str()) + "\r\n";
        WriteFile(std::string(m_queuePath.utf8_str()), text);
    }

    wxString BitmapPath() const { return m_dataDir + "/LMRWallpaper.bmp"; }

    // A failed read is reported here and also yields a number that no test expects, so the
    // caller's comparison fails too.
    static int Position()
    {
        const ResultOr<int> index = WallpaperQueue::ReadIndex();
        EXPECT_TRUE(index) << index.GetMessage();
        return index ? *index : -12345;
    }

    // A failing ASSERT leaves just this helper; the calling test is marked as failed but goes on.
    static void SetPosition(int index) { ASSERT_TRUE(WallpaperQueue::WriteIndex(index)); }

    // A read error becomes a text that equals no expected path, so it cannot pass for an untouched
    // value.
    static wxString Recorded(const char* name)
    {
        const ResultOr<wxString> value = platform::GetDesktopValue(platform::DesktopKey::Desktop, name);
        return value ? *value : wxString("(unreadable)");
    }

    TempHome m_home;
    wxString m_dataDir;
    wxString m_queuePath;
};

} // namespace

TEST_F(ChangeWallpaperTest, StepsTheQueueAndShowsThePictureThere)
{
    XvfbServer server("320x240x24");
    ASSERT_TRUE(server.IsRunning());
    ScopedEnv backend("LUMORA_DESKTOP_BACKEND", "x11");
    const wxString small = Picture("small.png", 100, 50), exact = Picture("exact.png", 320, 240),
                   wide = Picture("wide.png", 640, 240);
    Queue({small, exact, wide});
    // Position 2 is the last of the three entries, so the first step forward has to wrap to 0.
    SetPosition(2);
    StoreSetting(stored_key::kWallpaperStyle, 3L); // Scale
    StoreSetting(stored_key::kTileSmallPictures, 0L);

    // From the last entry forward wraps to the first; back from the first wraps to the last.
    const struct
    {
        StepDirection direction;
        int position;
        wxString picture;
        // The size after scaling into 320 by 240 with the proportions kept. The small picture, 100
        // by 50, grows by the lesser of 3.2 and 4.8 to 320 by 160; the wide one, 640 by 240,
        // shrinks by half to 320 by 120; the exact one stays as it is.
        wxSize bitmap;
    } steps[] = {{StepDirection::Next, 0, small, {320, 160}},
                 {StepDirection::Next, 1, exact, {320, 240}},
                 {StepDirection::Previous, 0, small, {320, 160}},
                 {StepDirection::Previous, 2, wide, {320, 120}}};
    // The steps form one walk: each starts from the position the previous one stored, so their
    // order matters.
    for (const auto& step : steps)
    {
        const ChangeOutcome outcome = ChangeWallpaper(step.direction, m_dataDir, kScreen);
        ASSERT_EQ(outcome.GetKind(), ChangeOutcome::Kind::Changed) << outcome.GetMessage();
        EXPECT_EQ(ExitStatusFor(outcome), 0);
        EXPECT_EQ(outcome.GetPicturePath(), step.picture);
        EXPECT_EQ(Position(), step.position);
        // Every step writes the same file name, and the recorded path below is the same each time.
        // The size read back from the file is what shows that the bitmap was made anew from this
        // step's picture.
        wxImage bitmap(BitmapPath(), wxBITMAP_TYPE_BMP);
        EXPECT_EQ(bitmap.GetSize(), step.bitmap) << step.picture;
        EXPECT_EQ(Recorded(stored_key::kWallpaper), BitmapPath());
    }
}

TEST_F(ChangeWallpaperTest, AnEmptyOrMissingQueueIsNothingToDoAndTouchesNothing)
{
    // No display and no desktop: an empty queue needs neither.
    ScopedEnv backend("LUMORA_DESKTOP_BACKEND", "none");
    // The missing file must come first, since the second pass creates the empty one and nothing
    // removes it.
    for (bool exists : {false, true})
    {
        if (exists)
            Queue({});
        const ChangeOutcome outcome = ChangeWallpaper(StepDirection::Next, m_dataDir, wxSize());
        EXPECT_EQ(outcome.GetKind(), ChangeOutcome::Kind::NothingToDo) << outcome.GetMessage();
        EXPECT_EQ(ExitStatusFor(outcome), 0);
        EXPECT_FALSE(Exists(std::string(BitmapPath().utf8_str())));
        // The index was never stored in this test, so a value here would mean that the change had
        // written one.
        EXPECT_FALSE(StoredSetting(stored_key::kWallpaperIndex).has_value());
    }
}

TEST_F(ChangeWallpaperTest, NoDesktopOrNoDisplayFailsBeforeTheQueueMoves)
{
    Queue({Picture("a.png", 100, 100)});
    // Position -1 lies before the first entry. A change that moved the queue would leave 0, which
    // the check at the end tells apart.
    SetPosition(-1);
    {
        // Each block lacks something different: this one has a screen size but no desktop, the
        // next names a desktop but passes a default size. Both must report the same failure kind.
        // The blocks also limit how long each setting of the variable lasts.
        ScopedEnv backend("LUMORA_DESKTOP_BACKEND", "none");
        const ChangeOutcome outcome = ChangeWallpaper(StepDirection::Next, m_dataDir, kScreen);
        ASSERT_TRUE(outcome.IsFailure());
        EXPECT_EQ(ExitStatusFor(outcome), 1);
        EXPECT_EQ(outcome.GetFailureKind(), FailureKind::NoDesktop);
        for (const char* part : {"cannot set the wallpaper of this session", "GNOME", "KDE Plasma", "XFCE",
                                 "sway", "LUMORA_DESKTOP_BACKEND", "\"DesktopBackend\""})
            EXPECT_TRUE(outcome.GetMessage().Contains(part)) << part << " in " << outcome.GetMessage();
    }
    {
        ScopedEnv backend("LUMORA_DESKTOP_BACKEND", "x11");
        const ChangeOutcome outcome = ChangeWallpaper(StepDirection::Next, m_dataDir, wxSize());
        ASSERT_TRUE(outcome.IsFailure());
        EXPECT_TRUE(outcome.GetMessage().Contains("no display")) << outcome.GetMessage();
        EXPECT_EQ(outcome.GetFailureKind(), FailureKind::NoDesktop);
    }
    EXPECT_EQ(Position(), -1);
    EXPECT_FALSE(Exists(std::string(BitmapPath().utf8_str())));
}

TEST_F(ChangeWallpaperTest, ARefusedWallpaperIsAFailureAndIsNotRecorded)
{
    // sway refuses the command; swaymsg says why and exits with 1.
    const std::string bin = m_home.Root() + "/bin";
    mkdir(bin.c_str(), 0700);
    WriteFile(bin + "/swaymsg", "#!/bin/sh\necho 'Error: output * bg: file not found' >&2\nexit 1\n", true);
    // The script's folder goes first in the search path, so it is found ahead of an installed
    // swaymsg.
    ScopedEnv path("PATH", bin + ":" + std::getenv("PATH"));
    ScopedEnv backend("LUMORA_DESKTOP_BACKEND", "sway");
    // Stores an earlier value, so that the last check can tell a record left alone from one that
    // was replaced or cleared.
    ASSERT_TRUE(platform::SetDesktopValue(platform::DesktopKey::Desktop, stored_key::kWallpaper,
                                          "/earlier/wallpaper.bmp"));
    Queue({Picture("a.png", 100, 100)});

    const ChangeOutcome outcome = ChangeWallpaper(StepDirection::Next, m_dataDir, kScreen);
    ASSERT_TRUE(outcome.IsFailure());
    EXPECT_EQ(ExitStatusFor(outcome), 1);
    EXPECT_EQ(outcome.GetFailureKind(), FailureKind::Desktop);
    // The text after "failed:" is what the script wrote to its error output, without the line end.
    EXPECT_EQ(outcome.GetMessage(),
              "sway did not take the wallpaper: \"swaymsg\" failed: Error: output * bg: file not found");
    EXPECT_EQ(Recorded(stored_key::kWallpaper), "/earlier/wallpaper.bmp");
}

TEST_F(ChangeWallpaperTest, AnUnusablePictureFailsAndTheNextChangeMovesPastIt)
{
    XvfbServer server("320x240x24");
    ASSERT_TRUE(server.IsRunning());
    ScopedEnv backend("LUMORA_DESKTOP_BACKEND", "x11");
    WriteFile(m_home.Root() + "/broken.png", "not a picture");
    const wxString good = Picture("good.png", 100, 100);
    Queue({wxString::FromUTF8(m_home.Root() + "/broken.png"), wxString::FromUTF8(m_home.Root() + "/gone.png"),
           good});
    SetPosition(-1);

    // The position moves even when the picture fails: the first run goes from -1 to 0 and meets
    // the broken file, the second goes to 1 and meets the missing one. The change after the loop
    // reaches 2, the good picture. If a failure left the position alone, the broken file would
    // come up at every run.
    for (const char* problem : {"could not be read", "names no picture file"})
    {
        const ChangeOutcome outcome = ChangeWallpaper(StepDirection::Next, m_dataDir, kScreen);
        ASSERT_TRUE(outcome.IsFailure());
        EXPECT_TRUE(outcome.GetMessage().Contains(problem)) << outcome.GetMessage();
        // Each names its own entry or file, and both are one kind of failure.
        EXPECT_EQ(outcome.GetFailureKind(), FailureKind::PictureUnusable);
        EXPECT_FALSE(Exists(std::string(BitmapPath().utf8_str())));
    }
    const ChangeOutcome outcome = ChangeWallpaper(StepDirection::Next, m_dataDir, kScreen);
    EXPECT_EQ(outcome.GetKind(), ChangeOutcome::Kind::Changed) << outcome.GetMessage();
    EXPECT_EQ(outcome.GetPicturePath(), good);
}

// The position is stored before the desktop changes: a change whose position cannot be kept would
// bring the same picture back at every run, so nothing changes at all.
TEST_F(ChangeWallpaperTest, APositionThatCannotBeStoredChangesNothing)
{
    XvfbServer server("320x240x24");
    ASSERT_TRUE(server.IsRunning());
    ScopedEnv backend("LUMORA_DESKTOP_BACKEND", "x11");
    Queue({Picture("a.png", 100, 100), Picture("b.png", 100, 100)});
    SetPosition(0);
    ASSERT_TRUE(
        platform::SetDesktopValue(platform::DesktopKey::Desktop, stored_key::kWallpaper, "/earlier.bmp"));
    // A folder where the settings' lock file belongs: the lock cannot be taken, at once.
    const std::string lock =
        std::string(storage::PlaceFilePath(storage::Place::Settings).utf8_str()) + ".lock";
    // Storing the values above may have left a lock file, and a folder cannot be created under a
    // name that is taken. Removing a path that does not exist is no error.
    std::filesystem::remove(lock);
    ASSERT_TRUE(std::filesystem::create_directory(lock));

    const ChangeOutcome outcome = ChangeWallpaper(StepDirection::Next, m_dataDir, kScreen);
    ASSERT_TRUE(outcome.IsFailure());
    EXPECT_EQ(ExitStatusFor(outcome), 1);
    EXPECT_TRUE(outcome.GetMessage().StartsWith(
        "The wallpaper was not changed: the queue position cannot be stored."))
        << outcome.GetMessage();
    EXPECT_TRUE(outcome.GetMessage().Contains("Lumora.conf.lock")) << outcome.GetMessage();
    EXPECT_FALSE(Exists(std::string(BitmapPath().utf8_str())));
    EXPECT_EQ(Recorded(stored_key::kWallpaper), "/earlier.bmp");
    std::filesystem::remove(lock);
    // Still 0: the step to the second picture, position 1, was not kept.
    EXPECT_EQ(Position(), 0);
}

// Absent is nothing to do; unreadable is a failure that names the file, for the queue and the settings.
TEST_F(ChangeWallpaperTest, AnUnreadableQueueOrSettingsFileFailsNamingIt)
{
    // With no desktop, the change would fail in any case. Expecting the file's own message shows
    // that an unreadable file is reported ahead of the missing desktop.
    ScopedEnv backend("LUMORA_DESKTOP_BACKEND", "none");
    const struct
    {
        std::string folderInPlaceOf;
        const char* named;
    } cases[] = {
        {std::string(m_queuePath.utf8_str()), "wallpapers.dat\" cannot be read: a folder has its name."},
        {std::string(storage::PlaceFilePath(storage::Place::Settings).utf8_str()),
         "Lumora.conf\" cannot be read: a folder has its name."}};
    Queue({Picture("a.png", 100, 100)});
    for (const auto& c : cases)
    {
        const std::string aside = c.folderInPlaceOf + ".aside";
        // The queue file exists, but this test stores no setting itself, so the settings file may
        // not. What is there is moved aside and put back after the case, so that in the second
        // case the queue is readable again and the settings file alone causes the failure.
        if (Exists(c.folderInPlaceOf))
            std::filesystem::rename(c.folderInPlaceOf, aside);
        std::filesystem::create_directories(c.folderInPlaceOf);
        for (bool refresh : {false, true})
        {
            const ChangeOutcome outcome = refresh ? RefreshWallpaper(m_dataDir, {kScreen})
                                                  : ChangeWallpaper(StepDirection::Next, m_dataDir, kScreen);
            ASSERT_TRUE(outcome.IsFailure()) << c.named;
            EXPECT_TRUE(outcome.GetMessage().Contains(c.named)) << outcome.GetMessage();
        }
        // This removes a folder only while it is empty, so it also relies on the calls above
        // having put nothing inside.
        std::filesystem::remove(c.folderInPlaceOf);
        if (Exists(aside))
            std::filesystem::rename(aside, c.folderInPlaceOf);
    }
    EXPECT_FALSE(Exists(std::string(BitmapPath().utf8_str())));
}
