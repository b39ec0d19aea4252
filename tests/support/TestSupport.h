// What the tests of every area share: a private home, environment variables for the life of an
// object, a private X server, log capture and small file helpers. Dialog answers, which need the
// framework's windows, are in DialogAnswers.h.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>
#include <wx/log.h>
#include <wx/string.h>

#include "base/Result.h"

namespace testing_support
{

/// A result as a test reads it: whether it succeeded, with its message copied into message.
inline bool Loaded(const Result& result, wxString& message)
{
    message = result.GetMessage();
    return result.IsOk();
}

/// A fresh temporary folder used as HOME and XDG base folders; the environment and the folder
/// are restored and removed afterwards (read-only folders a test left behind included).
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
    /// The programs' data folder under DataHome (not created).
    std::string DataDir() const { return DataHome() + "/Tandrel/Lumora"; }

    /// Full path of a name inside the folder; the folder itself for an empty name.
    std::string Path(const std::string& relative = std::string()) const;
    /// The same as a framework string, for the framework-based code.
    wxString PathWx(const wxString& relative = wxString()) const;
    /// Creates the file, and the folders above it, with the given bytes.
    void File(const std::string& relative, const std::string& bytes = "x") const;
    /// Creates the folder and the folders above it.
    void Folder(const std::string& relative) const;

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
    std::optional<ScopedEnv> m_environment;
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
    std::optional<ScopedEnv> m_environment;
};

/// Keeps the framework's warnings and errors while it exists instead of showing them, then puts the
/// previous log target back.
class CaptureLog : public wxLog
{
public:
    CaptureLog();
    ~CaptureLog() override;
    CaptureLog(const CaptureLog&) = delete;
    CaptureLog& operator=(const CaptureLog&) = delete;

    std::vector<wxString> m_errors;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& msg) override;

private:
    wxLog* m_previous;
};

/// While it exists, files cannot grow beyond limit bytes: writes fail as on a full disk, for root too.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(unsigned long limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long m_previous;
};

/// Runs body in a child process as the unprivileged user "nobody" (root reads and writes any file,
/// so permission faults show only for an ordinary user); directly when the tests are not run as
/// root. The body's result, or false when the child could not be run.
bool RunAsNobody(const std::function<bool()>& body);

/// Runs body in a child process, so that what it leaves in the process (a lock wait used up, a
/// changed working folder) does not reach the other tests. The body's result, or false when the
/// child could not be run.
bool RunInChild(const std::function<bool()>& body);

/// A value of the settings store set, removed or read directly, as another program would; the test
/// fails at once when the store cannot be changed or read.
void StoreSetting(const char* key, const wxString& text);
void StoreSetting(const char* key, long value);
void RemoveSetting(const char* key);
/// The value's text; nullopt when absent.
std::optional<wxString> StoredSetting(const char* key);

/// The main of a test program whose tests need the framework's windows: without a display when the
/// tests are only listed; otherwise on a private X server of its own, with the toolkit started, the
/// application's names set and the image handlers in place. afterStart runs before the tests.
int RunWindowTests(int argc, char** argv, const std::function<void()>& afterStart = {});

/// Caps the process's address space at what it uses now plus headroom for the life of the object,
/// so that asking for more memory than that fails. Not under the address sanitizer, whose allocator
/// reserves and maps memory of its own and aborts when it cannot: there nothing is capped.
class AddressSpaceCap
{
public:
    explicit AddressSpaceCap(size_t headroom = 96u << 20);
    ~AddressSpaceCap();
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;
    /// False when the cap could not be set where it should be.
    bool IsOk() const { return m_ok; }
    /// True when the memory is really capped.
    bool IsCapped() const { return m_capped; }

private:
    rlimit m_saved{};
    bool m_ok = false;
    bool m_capped = false;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text, bool executable = false);
/// Creates the folder and the folders above it.
void MakeFolders(const std::string& path);
bool Exists(const std::string& path);
/// The names in the folder other than the ones given: what an operation left behind.
std::vector<std::string> OtherFiles(const std::string& folder, const std::vector<std::string>& known);
/// Waits up to the given time for a file to exist.
bool WaitForFile(const std::string& path, int milliseconds);
/// NUL-separated fields of a file, as the fake helper programs record their arguments.
std::vector<std::string> SplitNul(const std::string& text);

} // namespace testing_support
