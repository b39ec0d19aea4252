#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/TextFile.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace
{

struct DecodeCase
{
    const char* name;
    std::string bytes;
    std::vector<wxString> lines;
};

std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

// Runs the write as an ordinary user: root would write into a read-only folder regardless.
bool WriteAsUser(const std::string& path, const std::vector<wxString>& lines)
{
    if (geteuid() != 0)
        return WriteTextLinesAtomic(path, lines).IsOk();
    const pid_t child = fork();
    if (child == 0)
    {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        _exit(WriteTextLinesAtomic(path, lines) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(TextFile, DecodesEveryMarkAndLineEnd)
{
    const wxString eAcute = wxString::FromUTF8("\xC3\xA9");
    const wxString clef = wxString::FromUTF8("\xF0\x9D\x84\x9E"); // outside the 16-bit plane
    const std::string filler(65535, 'x');                         // ends one byte before the first piece does
    const std::vector<DecodeCase> cases = {
        {"empty file", "", {}},
        {"plain UTF-8 with CR LF", "1 | a\r\n2 | b\r\n", {"1 | a", "2 | b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"mixed, last line without end", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"empty lines count", "\r\n\r\nx\r\n", {"", "", "x"}},
        {"UTF-8 mark",
         "\xEF\xBB\xBF"
         "\xC3\xA9\r\n",
         {eAcute}},
        {"UTF-16 LE mark", Bytes({0xFF, 0xFE, 0xE9, 0, '\r', 0, '\n', 0, 'b', 0}), {eAcute, "b"}},
        {"UTF-16 BE mark", Bytes({0xFE, 0xFF, 0, 0xE9, 0, '\n', 0xD8, 0x34, 0xDD, 0x1E}), {eAcute, clef}},
        {"UTF-32 LE mark", Bytes({0xFF, 0xFE, 0, 0, 0x1E, 0xD1, 1, 0, '\n', 0, 0, 0}), {clef}},
        {"UTF-32 BE mark", Bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, 0xE9, 0, 0, 0, '\r'}), {eAcute}},
        // The reader takes the file in pieces of 64 KiB; a line, a CR LF pair or a character cut by
        // the end of a piece is still one.
        {"CR LF across a piece end", filler + "\r\nb", {wxString(filler), "b"}},
        {"character across a piece end", filler + "\xC3\xA9\n", {wxString(filler) + eAcute}},
        {"line over several pieces", std::string(200000, 'y'), {wxString(std::string(200000, 'y'))}},
        {"UTF-8 mark, CR at a piece end, then CR",
         "\xEF\xBB\xBF" + filler.substr(3) + "\r\r",
         {wxString(filler.substr(3)), ""}},
    };
    TempHome dir;
    for (const DecodeCase& c : cases)
    {
        const std::string path = dir.Path("t.txt");
        WriteFile(path, c.bytes);
        const ResultOr<std::vector<wxString>> lines = ReadTextLinesIfPresent(path);
        ASSERT_TRUE(lines) << c.name;
        EXPECT_EQ(*lines, c.lines) << c.name;
    }
    // An absent file: no lines and no failure when it may be absent, a failure for a reader that
    // needs the file.
    const ResultOr<std::vector<wxString>> absent = ReadTextLinesIfPresent(dir.Path("absent.txt"));
    ASSERT_TRUE(absent);
    EXPECT_TRUE(absent->empty());
    int lines = 0;
    const Result each = ForEachTextLine(dir.Path("absent.txt"), [&lines](const wxString&) { ++lines; });
    EXPECT_FALSE(each);
    EXPECT_EQ(each.GetMessage(), "No such file or directory");
    EXPECT_EQ(lines, 0);
}

TEST(TextFile, WritesUtf8WithCrLfAndKeepsUndecodableBytes)
{
    TempHome dir;
    const std::string path = dir.Path("t.txt");
    ASSERT_TRUE(WriteTextLinesAtomic(path, {wxString::FromUTF8("\xC3\xA9t\xC3\xA9"), "", "x"}));
    EXPECT_EQ(ReadFile(path), "\xC3\xA9t\xC3\xA9\r\n\r\nx\r\n");

    // A Latin-1 name in an old file must survive a read and a rewrite byte for byte.
    WriteFile(path, "3 | /pics/caf\xE9.jpg\r\n");
    const ResultOr<std::vector<wxString>> lines = ReadTextLinesIfPresent(path);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 1u);
    ASSERT_TRUE(WriteTextLinesAtomic(path, *lines));
    EXPECT_EQ(ReadFile(path), "3 | /pics/caf\xE9.jpg\r\n");
}

TEST(TextFile, FailedWriteLeavesOldFileAndNoLeftovers)
{
    TempHome dir;
    const std::string folder = dir.Path("locked");
    chmod(dir.Path().c_str(), 0755);
    mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/wallpapers.dat";
    WriteFile(path, "1 | old\r\n");
    chmod(path.c_str(), 0666);
    chmod(folder.c_str(), 0555);

    EXPECT_FALSE(WriteAsUser(path, {"2 | new"}));
    EXPECT_EQ(ReadFile(path), "1 | old\r\n");

    const Result missing = WriteFileAtomic(dir.Path("missing/folder/file.bmp"), "x", 1);
    EXPECT_FALSE(missing);
    // The message names the file and the reason, for the person who reads it.
    EXPECT_NE(wxNOT_FOUND, missing.GetMessage().Find(dir.PathWx("missing/folder/file.bmp")));
    EXPECT_NE(wxNOT_FOUND, missing.GetMessage().Find("No such file or directory"));

    chmod(folder.c_str(), 0755);
    ASSERT_TRUE(WriteTextLinesAtomic(path, {"2 | new"}));
    EXPECT_EQ(ReadFile(path), "2 | new\r\n");
    int entries = 0;
    DIR* d = opendir(folder.c_str());
    while (dirent* e = readdir(d))
        entries += e->d_name[0] != '.';
    closedir(d);
    EXPECT_EQ(entries, 1) << "temporary files left behind";
}

TEST(TextFile, ReplacementKeepsTheOldFilesAccess)
{
    TempHome dir;
    const std::string path = dir.Path("t.txt");
    WriteFile(path, "old");
    chmod(path.c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomic(path, "new", 3));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadFile(path), "new");
}

TEST(TextFile, DerivedDataReplacesInOneStepWithoutLeftovers)
{
    TempHome dir;
    const std::string folder = dir.Path("data");
    mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/LMRWallpaper.bmp";
    const auto write = [&path](const std::string& bytes)
    {
        AtomicFile file(path, FileKind::DerivedData);
        file.Write(bytes.data(), bytes.size());
        return file.Commit();
    };
    // The first write has no file to swap with; later ones replace it and keep its access.
    ASSERT_TRUE(write("first"));
    EXPECT_EQ(ReadFile(path), "first");
    chmod(path.c_str(), 0640);
    const int reader = open(path.c_str(), O_RDONLY); // a desktop that has the old file open
    ASSERT_TRUE(write("second"));
    EXPECT_EQ(ReadFile(path), "second");
    char old[8] = {};
    EXPECT_EQ(read(reader, old, sizeof old - 1), 5);
    EXPECT_STREQ(old, "first");
    close(reader);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    int entries = 0;
    DIR* d = opendir(folder.c_str());
    while (dirent* e = readdir(d))
        entries += e->d_name[0] != '.';
    closedir(d);
    EXPECT_EQ(entries, 1) << "the old file or a temporary one was left behind";

    // A folder that is not there is still a failure.
    AtomicFile missing(dir.Path("missing/LMRWallpaper.bmp"), FileKind::DerivedData);
    missing.Write("x", 1);
    EXPECT_FALSE(missing.Commit());
}

// The lists are read only from a regular file of a sane size: a device, a named pipe or a link to one
// in the place of wallpapers.dat is refused at once, with the reason, and never read.
TEST(TextFile, AListIsReadOnlyFromARegularFile)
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
        {"a file larger than any list",
         [](const std::string& path)
         {
             WriteFile(path, "1 | /a.png\r\n");
             ASSERT_EQ(truncate(path.c_str(), (off_t(256) << 20) + 1), 0);
         },
         "it is larger than 256 MB"},
    };
    for (const Case& c : cases)
    {
        TempHome dir;
        const std::string path = dir.Path("wallpapers.dat");
        c.arrange(path);
        EXPECT_TRUE(RunInChild(
            [&path, &c]
            {
                // A reader that waits or reads without end fails here instead of hanging.
                alarm(60);
                int lines = 0;
                const Result each = ForEachTextLine(path, [&lines](const wxString&) { ++lines; });
                const ResultOr<std::vector<wxString>> whole = ReadTextLinesIfPresent(path);
                return !each && each.GetMessage().StartsWith(c.reason) && lines == 0 && !whole &&
                       whole.GetMessage().StartsWith(c.reason);
            }))
            << c.name;
    }
}

// A person's link at the name of a list is written through: the file it leads to changes, the link
// stays.
TEST(TextFile, AWriteGoesThroughALinkAndKeepsIt)
{
    TempHome dir;
    dir.Folder("data");
    dir.Folder("elsewhere");
    const std::string path = dir.Path("data/folders.dat");
    WriteFile(dir.Path("elsewhere/folders.dat"), "old\r\n");
    ASSERT_EQ(symlink("../elsewhere/folders.dat", path.c_str()), 0);
    ASSERT_TRUE(WriteTextLinesAtomic(path, {"new"}));
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile(dir.Path("elsewhere/folders.dat")), "new\r\n");
    int entries = 0;
    for (const char* folder : {"data", "elsewhere"})
    {
        DIR* d = opendir(dir.Path(folder).c_str());
        while (dirent* e = readdir(d))
            entries += e->d_name[0] != '.' || std::string(e->d_name).find(".lumora-") != std::string::npos;
        closedir(d);
    }
    EXPECT_EQ(entries, 2) << "temporary files left behind";
}
