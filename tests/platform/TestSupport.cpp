/*
 * Gives tests surroundings of their own: folders, environment variables, an X server and a session
 * bus, set up in constructors and undone in destructors. Each object keeps the earlier values
 * itself, so objects that change the same variable must be destroyed in the reverse order of their
 * creation, as local variables are. The server and the bus follow one pattern: fork a child, read
 * one line with its display number or address from a pipe, then export it. The functions at the
 * end handle files as plain bytes.
 */
#include "TestSupport.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testing_support
{

namespace
{

// Runs rm as a child without a shell, so the path needs no quoting, and "--" keeps it from being
// taken for an option. Waiting for the child means that rm has ended when this returns.
void RemoveTree(const std::string& path)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        execlp("rm", "rm", "-rf", "--", path.c_str(), static_cast<char*>(nullptr));
        // Reached only if rm could not be started. The child is a copy of the test process, and
        // _exit ends it without running that process's exit handlers or writing its buffered
        // output a second time.
        _exit(127);
    }
    int status = 0;
    if (pid > 0)
        waitpid(pid, &status, 0);
}

} // namespace

TempHome::TempHome()
{
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/lumora-platform.XXXXXX";
    m_root = mkdtemp(pattern);
    for (const char* dir : {"/home", "/config", "/data", "/run"})
        mkdir((m_root + dir).c_str(), 0700);
    const std::pair<const char*, std::string> values[] = {
        {"HOME", m_root + "/home"},
        {"XDG_CONFIG_HOME", ConfigHome()},
        {"XDG_DATA_HOME", DataHome()},
        {"XDG_RUNTIME_DIR", RuntimeDir()},
    };
    for (const auto& [name, value] : values)
    {
        // Unset variables are remembered apart from set ones, because putting back an empty value
        // would not be the same as having none.
        if (const char* old = std::getenv(name))
            m_saved.emplace_back(name, old);
        else
            m_unset.push_back(name);
        setenv(name, value.c_str(), 1);
    }
}

TempHome::~TempHome()
{
    for (const auto& [name, value] : m_saved)
        setenv(name.c_str(), value.c_str(), 1);
    for (const std::string& name : m_unset)
        unsetenv(name.c_str());
    RemoveTree(m_root);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : m_name(name)
{
    const char* old = std::getenv(name);
    m_had = old != nullptr;
    // The text is copied before setenv, which may change or release the storage that getenv
    // pointed to.
    if (old)
        m_old = old;
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv()
{
    if (m_had)
        setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

XvfbServer::XvfbServer(const std::string& screen, const std::vector<std::string>& extraArguments)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0)
    {
        close(fds[0]);
        // With -displayfd, Xvfb picks a free display number itself and writes it to this
        // descriptor, followed by a newline, when it is ready for clients.
        const std::string fd = std::to_string(fds[1]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<const char*> args = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str()};
        args.insert(args.end(), {"-nolisten", "tcp", "-noreset"});
        for (const std::string& argument : extraArguments)
            args.push_back(argument.c_str());
        // execvp needs a null pointer at the end. The other entries point into fd, screen and
        // extraArguments, which all outlive the call.
        args.push_back(nullptr);
        execvp("Xvfb", const_cast<char* const*>(args.data()));
        _exit(127);
    }
    // The parent has to close its copy of the writing end. Otherwise the loop below would wait
    // forever if the child ended without writing, as the pipe would never report its end.
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    // No number means that the server did not come up; DISPLAY is left as it was and IsRunning
    // returns false. A line "7" would give the display ":7".
    if (number.empty())
        return;
    m_display = ":" + number;
    if (const char* old = std::getenv("DISPLAY"))
    {
        m_hadDisplay = true;
        m_oldDisplay = old;
    }
    setenv("DISPLAY", m_display.c_str(), 1);
}

XvfbServer::~XvfbServer()
{
    if (m_pid > 0)
    {
        kill(m_pid, SIGTERM);
        // Collects the child, so no zombie remains, and holds the test until the server has really
        // gone.
        waitpid(m_pid, nullptr, 0);
    }
    if (m_hadDisplay)
        setenv("DISPLAY", m_oldDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

PrivateSessionBus::PrivateSessionBus()
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0)
    {
        close(fds[0]);
        const std::string config = std::string("--config-file=") + LUMORA_TEST_BUS_CONFIG;
        const std::string fd = "--print-address=" + std::to_string(fds[1]);
        // --nofork keeps the daemon in this very process, so m_pid is the one that the destructor
        // has to stop.
        execlp("dbus-daemon", "dbus-daemon", config.c_str(), "--nofork", fd.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        m_address += c;
    close(fds[0]);
    if (m_address.empty())
        return;
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
    {
        m_hadAddress = true;
        m_oldAddress = old;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
}

PrivateSessionBus::~PrivateSessionBus()
{
    if (m_pid > 0)
    {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_hadAddress)
        setenv("DBUS_SESSION_BUS_ADDRESS", m_oldAddress.c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// A file that is missing or cannot be opened gives an empty string, the same as an empty file; use
// Exists to tell them apart.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text, bool executable)
{
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    if (executable)
        chmod(path.c_str(), 0755);
}

bool Exists(const std::string& path)
{
    struct stat info;
    // lstat does not follow links, so a symbolic link counts as existing even when its target does
    // not.
    return lstat(path.c_str(), &info) == 0;
}

bool WaitForFile(const std::string& path, int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 20)
    {
        if (Exists(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last look after the final pause. For 50 milliseconds the loop looks at 0, 20 and 40, and
    // this line at about 60; for 0 it is the only look.
    return Exists(path);
}

std::vector<std::string> SplitNul(const std::string& text)
{
    std::vector<std::string> fields;
    std::string current;
    for (const char c : text)
    {
        // A field is stored only when its NUL arrives: "a", NUL, NUL, "b", NUL gives "a", an empty
        // field and "b". Text after the last NUL is not returned.
        if (c == '\0')
        {
            fields.push_back(current);
            current.clear();
        }
        else
            current += c;
    }
    return fields;
}

} // namespace testing_support
