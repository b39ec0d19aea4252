/*
 * Starts small shell scripts through the program-starting calls and judges each start by the files
 * that the scripts leave in a temporary home. StartProgram hands back no process id, so its tests
 * wait for a file to appear; StartChildProgram returns the id, and its test waits for the process
 * itself. The checks for leftover children ask about any child of the test process, so a test that
 * leaves one unreaped would disturb the others.
 */
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/log.h>

#include "system/Process.h"
#include "system/linux/ProgramStart.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace
{

// Records its arguments and its open descriptors, then ends.
std::string MakeRecorder(const std::string& dir)
{
    // The space in the name makes every start with this script also a test that the program's path
    // is not split.
    const std::string path = dir + "/recorder with space";
    // The order matters: descriptors are listed first, the arguments go to a temporary name, and
    // the rename comes last. Once "out" exists, both files are therefore complete. Fields end in
    // NUL because an argument may hold any other byte, and with no arguments "out" still appears,
    // empty.
    WriteFile(path,
              "#!/bin/sh\n"
              "out=\"$(dirname \"$0\")/out\"\n"
              "ls /proc/$$/fd > \"$out.fds\"\n"
              "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.tmp\"\n"
              "mv \"$out.tmp\" \"$out\"\n",
              true);
    return path;
}

} // namespace

TEST(Process, PassesArgumentsUnchangedAndRunsNothingElse)
{
    TempHome home;
    const std::string recorder = MakeRecorder(home.Root());
    // No program here creates this file on purpose; it would appear only if a shell evaluated one
    // of the arguments below.
    const std::string pwned = home.Root() + "/pwned";
    const std::vector<std::string> args = {"--next",
                                           "two words",
                                           "\"quoted\" 'single'",
                                           "$HOME ${PATH}",
                                           "a;touch " + pwned,
                                           "`touch " + pwned + "`",
                                           "$(touch " + pwned + ")",
                                           "Ünïcödé ✓",
                                           "",
                                           "back\\slash %f"};
    std::vector<wxString> argv = {wxString::FromUTF8(recorder)};
    for (const std::string& arg : args)
        argv.push_back(wxString::FromUTF8(arg));

    ASSERT_TRUE(platform::StartProgram(argv));
    // The start does not wait for the script to finish, so its output cannot be read straight
    // away.
    ASSERT_TRUE(WaitForFile(home.Root() + "/out", 5000));
    EXPECT_EQ(SplitNul(ReadFile(home.Root() + "/out")), args);
    EXPECT_FALSE(Exists(pwned));
}

TEST(Process, LeavesNoChildBehindAndNoDescriptorOpen)
{
    TempHome home;
    const std::string recorder = MakeRecorder(home.Root());
    // A descriptor without close-on-exec, like a lock file a long-lived parent holds.
    const int held = open("/dev/null", O_RDONLY);
    // Rules out a failed open (-1) and the standard streams 0 to 2, which the started program has
    // open in any case.
    ASSERT_GE(held, 3);

    ASSERT_TRUE(platform::StartProgram({wxString::FromUTF8(recorder)}));
    // The started program is no child of ours: nothing to reap, now or later.
    errno = 0;
    // With WNOHANG a child still running would give 0 and an ended one its id. Only -1 with ECHILD
    // means that there is no child at all.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    ASSERT_TRUE(WaitForFile(home.Root() + "/out", 5000));
    const std::string fds = ReadFile(home.Root() + "/out.fds");
    // The newlines on both sides match a whole line of the listing, so that descriptor 3 is not
    // found in 13.
    EXPECT_EQ(fds.find("\n" + std::to_string(held) + "\n"), std::string::npos) << fds;
    close(held);
}

TEST(Process, WorksBesideAReapingSigchldHandler)
{
    TempHome home;
    const std::string recorder = MakeRecorder(home.Root());
    // wxExecute installs a SIGCHLD handler of its own; one that reaps everything is the worst case.
    struct sigaction reaper = {};
    reaper.sa_handler = [](int)
    {
        // Signals of the same kind can merge while one is pending, so a single call may stand for
        // several ended children. The loop may also take the status of a child that the start
        // itself wants to wait for; the start must still count as a success.
        while (waitpid(-1, nullptr, WNOHANG) > 0)
        {
        }
    };
    struct sigaction old = {};
    sigaction(SIGCHLD, &reaper, &old);
    // EXPECT and not ASSERT up to the end: an early return would leave this handler installed for
    // the tests that follow.
    EXPECT_TRUE(platform::StartProgram({wxString::FromUTF8(recorder), "x"}));
    EXPECT_TRUE(WaitForFile(home.Root() + "/out", 5000));
    sigaction(SIGCHLD, &old, nullptr);
}

