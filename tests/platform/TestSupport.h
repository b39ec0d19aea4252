// Shared helpers of the platform tests: a private home, a private X server, small file helpers.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support
{

/// A fresh temporary folder used as HOME and XDG base folders; the environment and the folder
/// are restored and removed afterwards.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& Root() const { return m_root; }
    std::string ConfigHome() const { return m_root + "/config"; }
    std::string DataHome() const { return m_root + "/data"; }
    std::string RuntimeDir() const { return m_root + "/run"; }

private:
    std::string m_root;
    std::vector<std::pair<std::string, std::string>> m_saved;
    std::vector<std::string> m_unset;
};

/// Sets an environment variable for the life of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    bool m_had;
    std::string m_old;
};

/// Xvfb on a free display number, with DISPLAY pointing at it while the object lives.
class XvfbServer
{
public:
    /// extraArguments go to Xvfb after the first screen (more screens, extensions turned off or on).
    explicit XvfbServer(const std::string& screen = "320x240x24",
                        const std::vector<std::string>& extraArguments = {});
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool IsRunning() const { return !m_display.empty(); }
    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
    std::string m_oldDisplay;
    bool m_hadDisplay = false;
};

/// A private session bus on which nothing is started on demand, with DBUS_SESSION_BUS_ADDRESS
/// pointing at it while the object lives.
class PrivateSessionBus
{
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool IsRunning() const { return !m_address.empty(); }
    const std::string& Address() const { return m_address; }

private:
    pid_t m_pid = -1;
    std::string m_address;
    std::string m_oldAddress;
    bool m_hadAddress = false;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text, bool executable = false);
bool Exists(const std::string& path);
/// Waits up to the given time for a file to exist.
bool WaitForFile(const std::string& path, int milliseconds);
/// NUL-separated fields of a file, as the fake helper programs record their arguments.
std::vector<std::string> SplitNul(const std::string& text);

} // namespace testing_support
