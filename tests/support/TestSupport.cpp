/*
 * Gives tests a controlled surrounding: temporary home folders, environment variables, private
 * display and bus servers, process limits, captured log messages, and helpers for settings and
 * files. Most of it works by scope: a constructor saves the old state and changes it, and the
 * destructor puts it back, so objects that change the same thing must end in reverse order. The
 * servers are forked, announce themselves over a pipe and are stopped by their owner's destructor.
 * The settings helpers go through the store's own read and change calls.
 */
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "storage/Store.h"

namespace testing_support
{

namespace
{

// Removes a tree without following symbolic links. A folder a test left without access is opened
// up first; as root that changes nothing.
void RemoveTree(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec)
        return;
    if (fs::is_directory(status))
    {
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        // The names are collected first, so that nothing is deleted from a folder while it is
        // being listed.
        std::vector<std::string> entries;
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(it->path().string());
        for (const std::string& entry : entries)
            RemoveTree(entry);
    }
    fs::remove(path, ec);
}

} // namespace

TempHome::TempHome()
{
    char pattern[] = "/tmp/lumora-test-home.XXXXXX";
    // mkdtemp fills in the pattern in place, so the pattern must be a writable array.
    m_root = mkdtemp(pattern);
    for (const char* dir : {"/home", "/config", "/data", "/run"})
        mkdir((m_root + dir).c_str(), 0700);
    const std::pair<const char*, std::string> values[] = {
        {"HOME", m_root + "/home"},
        {"XDG_CONFIG_HOME", ConfigHome()},
        {"XDG_DATA_HOME", DataHome()},
        {"XDG_RUNTIME_DIR", RuntimeDir()},
    };
    // Variables that were set and those that were absent are remembered apart, because restoring
    // an absent one as empty would not be the same.
    for (const auto& [name, value] : values)
    {
        if (const char* old = std::getenv(name))
            m_saved.emplace_back(name, old);
        else
            m_unset.push_back(name);
        setenv(name, value.c_str(), 1);
    }
}

std::string TempHome::Path(const std::string& relative) const
{
    return relative.empty() ? m_root : m_root + "/" + relative;
}

wxString TempHome::PathWx(const wxString& relative) const
{
    return wxString::FromUTF8(Path(relative.utf8_string()));
}

void TempHome::File(const std::string& relative, const std::string& bytes) const
{
    const std::string path = Path(relative);
    // The folders above the file are made first: "x/y.dat" creates "x" under the root.
    MakeFolders(path.substr(0, path.rfind('/')));
    WriteFile(path, bytes);
}

void TempHome::Folder(const std::string& relative) const
{
    MakeFolders(Path(relative));
}

