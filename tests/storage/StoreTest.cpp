// The storage library on real files in a private home: each operation's success, and its failures
// (absent, unreadable, locked past the wait, read-only folder, full disk), with nothing left behind.
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/TextFile.h"
#include "linux/FileLock.h"
#include "storage/Store.h"
#include "storage/StoredKeys.h"
#include "storage/WallpaperQueue.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestWaitClock.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace
{

std::string SettingsPath()
{
    return storage::PlaceFilePath(storage::Place::Settings).ToStdString();
}

Result WriteInterval(long minutes)
{
    return storage::Change(storage::Place::Settings,
                           [minutes](storage::StoredValues& values)
                           {
                               values.WriteNumber(stored_key::kInterval, minutes);
                               return Result::Ok();
                           });
}

} // namespace

TEST(Store, ValuesKeepTheirKindsAndTextAtTheRootOfTheFile)
{
    TempHome home;
    EXPECT_EQ(SettingsPath(), home.ConfigHome() + "/Tandrel/Lumora/Lumora.conf");
    ASSERT_TRUE(storage::Change(storage::Place::Settings,
                                [](storage::StoredValues& values)
                                {
                                    values.WriteBool(stored_key::kChangeAtInterval, true);
                                    values.WriteNumber(stored_key::kInterval, 15);
                                    values.WriteText(stored_key::kBackground, "#FF8000");
                                    values.WriteText(stored_key::kDesktopBackend, "$HOME/Pictures \"x\"");
                                    return Result::Ok();
                                }));
    const std::string text = ReadFile(SettingsPath());
    EXPECT_NE(text.find("ChangeAtInterval=1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Interval=15\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Background=#FF8000\n"), std::string::npos) << text;
    EXPECT_EQ(text.find('['), std::string::npos) << "no groups expected:\n" << text;

    bool flag = false, exists = false;
    long number = 0;
    wxString stored;
    ASSERT_TRUE(storage::Read(storage::Place::Settings,
                              [&](const storage::StoredValues& values)
                              {
                                  exists = values.Exists();
                                  values.ReadBool(stored_key::kChangeAtInterval, flag);
                                  values.ReadNumber(stored_key::kInterval, number);
                                  values.ReadText(stored_key::kDesktopBackend, stored);
                              }));
    EXPECT_TRUE(exists && flag);
    EXPECT_EQ(number, 15);
    // Stored text comes back as written, environment references included.
    EXPECT_EQ(stored, "$HOME/Pictures \"x\"");
}

// Each change starts from the file as it is then: values another program wrote since stay, and the
// later writer of one value wins.
TEST(Store, AChangeKeepsWhatOthersWroteSince)
{
    TempHome home;
    ASSERT_TRUE(WriteInterval(5));
    WriteFile(SettingsPath(), ReadFile(SettingsPath()) + "WallpaperIndex=3\nStale=1\n");
    ASSERT_TRUE(storage::Change(storage::Place::Settings,
                                [](storage::StoredValues& values)
                                {
                                    values.WriteNumber(stored_key::kInterval, 15);
                                    values.Remove("Stale");
                                    return Result::Ok();
                                }));
    EXPECT_EQ(ReadFile(SettingsPath()), "Interval=15\nWallpaperIndex=3\n");

    // A change that fails writes nothing of what it did before failing.
    const Result refused = storage::Change(storage::Place::Settings,
                                           [](storage::StoredValues& values)
                                           {
                                               values.WriteNumber(stored_key::kInterval, 99);
                                               return Result::Fail("changed its mind");
                                           });
    EXPECT_EQ(refused.GetMessage(), "changed its mind");
    EXPECT_EQ(ReadFile(SettingsPath()), "Interval=15\nWallpaperIndex=3\n");
}

