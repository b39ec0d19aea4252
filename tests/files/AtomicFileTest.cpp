// Files replaced in one step (AtomicFile, WriteFileAtomic) on real files: the old file stays until
// the new one is whole, its access and a person's link at its name are kept, and no temporary file is
// left behind, whatever failed.
#include <dirent.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/TextFile.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace
{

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

TEST(AtomicFile, FailedWriteLeavesOldFileAndNoLeftovers)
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

TEST(AtomicFile, ReplacementKeepsTheOldFilesAccess)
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

TEST(AtomicFile, DerivedDataReplacesInOneStepWithoutLeftovers)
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

// A person's link at the name of a list is written through: the file it leads to changes, the link
// stays.
TEST(AtomicFile, AWriteGoesThroughALinkAndKeepsIt)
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

// A replacement that fails after its temporary file exists (here a folder took the target's name
// between the write and the rename) leaves the target's folder as it found it.
TEST(AtomicFile, ACommitThatFailsLeavesNoTemporaryFile)
{
    TempHome home;
    const std::string folder = home.Path("data");
    MakeFolders(folder);
    const wxString target = wxString::FromUTF8(folder + "/wallpapers.dat");
    AtomicFile file(target);
    ASSERT_TRUE(file.Write("1 | /p.jpg\r\n", 12));
    MakeFolders(folder + "/wallpapers.dat/inside");
    const Result committed = file.Commit();
    EXPECT_FALSE(committed);
    EXPECT_TRUE(committed.GetMessage().Contains("wallpapers.dat")) << committed.GetMessage();
    EXPECT_EQ(OtherFiles(folder, {"wallpapers.dat"}), std::vector<std::string>());
    EXPECT_TRUE(fs::is_directory(folder + "/wallpapers.dat/inside"));
}