TEST(Process, AMissingProgramIsReportedAsFailure)
{
    TempHome home;
    // The failure comes back with its message, for the caller to show; nothing goes to the log.
    CaptureLog log;
    const wxString missing = wxString::FromUTF8(home.Root() + "/no such program");
    const Result started = platform::StartProgram({missing});
    ASSERT_FALSE(started);
    // The reason is the system's own error text for the failed start, so it has to find its way
    // back from the attempt to the caller.
    EXPECT_EQ("Cannot start \"" + missing + "\": No such file or directory", started.GetMessage());
    // An empty command line has no program to name and must fail cleanly instead of reading a
    // first element.
    EXPECT_FALSE(platform::StartProgram({}));
    // Not executable.
    WriteFile(home.Root() + "/plain", "#!/bin/sh\n");
    const Result plain = platform::StartProgram({wxString::FromUTF8(home.Root() + "/plain")});
    ASSERT_FALSE(plain);
    EXPECT_NE(wxNOT_FOUND, plain.GetMessage().Find("Permission denied"));
    EXPECT_TRUE(log.m_errors.empty());
}

TEST(Process, AddsToTheEnvironmentAndReplacesAVariableOfTheSameName)
{
    TempHome home;
    const std::string script = home.Root() + "/env recorder";
    WriteFile(script,
              "#!/bin/sh\n"
              "printf '%s|%s' \"$XDG_ACTIVATION_TOKEN\" \"$LUMORA_KEPT\" > \"$(dirname \"$0\")/env.tmp\"\n"
              "mv \"$(dirname \"$0\")/env.tmp\" \"$(dirname \"$0\")/env\"\n",
              true);
    // The old value has to be replaced, not joined by a second variable of the same name, where it
    // would be uncertain which one the script sees.
    ScopedEnv old("XDG_ACTIVATION_TOKEN", "stale");
    ScopedEnv kept("LUMORA_KEPT", "kept");
    ASSERT_TRUE(platform::StartProgramWithEnvironment({wxString::FromUTF8(script)},
                                                      {"XDG_ACTIVATION_TOKEN=fresh_token-1"}));
    ASSERT_TRUE(WaitForFile(home.Root() + "/env", 5000));
    // Each half proves one thing: "stale|kept" would mean that the new value was not applied, and
    // "fresh_token-1|" that the rest of the environment was lost.
    EXPECT_EQ(ReadFile(home.Root() + "/env"), "fresh_token-1|kept");
}

TEST(Process, AChildProgramStaysOursUntilReapedAndAFailedOneIsReapedAtOnce)
{
    TempHome home;
    const std::string recorder = MakeRecorder(home.Root());
    const int held = open("/dev/null", O_RDONLY);
    ASSERT_GE(held, 3);

    const ResultOr<pid_t> startedChild =
        platform::StartChildProgram({wxString::FromUTF8(recorder), "--refresh"}, {});
    ASSERT_TRUE(startedChild) << startedChild.GetMessage();
    const pid_t child = *startedChild;
    ASSERT_GT(child, 0);
    // The caller's own child, so its end is seen: the recorder has written everything by then.
    int status = -1;
    // Blocks until the script has ended, so no wait for its file is needed. It also reaps the
    // child, without which the last check of this test would find it.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(SplitNul(ReadFile(home.Root() + "/out")), std::vector<std::string>{"--refresh"});
    const std::string fds = ReadFile(home.Root() + "/out.fds");
    EXPECT_EQ(fds.find("\n" + std::to_string(held) + "\n"), std::string::npos) << fds;
    close(held);

    const wxString missing = wxString::FromUTF8(home.Root() + "/no such program");
    const ResultOr<pid_t> started = platform::StartChildProgram({missing}, {});
    ASSERT_FALSE(started);
    EXPECT_EQ("Cannot start \"" + missing + "\": No such file or directory", started.GetMessage());
    // Nothing of the failed start is left to reap.
    errno = 0;
    // The failed start returned no process id, so the caller could not have reaped that child by
    // name; the call must have done it itself.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}