TEST(Store, AnAbsentPlaceReadsEmptyAndNothingIsCreated)
{
    TempHome home;
    bool exists = true, has = true;
    ASSERT_TRUE(storage::Read(storage::Place::Settings,
                              [&](const storage::StoredValues& values)
                              {
                                  exists = values.Exists();
                                  long interval = 0;
                                  has = values.ReadNumber(stored_key::kInterval, interval);
                              }));
    EXPECT_FALSE(exists);
    EXPECT_FALSE(has);
    // A change that writes nothing creates nothing either.
    ASSERT_TRUE(
        storage::Change(storage::Place::Settings, [](storage::StoredValues&) { return Result::Ok(); }));
    const ResultOr<int> index = WallpaperQueue::ReadIndex();
    ASSERT_TRUE(index) << index.GetMessage();
    EXPECT_EQ(*index, 0) << "an absent position reads as 0";
    EXPECT_FALSE(Exists(SettingsPath()));
    EXPECT_FALSE(Exists(home.ConfigHome() + "/Tandrel/Lumora/desktop.conf"));
}

TEST(Store, MalformedLinesAreKeptAndGoodValuesStillRead)
{
    TempHome home;
    MakeFolders(home.ConfigHome() + "/Tandrel/Lumora");
    WriteFile(SettingsPath(), "Interval=7\nthis line is no entry\n=\n[broken\nStyle=2\nWallpaperIndex=4x\n");
    long interval = 0, index = 0;
    ASSERT_TRUE(storage::Read(storage::Place::Settings,
                              [&](const storage::StoredValues& values)
                              {
                                  values.ReadNumber(stored_key::kInterval, interval);
                                  EXPECT_FALSE(values.ReadNumber(stored_key::kWallpaperIndex, index))
                                      << "a number with junk after it is no number";
                              }));
    EXPECT_EQ(interval, 7);
    ASSERT_TRUE(storage::Change(storage::Place::Settings,
                                [](storage::StoredValues& values)
                                {
                                    values.WriteNumber("Added", 1);
                                    return Result::Ok();
                                }));
    const std::string text = ReadFile(SettingsPath());
    EXPECT_NE(text.find("Interval=7"), std::string::npos) << text;
    EXPECT_NE(text.find("Added=1"), std::string::npos) << text;
}

// Every way a place can refuse: the operation fails with the place and the reason, the file stays
// exactly as it was, and no temporary file is left beside it.
TEST(Store, FailuresLeaveThePlaceAsItWas)
{
    struct Case
    {
        const char* name;
        std::function<void(TempHome&)> arrange;
        bool readFails;
        const char* reason;
    };
    const std::string folder = "/Tandrel/Lumora";
    const Case cases[] = {
        {"a folder in the file's place",
         [](TempHome&)
         {
             fs::remove(SettingsPath());
             MakeFolders(SettingsPath());
         },
         true, "a folder has its name"},
        {"a file that cannot be read", [](TempHome&) { chmod(SettingsPath().c_str(), 0); }, true,
         "Permission denied"},
        {"a read-only folder", [](TempHome&) { chmod(fs::path(SettingsPath()).parent_path().c_str(), 0555); },
         false, "Permission denied"},
        {"a file where the folder belongs",
         [](TempHome& home)
         {
             fs::remove_all(home.ConfigHome() + "/Tandrel");
             WriteFile(home.ConfigHome() + "/Tandrel", "in the way");
         },
         false, "its folder cannot be created"},
    };
    for (const Case& c : cases)
    {
        TempHome home;
        // Open to others, so that the unprivileged user meets only the case's own fault.
        MakeFolders(home.ConfigHome() + folder);
        for (fs::path p = home.ConfigHome() + folder; p.string().size() >= home.Root().size();
             p = p.parent_path())
            chmod(p.c_str(), 0755);
        const std::string stored = "Interval=5\n";
        WriteFile(SettingsPath(), stored);
        // The lock file is there already, as after any earlier change.
        WriteFile(SettingsPath() + ".lock", "");
        chmod((SettingsPath() + ".lock").c_str(), 0666);
        c.arrange(home);
        EXPECT_TRUE(RunAsNobody(
            [&c]
            {
                const Result read =
                    storage::Read(storage::Place::Settings, [](const storage::StoredValues&) {});
                const Result changed = WriteInterval(30);
                const bool readAsExpected =
                    c.readFails ? !read && read.GetMessage().Contains(c.reason) : read.IsOk();
                return readAsExpected && !changed && changed.GetMessage().Contains("Lumora.conf") &&
                       changed.GetMessage().Contains(c.reason);
            }))
            << c.name;
        const fs::path parent = fs::path(SettingsPath()).parent_path();
        if (!fs::is_directory(parent))
            continue;
        chmod(parent.c_str(), 0755);
        if (fs::is_regular_file(SettingsPath()))
        {
            chmod(SettingsPath().c_str(), 0644);
            EXPECT_EQ(ReadFile(SettingsPath()), stored) << c.name;
        }
        EXPECT_EQ(OtherFiles(parent.string(), {"Lumora.conf", "Lumora.conf.lock"}),
                  std::vector<std::string>())
            << c.name;
    }
}

