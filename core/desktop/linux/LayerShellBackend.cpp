// Wayland compositors without a wallpaper service of their own (river, labwc, Hyprland, niri, Wayfire
// and the others built on wlroots) show a wallpaper only through a background client on the
// layer-shell. The changer ends after one change, so one swaybg is kept for the session: each change
// starts a new one, waits until it has drawn on every output, and only then ends the previous one, so
// no frame shows the desktop without a wallpaper. A record in the runtime folder names the one to
// end, one record for each Wayland display (two sessions of one user share the runtime folder), and
// a process is ended only when it is still the very swaybg that a change started.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <glib.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <wayland-client.h>
#include <wx/translation.h>

#include "linux/DesktopBackends.h"
#include "storage/Paths.h"

extern char** environ;

namespace platform
{

namespace
{

constexpr char kLayerShell[] = "zwlr_layer_shell_v1";
constexpr char kRecordPrefix[] = "/Lumora-background-";
constexpr char kProgram[] = "swaybg";
// Loading a large picture and drawing it on a few outputs takes well under a second; a compositor
// that has not shown it after this long will not.
constexpr std::chrono::seconds kDrawWait(10);
// Another change that holds the record is at most this far from done.
constexpr std::chrono::seconds kLockWait(15);
// How long the swaybg that showed the previous wallpaper gets to end once it is asked to.
constexpr std::chrono::seconds kEndWait(3);

void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    if (std::strcmp(interface, kLayerShell) == 0)
        *static_cast<bool*>(data) = true;
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// The start time of a process in clock ticks since boot (field 22 of /proc/PID/stat), which tells
// a process from a later one that got the same number; 0 when it is gone.
unsigned long long StartTimeOf(pid_t pid)
{
    gchar* text = nullptr;
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    if (!g_file_get_contents(path.c_str(), &text, nullptr, nullptr))
        return 0;
    // The name in parentheses may hold blanks and parentheses itself: fields count from the last
    // ')', after which comes field 3.
    const char* end = std::strrchr(text, ')');
    unsigned long long start = 0;
    if (end)
    {
        gchar** fields = g_strsplit(end + 1, " ", -1);
        // fields[0] is the empty text before the first blank, fields[1] field 3.
        if (g_strv_length(fields) > 20)
            start = std::strtoull(fields[20], nullptr, 10);
        g_strfreev(fields);
    }
    g_free(text);
    return start;
}

// The process the record names is still that swaybg, and this user's.
// The process's state letter from /proc ('Z' for one that has ended and waits to be reaped); 0
// when it is gone.
char StateOf(pid_t pid)
{
    gchar* text = nullptr;
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    if (!g_file_get_contents(path.c_str(), &text, nullptr, nullptr))
        return 0;
    const char* end = std::strrchr(text, ')');
    const char state = end && end[1] == ' ' ? end[2] : 0;
    g_free(text);
    return state;
}

bool IsOurs(pid_t pid, unsigned long long startTime)
{
    if (pid <= 1 || startTime == 0 || StartTimeOf(pid) != startTime)
        return false;
    struct stat info;
    const std::string dir = "/proc/" + std::to_string(pid);
    if (stat(dir.c_str(), &info) != 0 || info.st_uid != getuid())
        return false;
    gchar* comm = nullptr;
    bool named = false;
    if (g_file_get_contents((dir + "/comm").c_str(), &comm, nullptr, nullptr))
        named = g_strcmp0(g_strstrip(comm), kProgram) == 0;
    g_free(comm);
    return named;
}

// The file that names the swaybg of the session's Wayland display.
wxString RecordPath()
{
    return GetRuntimeDir() + kRecordPrefix + WaylandDisplayTag() + ".pid";
}

// The record of the running swaybg, locked for one change at a time.
class Record
{
public:
    explicit Record(WaitClock& clock)
    {
        const wxString path = RecordPath();
        m_fd = open(path.fn_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        if (m_fd < 0)
        {
            // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
            m_error =
                wxString::Format(_("its record \"%s\" cannot be opened: %s"), path, std::strerror(errno));
            return;
        }
        struct stat info;
        if (fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))
        {
            m_error = wxString::Format(_("its record \"%s\" is not a file"), path);
            close(m_fd);
            m_fd = -1;
            return;
        }
        const WaitClock::TimePoint until = clock.Now() + kLockWait;
        while (flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        {
            if (clock.Now() > until)
            {
                // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
                m_error = wxString::Format(_("another change has held \"%s\" for too long"), path);
                close(m_fd);
                m_fd = -1;
                return;
            }
            clock.Pause(std::chrono::milliseconds(50));
        }
    }
    ~Record()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    const wxString& Error() const { return m_error; }

    void Read(pid_t& pid, unsigned long long& startTime) const
    {
        char text[64] = {};
        const ssize_t got = pread(m_fd, text, sizeof(text) - 1, 0);
        long long readPid = 0;
        pid = 0;
        startTime = 0;
        if (got > 0 && std::sscanf(text, "%lld %llu", &readPid, &startTime) == 2 && readPid > 0 &&
            readPid < 1 << 30)
            pid = static_cast<pid_t>(readPid);
    }

    Result Write(pid_t pid, unsigned long long startTime)
    {
        const std::string text = std::to_string(pid) + " " + std::to_string(startTime) + "\n";
        if (ftruncate(m_fd, 0) != 0 ||
            pwrite(m_fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
            return Result::Fail(
                wxString::Format(_("Cannot record the running %s: %s"), kProgram, std::strerror(errno)));
        return Result::Ok();
    }

private:
    int m_fd = -1;
    wxString m_error;
};

// What the new swaybg says about its protocol traffic (WAYLAND_DEBUG=client): it has drawn once
// every layer surface it made has had a buffer attached and committed.
class DrawWatch
{
public:
    void Feed(const std::string& line)
    {
        if (line.empty() || line[0] != '[')
        {
            if (!line.empty())
                m_said += (m_said.empty() ? "" : " ") + line;
            return;
        }
        if (line.find(" -> ") == std::string::npos)
            return;
        unsigned surface = 0;
        if (const char* at = std::strstr(line.c_str(), ".get_layer_surface("))
        {
            if (const char* s = std::strstr(at, "wl_surface@"))
                m_layerSurfaces.insert(static_cast<unsigned>(std::strtoul(s + 11, nullptr, 10)));
            return;
        }
        const std::size_t at = line.find("wl_surface@");
        if (at == std::string::npos)
            return;
        surface = static_cast<unsigned>(std::strtoul(line.c_str() + at + 11, nullptr, 10));
        if (line.find(".attach(wl_buffer@", at) != std::string::npos)
            m_attached.insert(surface);
        else if (line.find(".commit()", at) != std::string::npos && m_attached.count(surface))
            m_drawn.insert(surface);
    }

    bool HasDrawn(std::size_t outputs) const
    {
        if (m_layerSurfaces.empty() || m_layerSurfaces.size() < outputs)
            return false;
        return std::all_of(m_layerSurfaces.begin(), m_layerSurfaces.end(),
                           [this](unsigned surface) { return m_drawn.count(surface) > 0; });
    }

    /// What it printed besides its protocol traffic: its complaints.
    wxString Said() const { return wxString::FromUTF8(m_said.c_str()); }

private:
    std::set<unsigned> m_layerSurfaces;
    std::set<unsigned> m_attached;
    std::set<unsigned> m_drawn;
    std::string m_said;
};

// Starts swaybg in a session of its own, its standard error into logFd; 0 when it could not start.
pid_t StartBackground(const std::vector<wxString>& argv, int logFd, wxString& error)
{
    std::vector<std::string> args;
    for (const wxString& arg : argv)
        args.push_back(std::string(arg.fn_str()));
    std::vector<char*> cargs;
    for (std::string& arg : args)
        cargs.push_back(arg.data());
    cargs.push_back(nullptr);
    std::vector<std::string> env;
    for (char** each = environ; *each; ++each)
        if (std::strncmp(*each, "WAYLAND_DEBUG=", 14) != 0)
            env.emplace_back(*each);
    env.emplace_back("WAYLAND_DEBUG=client");
    std::vector<char*> cenv;
    for (std::string& each : env)
        cenv.push_back(each.data());
    cenv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, logFd, 2);
    // Nothing of the changer's (its locks least of all) may stay open for the whole session.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // A session of its own: it outlives the changer and the terminal it may have been started from.
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, cargs[0], &actions, &attributes, cargs.data(), cenv.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
    {
        // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
        error = wxString::Format(_("cannot start \"%s\": %s"), kProgram, std::strerror(failed));
        return 0;
    }
    return pid;
}

// Reads what the new swaybg wrote so far from the shared log and hands it on line by line.
void ReadLog(int fd, off_t& offset, std::string& partial, DrawWatch& watch)
{
    char buffer[8192];
    ssize_t got;
    while ((got = pread(fd, buffer, sizeof(buffer), offset)) > 0)
    {
        offset += got;
        partial.append(buffer, static_cast<std::size_t>(got));
        std::size_t end;
        while ((end = partial.find('\n')) != std::string::npos)
        {
            watch.Feed(partial.substr(0, end));
            partial.erase(0, end + 1);
        }
    }
}

} // namespace

bool HasLayerShell()
{
    // A WAYLAND_SOCKET is a one-off connection handed to the toolkit; it is not this code's to take.
    if (std::getenv("WAYLAND_SOCKET"))
        return false;
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return false;
    bool found = false;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &found);
    const bool ok = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return ok && found;
}

Result SetLayerShellWallpaper(const WallpaperRequest& request)
{
    gchar* program = g_find_program_in_path(kProgram);
    if (!program)
        return Result::Fail(wxString::Format(
            // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
            _("\"%s\", which shows the wallpaper on compositors with the layer-shell, is not installed"),
            kProgram));
    g_free(program);

    const std::vector<Monitor>& monitors = MonitorsOf(request.Monitors());
    wxString error;
    // Only the centred arrangement of a fitted picture differs between outputs of different sizes.
    const std::vector<OutputPicture> outputs =
        request.m_arrangement == Arrangement::Centre
            ? WriteOutputPictures(monitors, request.m_fitter, request.m_notices)
            : std::vector<OutputPicture>();
    const wxString colour = HexColour(request.m_colour);
    std::vector<wxString> argv{
        kProgram, "-o",  "*", "-i", request.m_bitmapPath, "-m", ArrangementModeName(request.m_arrangement),
        "-c",     colour};
    for (const OutputPicture& output : outputs)
        for (const wxString& word : {wxString("-o"), output.m_output, wxString("-i"), output.m_file,
                                     wxString("-m"), wxString("center"), wxString("-c"), colour})
            argv.push_back(word);

    Record record(*request.m_clock);
    if (!record.Error().empty())
        return Result::Fail(record.Error());
    pid_t previous = 0;
    unsigned long long previousStart = 0;
    record.Read(previous, previousStart);

    // An unnamed file that only the new swaybg keeps: its protocol traffic tells when it has drawn.
    const int log = open(GetRuntimeDir().fn_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (log < 0)
        return Result::Fail(
            // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
            wxString::Format(_("cannot make a file in \"%s\": %s"), GetRuntimeDir(), std::strerror(errno)));
    const pid_t started = StartBackground(argv, log, error);
    if (!started)
    {
        close(log);
        return Result::Fail(error);
    }

    DrawWatch watch;
    off_t offset = 0;
    std::string partial;
    bool drawn = false, ended = false;
    WaitClock& clock = *request.m_clock;
    const WaitClock::TimePoint until = clock.Now() + kDrawWait;
    while (!drawn && !ended && clock.Now() < until)
    {
        clock.Pause(std::chrono::milliseconds(10));
        ReadLog(log, offset, partial, watch);
        drawn = watch.HasDrawn(monitors.size());
        ended = waitpid(started, nullptr, WNOHANG) == started;
    }
    ReadLog(log, offset, partial, watch);
    watch.Feed(partial);
    close(log);
    if (!drawn)
    {
        if (!ended)
        {
            kill(started, SIGTERM);
            waitpid(started, nullptr, 0);
        }
        const wxString said = watch.Said();
        if (said.empty())
            // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ..."; %s is a program.
            return Result::Fail(wxString::Format(_("\"%s\" did not show the wallpaper in time"), kProgram));
        // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ..."; a program and what it said.
        return Result::Fail(wxString::Format(_("\"%s\" did not show the wallpaper: %s"), kProgram, said));
    }

    // The new one is on screen: the old one may go now, when it is still the one a change started.
    if (previous != 0 && previous != started && IsOurs(previous, previousStart))
    {
        kill(previous, SIGTERM);
        // Gone before the change returns, so that one swaybg runs whenever no change is under way.
        const WaitClock::TimePoint endBy = clock.Now() + kEndWait;
        while (IsOurs(previous, previousStart) && StateOf(previous) != 'Z' && clock.Now() < endBy)
            clock.Pause(std::chrono::milliseconds(10));
    }
    // The wallpaper shows all the same; only the next change cannot end this swaybg.
    const Result recorded = record.Write(started, StartTimeOf(started));
    if (!recorded)
        request.Notice(DesktopNotice::Level::Warning, recorded.GetMessage());
    RemoveOtherOutputPictures(outputs);
    return Result::Ok();
}

DesktopDescriptor LayerShellDesktop()
{
    DesktopDescriptor d;
    d.m_backend = "layer-shell";
    // TRANSLATORS: Starts a sentence such as "The Wayland compositor did not take the wallpaper".
    d.m_displayName = N_("The Wayland compositor");
    // Compositors without a wallpaper service of their own show one through a background client.
    d.m_runsIn = [](const SessionFacts& facts) { return facts.m_wayland && facts.m_layerShell; };
    d.m_drawsEachMonitor = true;
    d.m_setWallpaper = &SetLayerShellWallpaper;
    return d;
}

} // namespace platform
