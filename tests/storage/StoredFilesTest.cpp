// What may sit at the name of a stored file instead of the file: a device, a named pipe, a socket, a
// link to one of them, a file far too large, a link at the lock; and what a person may keep there: a
// link to settings kept elsewhere, a line that is not UTF-8. Nothing of it may hold a program up, use
// up its memory or have a write land where a stranger's link leads; the person's own link and bytes
// stay as they are.
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "storage/Store.h"
#include "storage/StoredKeys.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace
{

std::string PathOf(storage::Place place)
{
    return std::string(storage::PlaceFilePath(place).fn_str());
}

std::string Folder()
{
    return fs::path(PathOf(storage::Place::Settings)).parent_path().string();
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

// In a child that ends within a minute and has little memory: a reader that waits on a named pipe,
// or reads a device to its end, fails the test instead of hanging it or taking the machine's memory.
bool RunBounded(const std::function<bool()>& body)
{
    return RunInChild(
        [&body]
        {
            alarm(60);
#if !defined(__SANITIZE_ADDRESS__)
            const rlimit memory{rlim_t(1) << 30, rlim_t(1) << 30};
            setrlimit(RLIMIT_AS, &memory);
#endif
            return body();
        });
}

void MakeSocket(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    close(fd);
}

// The names in the folder that are neither given nor the lock files: what a write left behind.
std::vector<std::string> Leftovers(const std::string& folder, const std::vector<std::string>& known)
{
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        const bool lock = name.size() >= 5 && name.compare(name.size() - 5, 5, ".lock") == 0;
        if (!lock && std::find(known.begin(), known.end(), name) == known.end())
            others.push_back(name);
    }
    return others;
}

} // namespace

TEST(StoredFiles, OnlyARegularFileIsRead)
{
    struct Case
    {
        const char* name;
        std::function<void(const std::string& path)> arrange;
        const char* reason;
    };
    const Case cases[] = {
        {"a link to /dev/zero",
         [](const std::string& path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); },
         "it is a device, not a file"},
        {"a named pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         "it is a named pipe, not a file"},
        {"a link to a named pipe",
         [](const std::string& path)
         {
             ASSERT_EQ(mkfifo((path + "-pipe").c_str(), 0600), 0);
             ASSERT_EQ(symlink((path + "-pipe").c_str(), path.c_str()), 0);
         },
         "it is a named pipe, not a file"},
        {"a socket", [](const std::string& path) { MakeSocket(path); }, "it is a socket, not a file"},
        {"a file larger than any settings file",
         [](const std::string& path)
         {
             WriteFile(path, "Interval=5\n");
             fs::resize_file(path, (std::uintmax_t(4) << 20) + 1);
         },
         "it is larger than 4 MB"},
    };
    for (const storage::Place place : {storage::Place::Settings, storage::Place::DesktopValues})
    {
        for (const Case& c : cases)
        {
            TempHome home;
            MakeFolders(Folder());
            const std::string path = PathOf(place);
            c.arrange(path);
            if (testing::Test::HasFatalFailure())
                return;
            const fs::file_type type = fs::symlink_status(path).type();
            EXPECT_TRUE(RunBounded(
                [place, &c, &path]
                {
                    bool handed = false;
                    const Result read =
                        storage::Read(place, [&handed](const storage::StoredValues&) { handed = true; });
                    const Result changed = storage::Change(place,
                                                           [](storage::StoredValues& values)
                                                           {
                                                               values.WriteText("Wallpaper", "x");
                                                               return Result::Ok();
                                                           });
                    const wxString name = fs::path(path).filename().string();
                    return !read && !handed && read.GetMessage().Contains(name) &&
                           read.GetMessage().Contains(c.reason) && !changed &&
                           changed.GetMessage().Contains(name) && changed.GetMessage().Contains(c.reason);
                }))
                << c.name << " at " << path;
            EXPECT_EQ(fs::symlink_status(path).type(), type) << c.name;
            EXPECT_EQ(Leftovers(Folder(), {fs::path(path).filename().string(), "Lumora.conf-pipe",
                                           "desktop.conf-pipe"}),
                      std::vector<std::string>())
                << c.name;
        }
    }
}

// A lock is never taken through a link: one planted at the lock's name would have the programs
// create a file wherever it leads. Nor is anything but a file used as the lock.
TEST(StoredFiles, TheLockIsNeverTakenThroughALinkOrAPipe)
{
    struct Case
    {
        const char* name;
        std::function<void(const std::string& lock, const std::string& victim)> arrange;
        const char* reason;
    };
    const Case cases[] = {
        {"a link to a file that does not exist",
         [](const std::string& lock, const std::string& victim)
         { ASSERT_EQ(symlink(victim.c_str(), lock.c_str()), 0); },
         "it is a link"},
        {"a link to a file that exists",
         [](const std::string& lock, const std::string& victim)
         {
             WriteFile(victim, "keep me");
             ASSERT_EQ(symlink(victim.c_str(), lock.c_str()), 0);
         },
         "it is a link"},
        {"a named pipe",
         [](const std::string& lock, const std::string&) { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); },
         "it is not a file"},
    };
    for (const Case& c : cases)
    {
        TempHome home;
        ASSERT_TRUE(WriteInterval(5));
        const std::string lock = PathOf(storage::Place::Settings) + ".lock";
        const std::string victim = home.Path("victim");
        fs::remove(lock);
        c.arrange(lock, victim);
        if (testing::Test::HasFatalFailure())
            return;
        const bool victimExisted = fs::exists(victim);
        EXPECT_TRUE(RunBounded(
            [&c]
            {
                const Result changed = WriteInterval(30);
                return !changed && changed.GetMessage().Contains("Lumora.conf.lock") &&
                       changed.GetMessage().Contains(c.reason);
            }))
            << c.name;
        EXPECT_EQ(ReadFile(PathOf(storage::Place::Settings)), "Interval=5\n") << c.name;
        EXPECT_EQ(victimExisted ? ReadFile(victim) : std::string(fs::exists(victim) ? "made" : "absent"),
                  victimExisted ? "keep me" : "absent")
            << c.name;
    }
}