// A full disk: the new text cannot be written; the old file stays and the temporary file goes.
TEST(Store, AFullDiskFailsAndLeavesNothing)
{
    TempHome home;
    ASSERT_TRUE(WriteInterval(5));
    const std::string before = ReadFile(SettingsPath());
    EXPECT_TRUE(RunInChild(
        []
        {
            FileSizeLimit limit(64);
            const Result changed =
                storage::Change(storage::Place::Settings,
                                [](storage::StoredValues& values)
                                {
                                    values.WriteText(stored_key::kBackground, wxString('x', 200));
                                    return Result::Ok();
                                });
            return !changed && changed.GetMessage().Contains("Lumora.conf") &&
                   changed.GetMessage().Contains("unchanged");
        }));
    EXPECT_EQ(ReadFile(SettingsPath()), before);
    EXPECT_EQ(
        OtherFiles(fs::path(SettingsPath()).parent_path().string(), {"Lumora.conf", "Lumora.conf.lock"}),
        std::vector<std::string>());
}

// A holder that never lets go (a stopped program) is waited for once per process: the first change
// fails after the bounded wait, the next one at once, and neither writes anything.
TEST(Store, ALockHeldPastTheWaitIsWaitedForOnce)
{
    TempHome home;
    ASSERT_TRUE(WriteInterval(5));
    const std::string lockPath = SettingsPath() + ".lock";
    const int holder = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    EXPECT_TRUE(RunInChild(
        []
        {
            TestWaitClock clock;
            storage::SetLockWaitClock(&clock);
            const Result first = WriteInterval(30);
            const auto afterFirst = clock.Passed();
            const ResultOr<int> second = WallpaperQueue::StepIndex(3, StepDirection::Next);
            const bool waitedOnce = afterFirst >= storage::kLockWaitLimit &&
                                    afterFirst < storage::kLockWaitLimit + std::chrono::seconds(1) &&
                                    clock.Passed() == afterFirst;
            storage::SetLockWaitClock(nullptr);
            return waitedOnce && !first &&
                   first.GetMessage().Contains("held the lock file \"" + SettingsPath() +
                                               ".lock\" for more than 10 seconds") &&
                   !second && second.GetMessage().Contains("held the lock file");
        }));
    close(holder);
    EXPECT_EQ(ReadFile(SettingsPath()), "Interval=5\n");
}

// A lock that the holder lets go of during the wait is taken then, and the change is made.
TEST(Store, ALockLetGoDuringTheWaitIsTaken)
{
    TempHome home;
    ASSERT_TRUE(WriteInterval(5));
    const std::string lockPath = SettingsPath() + ".lock";
    EXPECT_TRUE(RunInChild(
        [&lockPath]
        {
            // A second open file of the same lock file holds it against this process's own lock.
            const int holder = open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
            if (holder < 0 || flock(holder, LOCK_EX) != 0)
                return false;
            // Let go of once the wait has gone on for a second of its time.
            TestWaitClock clock;
            clock.At(std::chrono::seconds(1), [holder] { close(holder); });
            storage::SetLockWaitClock(&clock);
            const Result changed = WriteInterval(30);
            storage::SetLockWaitClock(nullptr);
            return changed.IsOk() && clock.Passed() >= std::chrono::seconds(1) &&
                   clock.Passed() < storage::kLockWaitLimit;
        }));
    EXPECT_EQ(ReadFile(SettingsPath()), "Interval=30\n");
}
