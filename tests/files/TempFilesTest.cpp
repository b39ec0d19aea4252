/*
 * Checks which file names count as a writer's temporary file and which of those files a cleanup
 * removes. The first test puts fixed names and freshly made ones through the same name check. The
 * second has a child process create a temporary file and exit while the test process holds another
 * open, then runs the cleanup beside look-alike names. The held file replaces the target last, so
 * a cleanup that took it would also break that step.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/file.h>

#include "files/TempFiles.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

// Only names with the writers' marker count: a person's own "<name>.<word>.tmp" beside the data files
// is never taken for a left-over temporary file.
TEST(TempFiles, OnlyTheWritersMarkedNamesCount)
{
    struct Case
    {
        const char* name;
        bool isTemp;
    };
    // Most refused names miss the accepted form in one part: the leading dot, the target's name
    // with its case, the marker, six letters or digits, or the ending. "x3Fq9" is one short,
    // "x3Fq9Zz" one long, and "x3F_9Z" has the right length but a wrong character.
    const Case cases[] = {
        {".wallpapers.dat.lumora-x3Fq9Z.tmp", true},
        {".wallpapers.dat.lumora-000000.tmp", true},
        {"wallpapers.dat", false},
        {"wallpapers.dat.backup", false},
        {"wallpapers.dat.x3Fq9Z.tmp", false},
        {"wallpapers.dat.before.tmp", false},
        {"wallpapers.dat.lumora-x3Fq9Z.tmp", false},
        {".wallpapers.dat.lumora-x3Fq9Z", false},
        {".wallpapers.dat.lumora-x3Fq9.tmp", false},
        {".wallpapers.dat.lumora-x3Fq9Zz.tmp", false},
        {".wallpapers.dat.lumora-x3F_9Z.tmp", false},
        {".wallpapers.dat.lumora-x3Fq9Z.tmp.1", false},
        {".wallpapers.dat.x3Fq9Z.tmp", false},
        {".folders.dat.lumora-x3Fq9Z.tmp", false},
        {".Wallpapers.dat.lumora-x3Fq9Z.tmp", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::IsTempFileNameOf(c.name, "wallpapers.dat"), c.isTemp) << c.name;
    // The maker and the check must agree, or the cleanup would overlook the writers' own files.
    for (int i = 0; i < 20; ++i)
    {
        const wxString made = platform::MakeTempFileName("/some/folder/wallpapers.dat");
        EXPECT_TRUE(made.StartsWith("/some/folder/.wallpapers.dat.lumora-")) << made;
        EXPECT_TRUE(platform::IsTempFileNameOf(made.AfterLast('/'), "wallpapers.dat")) << made;
    }
}

// Killed writers' files go, a live writer's file stays and can still replace the target.
TEST(TempFiles, AbandonedFilesAreRemovedAndLiveOnesKept)
{
    TempHome home;
    const wxString target = wxString::FromUTF8(home.Root() + "/wallpapers.dat");
    WriteFile(home.Root() + "/wallpapers.dat", "old\n");

    // A writer that dies with its file open, as a killed one does.
    wxString deadPath;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        wxFile file;
        const ResultOr<wxString> path = platform::CreateTempFileBeside(target, file);
        const std::string bytes = path ? std::string(path->utf8_str()) : std::string();
        (void)!write(pipeFds[1], bytes.data(), bytes.size());
        // _exit runs no destructors, so the file object gets no chance to tidy up; the kernel
        // closes the descriptor.
        _exit(path ? 0 : 1);
    }
    // While this end stayed open, the read below would wait forever if the child sent nothing.
    close(pipeFds[1]);
    char buffer[4096];
    const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
    close(pipeFds[0]);
    int status = 0;
    // The child must be gone before the cleanup runs, or its file would still be held open.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_GT(got, 0);
    deadPath = wxString::FromUTF8(buffer, static_cast<size_t>(got));
    ASSERT_TRUE(Exists(deadPath.utf8_string()));

    wxFile live;
    const ResultOr<wxString> made = platform::CreateTempFileBeside(target, live);
    ASSERT_TRUE(made) << made.GetMessage();
    const wxString livePath = *made;
    ASSERT_EQ(live.Write("new\n", 4), 4u);
    const std::string others[] = {"wallpapers.dat.backup", "wallpapers.dat.x3Fq9Z.tmp",
                                  "wallpapers.dat.before.tmp", ".folders.dat.lumora-x3Fq9Z.tmp"};
    for (const std::string& other : others)
        WriteFile(home.Root() + "/" + other, "keep");

    platform::RemoveAbandonedTempFiles(target);
    EXPECT_FALSE(Exists(deadPath.utf8_string()));
    EXPECT_TRUE(Exists(livePath.utf8_string()));
    for (const std::string& other : others)
        EXPECT_TRUE(Exists(home.Root() + "/" + other)) << other;

    // As the wallpaper bitmap is replaced: no flush, the names swapped while the file is still held.
    EXPECT_TRUE(platform::ReplaceWithTempFile(live, livePath, target, false));
    EXPECT_EQ(ReadFile(home.Root() + "/wallpapers.dat"), "new\n");
    // After a swap the old file bears the temporary name, so this also shows that it was removed.
    EXPECT_FALSE(Exists(livePath.utf8_string()));
}
