/*
 * Checks the folders worked out from HOME and the XDG variables, and the names worked out from the
 * running program. Each test that changes the environment creates a TempHome first, which saves
 * HOME and the XDG variables used here and puts them back at the end. The tests can therefore set
 * or unset these directly, and the paths are asked for again after each change.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "storage/Paths.h"
#include "tests/support/TestSupport.h"

using testing_support::ScopedEnv;
using testing_support::TempHome;

TEST(Paths, FollowTheXdgBaseDirectoryRules)
{
    TempHome home;
    const std::string h = home.Root() + "/home";
    struct Case
    {
        const char* dataHome;
        const char* configHome;
        std::string data;
        std::string config;
    };
    const Case cases[] = {
        {"/x/data", "/x/config", "/x/data", "/x/config/Tandrel/Lumora"},
        // Unset, empty or relative values fall back to the defaults under HOME.
        {nullptr, nullptr, h + "/.local/share", h + "/.config/Tandrel/Lumora"},
        {"", "", h + "/.local/share", h + "/.config/Tandrel/Lumora"},
        {"rel/data", "rel/config", h + "/.local/share", h + "/.config/Tandrel/Lumora"},
    };
    for (const Case& c : cases)
    {
        // A null pointer in the table stands for an unset variable, which is a different case from
        // the empty text in the third row.
        if (c.dataHome)
            setenv("XDG_DATA_HOME", c.dataHome, 1);
        else
            unsetenv("XDG_DATA_HOME");
        if (c.configHome)
            setenv("XDG_CONFIG_HOME", c.configHome, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(platform::GetUserDataBase().utf8_string(), c.data);
        EXPECT_EQ(platform::GetUserConfigDir().utf8_string(), c.config);
    }
}

TEST(Paths, RuntimeDirFallsBackToTheConfigDir)
{
    TempHome home;
    EXPECT_EQ(platform::GetRuntimeDir().utf8_string(), home.RuntimeDir());
    // TempHome has set this variable, so it must be removed to reach the fallback.
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(platform::GetRuntimeDir(), platform::GetUserConfigDir());
}

TEST(Paths, ExecutableAndProgramNames)
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer));
    ASSERT_GT(length, 0);
    // readlink adds no terminating NUL, so the string is built from the returned length.
    const std::string self(buffer, static_cast<size_t>(length));
    EXPECT_EQ(platform::GetExecutablePath().utf8_string(), self);
    // Everything before the last slash: "/a/b/test" would give "/a/b".
    EXPECT_EQ(platform::GetExecutableDir().utf8_string(), self.substr(0, self.rfind('/')));
    EXPECT_EQ(platform::ProgramFileName("LMRChanger"), "LMRChanger");
    EXPECT_EQ(platform::PathSeparator(), '/');
}

// Paths from the environment are bytes: a home folder named in Latin-1 is the folder the programs
// use, not an empty path that puts the data at the root of the file system.
TEST(Paths, BytesThatAreNotUtf8AreKept)
{
    TempHome home;
    // E9 is an accented e in Latin-1. In UTF-8 it would begin a sequence of three bytes, so at the
    // end of the name it is invalid.
    const std::string jose = home.Root() + "/jos\xE9";
    // Declared after home and so destroyed before it: HOME first returns to the temporary folder,
    // then to its real value.
    const ScopedEnv homeVariable("HOME", jose);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    // fn_str gives the bytes as they go to the file system, which is what has to match here; a
    // conversion to UTF-8 could not show the single byte E9.
    EXPECT_EQ(std::string(platform::GetUserDataBase().fn_str()), jose + "/.local/share");
    EXPECT_EQ(std::string(platform::GetUserConfigDir().fn_str()), jose + "/.config/Tandrel/Lumora");
    EXPECT_EQ(std::string(platform::GetUserConfigBase().fn_str()), jose + "/.config");

    // FF and FE occur nowhere in valid UTF-8, so these names test the variables themselves,
    // without the fallback under HOME.
    const ScopedEnv data("XDG_DATA_HOME", home.Root() + "/d\xFF\xFE");
    const ScopedEnv config("XDG_CONFIG_HOME", home.Root() + "/c\xE9");
    const ScopedEnv runtime("XDG_RUNTIME_DIR", home.Root() + "/r\xE9");
    EXPECT_EQ(std::string(platform::GetUserDataBase().fn_str()), home.Root() + "/d\xFF\xFE");
    EXPECT_EQ(std::string(platform::GetUserConfigDir().fn_str()), home.Root() + "/c\xE9/Tandrel/Lumora");
    EXPECT_EQ(std::string(platform::GetRuntimeDir().fn_str()), home.Root() + "/r\xE9");
}