TempHome::~TempHome()
{
    for (const auto& [name, value] : m_saved)
        setenv(name.c_str(), value.c_str(), 1);
    for (const std::string& name : m_unset)
        unsetenv(name.c_str());
    // LUMORA_KEEP_TMP keeps the files of a failed test to look at, as in the shell tests.
    if (std::getenv("LUMORA_KEEP_TMP") == nullptr)
        RemoveTree(m_root);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : m_name(name)
{
    const char* old = std::getenv(name);
    m_had = old != nullptr;
    // The text is copied before setenv, which may invalidate the pointer that getenv returned.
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

namespace
{

// Starts a server that says where it listens in one line on a pipe (Xvfb its display number,
// dbus-daemon its address). arguments() builds its argument vector, given the pipe's descriptor.
// Returns the line, empty when the server did not start.
std::string
StartAnnouncingServer(const std::function<std::vector<std::string>(const std::string&)>& arguments,
                      pid_t& pid)
{
    int fds[2];
    if (pipe(fds) != 0)
        return std::string();
    pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        // The pipe's write end stays open across exec, and its number goes to the server as an
        // argument. The strings must live until execvp, since argv only points into them.
        const std::vector<std::string> vector = arguments(std::to_string(fds[1]));
        std::vector<const char*> argv;
        for (const std::string& argument : vector)
            argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[0], const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    // The parent must give up its own write end. Otherwise the loop below would wait for ever if
    // the server died without a line, as the pipe would never reach its end.
    close(fds[1]);
    std::string line;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(fds[0]);
    return line;
}

void StopServer(pid_t pid)
{
    // A failed fork leaves -1, and kill with -1 would signal every process the user may signal.
    // Waiting afterwards makes sure the server is gone and leaves no zombie.
    if (pid > 0)
    {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

} // namespace

XvfbServer::XvfbServer(const std::string& screen, const std::vector<std::string>& extraArguments)
{
    const std::string number = StartAnnouncingServer(
        [&](const std::string& fd)
        {
            // With -displayfd the server picks a free display itself and reports it, and -noreset
            // keeps it from resetting when its last client leaves.
            std::vector<std::string> args = {"Xvfb", "-displayfd", fd,    "-screen", "0",
                                             screen, "-nolisten",  "tcp", "-noreset"};
            args.insert(args.end(), extraArguments.begin(), extraArguments.end());
            return args;
        },
        m_pid);
    if (number.empty())
        return;
    m_display = ":" + number;
    m_environment.emplace("DISPLAY", m_display);
}

XvfbServer::~XvfbServer()
{
    StopServer(m_pid);
}

CaptureLog::CaptureLog() : m_previous(wxLog::SetActiveTarget(this)) {}

CaptureLog::~CaptureLog()
{
    wxLog::SetActiveTarget(m_previous);
}

void CaptureLog::DoLogTextAtLevel(wxLogLevel level, const wxString& msg)
{
    // Lower levels are more severe, so this keeps warnings as well as errors and drops plain
    // messages.
    if (level <= wxLOG_Warning)
        m_errors.push_back(msg);
}

FileSizeLimit::FileSizeLimit(unsigned long limit)
{
    // The write then fails with EFBIG instead of ending the process.
    signal(SIGXFSZ, SIG_IGN);
    rlimit current{};
    getrlimit(RLIMIT_FSIZE, &current);
    m_previous = current.rlim_cur;
    // Only the soft limit is lowered. The hard one stays, so the destructor may raise the soft one
    // again without privileges.
    current.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &current);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit current{};
    getrlimit(RLIMIT_FSIZE, &current);
    current.rlim_cur = m_previous;
    setrlimit(RLIMIT_FSIZE, &current);
}

bool RunAsNobody(const std::function<bool()>& body)
{
    if (geteuid() != 0)
        return body();
    const pid_t child = fork();
    if (child == 0)
    {
        // The group must change first, as after setuid the process no longer has the right to
        // change it.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        // _exit skips the exit handlers and buffered output that the child inherited from the test
        // program.
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Unlike RunAsNobody this always forks, so what the body changes in its process never reaches the
// test. A crash in the body counts as false.
bool RunInChild(const std::function<bool()>& body)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(body() ? 0 : 1);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void MakeFolders(const std::string& path)
{
    // For "/a/b" this makes "/a" and then, with no slash left, the whole path. Folders that exist
    // already just make mkdir fail, which is ignored.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1))
    {
        mkdir(path.substr(0, slash).c_str(), 0755);
        if (slash == std::string::npos)
            break;
    }
}

PrivateSessionBus::PrivateSessionBus()
{
    m_address = StartAnnouncingServer(
        [](const std::string& fd) -> std::vector<std::string>
        {
            // With --nofork the daemon remains the process that was started, so the stored pid is
            // the one to stop.
            return {"dbus-daemon", std::string("--config-file=") + LUMORA_TEST_BUS_CONFIG, "--nofork",
                    "--print-address=" + fd};
        },
        m_pid);
    if (!m_address.empty())
        m_environment.emplace("DBUS_SESSION_BUS_ADDRESS", m_address);
}

PrivateSessionBus::~PrivateSessionBus()
{
    StopServer(m_pid);
}

namespace
{

void ChangeSettings(const std::function<void(storage::StoredValues&)>& change)
{
    const Result changed = storage::Change(storage::Place::Settings,
                                           [&change](storage::StoredValues& values)
                                           {
                                               change(values);
                                               return Result::Ok();
                                           });
    // A failure is recorded in the running test, but the ASSERT returns only from this function
    // and the caller goes on.
    ASSERT_TRUE(changed) << changed.GetMessage();
}

} // namespace

void StoreSetting(const char* key, const wxString& text)
{
    ChangeSettings([key, &text](storage::StoredValues& values) { values.WriteText(key, text); });
}

void StoreSetting(const char* key, long value)
{
    ChangeSettings([key, value](storage::StoredValues& values) { values.WriteNumber(key, value); });
}

void RemoveSetting(const char* key)
{
    ChangeSettings([key](storage::StoredValues& values) { values.Remove(key); });
}

std::optional<wxString> StoredSetting(const char* key)
{
    std::optional<wxString> value;
    const Result read = storage::Read(storage::Place::Settings,
                                      [key, &value](const storage::StoredValues& values)
                                      {
                                          wxString text;
                                          // A missing key leaves the result without a value, which
                                          // keeps it apart from a stored empty text.
                                          if (values.ReadText(key, text))
                                              value = text;
                                      });
    EXPECT_TRUE(read) << read.GetMessage();
    return value;
}

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text, bool executable)
{
    {
        // The inner block closes the stream, so the bytes are written out before the mode changes
        // or the function returns.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    if (executable)
        chmod(path.c_str(), 0755);
}

bool Exists(const std::string& path)
{
    struct stat info;
    // lstat does not follow links, so a link whose target is missing still exists.
    return lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> OtherFiles(const std::string& folder, const std::vector<std::string>& known)
{
    std::vector<std::string> others;
    std::error_code ec;
    // A folder that cannot be opened sets ec and gives an empty list. The order of the names is
    // not defined.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    {
        const std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end())
            others.push_back(name);
    }
    return others;
}

bool WaitForFile(const std::string& path, int milliseconds)
{
    // With 50 milliseconds this checks at 0, 20 and 40, sleeping after each, and the last line
    // checks once more. With 0 there is just that one check.
    for (int waited = 0; waited < milliseconds; waited += 20)
    {
        if (Exists(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return Exists(path);
}

std::vector<std::string> SplitNul(const std::string& text)
{
    std::vector<std::string> fields;
    std::string current;
    for (const char c : text)
    {
        // A field counts only once its NUL has come: "a\0\0b" gives "a" and an empty field, and
        // the unfinished "b" is dropped.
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

#if defined(__SANITIZE_ADDRESS__)
#define LUMORA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMORA_ADDRESS_SANITIZER 1
#endif
#endif

AddressSpaceCap::AddressSpaceCap(size_t headroom)
{
#ifdef LUMORA_ADDRESS_SANITIZER
    // The address sanitizer reserves a vast address range, so a cap would break it. The object
    // reports success without setting one.
    m_ok = true;
    return;
#endif
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    m_ok = pages > 0 && getrlimit(RLIMIT_AS, &m_saved) == 0;
    if (!m_ok)
        return;
    rlimit capped = m_saved;
    // The cap is what the process maps now plus the headroom: 50000 pages of 4096 bytes make
    // 204800000 bytes before the headroom. The minimum keeps an already lower limit from being
    // raised.
    capped.rlim_cur = std::min<rlim_t>(m_saved.rlim_cur, static_cast<rlim_t>(pages) *
                                                                 static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                                                             static_cast<rlim_t>(headroom));
    m_ok = m_capped = setrlimit(RLIMIT_AS, &capped) == 0;
}

AddressSpaceCap::~AddressSpaceCap()
{
    if (m_capped)
        setrlimit(RLIMIT_AS, &m_saved);
}

} // namespace testing_support