// Settings kept with a person's other dotfiles and linked into place stay linked: a change writes
// the file the link leads to, beside it, and the link stays as the person made it.
TEST(StoredFiles, APersonsLinkToTheSettingsIsWrittenThrough)
{
    struct Case
    {
        const char* name;
        const char* link;   // the link's text at Lumora.conf
        const char* target; // where the settings are, below the home
        bool targetExists;
        const char* between = nullptr; // a second link on the way, below the home
    };
    const Case cases[] = {
        {"a link to a file", nullptr, "dotfiles/lumora.conf", true},
        {"a relative link", "../../../dotfiles/lumora.conf", "dotfiles/lumora.conf", true},
        {"a chain of two links", nullptr, "dotfiles/lumora.conf", true, "dotfiles/current.conf"},
        {"a link to a file not made yet", nullptr, "dotfiles/lumora.conf", false},
    };
    for (const Case& c : cases)
    {
        TempHome home;
        MakeFolders(Folder());
        MakeFolders(home.Path("dotfiles"));
        const std::string target = home.Path(c.target);
        if (c.targetExists)
            WriteFile(target, "# mine\nInterval=5\nWallpaperIndex=2\n");
        std::string linkText = c.link ? c.link : target;
        if (c.between)
        {
            ASSERT_EQ(symlink(target.c_str(), home.Path(c.between).c_str()), 0);
            linkText = home.Path(c.between);
        }
        const std::string settings = PathOf(storage::Place::Settings);
        ASSERT_EQ(symlink(linkText.c_str(), settings.c_str()), 0);

        const Result changed = WriteInterval(30);
        EXPECT_TRUE(changed) << c.name << ": " << changed.GetMessage();
        EXPECT_TRUE(fs::is_symlink(settings)) << c.name;
        EXPECT_EQ(fs::read_symlink(settings).string(), linkText) << c.name;
        EXPECT_EQ(ReadFile(target),
                  c.targetExists ? "# mine\nInterval=30\nWallpaperIndex=2\n" : "Interval=30\n")
            << c.name;
        long interval = 0;
        EXPECT_TRUE(storage::Read(storage::Place::Settings, [&interval](const storage::StoredValues& values)
                                  { values.ReadNumber(stored_key::kInterval, interval); }));
        EXPECT_EQ(interval, 30) << c.name;
        EXPECT_EQ(Leftovers(Folder(), {"Lumora.conf"}), std::vector<std::string>()) << c.name;
        EXPECT_EQ(Leftovers(home.Path("dotfiles"), {"lumora.conf", "current.conf"}),
                  std::vector<std::string>())
            << c.name;
    }

    // A chain that never ends is refused, naming the file, and every link stays.
    TempHome home;
    MakeFolders(Folder());
    const std::string settings = PathOf(storage::Place::Settings);
    ASSERT_EQ(symlink(home.Path("loop").c_str(), settings.c_str()), 0);
    ASSERT_EQ(symlink(settings.c_str(), home.Path("loop").c_str()), 0);
    const Result looped = WriteInterval(30);
    EXPECT_FALSE(looped);
    EXPECT_TRUE(looped.GetMessage().Contains("Lumora.conf") &&
                looped.GetMessage().Contains("Too many levels of symbolic links"))
        << looped.GetMessage();
    EXPECT_TRUE(fs::is_symlink(settings) && fs::is_symlink(home.Path("loop")));
}

// The settings are read as UTF-8; a byte that is not (a line typed in Latin-1) is written back as it
// was, and the rest of the file is not taken for Latin-1 because of it. A byte-order mark stays.
TEST(StoredFiles, WhatThePersonWroteIsKeptByteForByte)
{
    // Long enough that the text crosses every buffer size a reader might use, in mid-character.
    std::string accents;
    for (int i = 0; i < 1500; ++i)
        accents += "\xC3\xA9";
    const std::string cases[] = {
        "Note=caf\xC3\xA9\nName=Jos\xE9 Ol\xE9\nInterval=5\n",
        "\xEF\xBB\xBFNote=caf\xC3\xA9\nInterval=5\n",
        "Long=" + accents + "\nName=\xE9t\xE9\nInterval=5\n",
    };
    for (const std::string& text : cases)
    {
        TempHome home;
        MakeFolders(Folder());
        WriteFile(PathOf(storage::Place::Settings), text);
        wxString note;
        long interval = 0;
        ASSERT_TRUE(storage::Read(storage::Place::Settings,
                                  [&](const storage::StoredValues& values)
                                  {
                                      values.ReadText("Note", note);
                                      values.ReadNumber(stored_key::kInterval, interval);
                                  }));
        EXPECT_EQ(interval, 5) << text;
        if (text.find("Note=") != std::string::npos)
        {
            EXPECT_EQ(note, wxString::FromUTF8("caf\xC3\xA9")) << text;
        }
        ASSERT_TRUE(WriteInterval(30));
        std::string expected = text;
        expected.replace(expected.find("Interval=5"), 10, "Interval=30");
        EXPECT_EQ(ReadFile(PathOf(storage::Place::Settings)), expected);
    }
}
