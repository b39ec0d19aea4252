#include "agent/linux/LinuxAgentHost.h"

#include "agent/linux/SettingsReader.h"
#include "desktop/Notification.h"
#include "system/linux/ProgramStart.h"
#include <wx/translation.h>

#include <csignal>
#include <ctime>
#include <glib.h>

namespace agent
{

namespace
{

// The argument vector of a program the agent starts: the program and its one argument, none when
// that is empty.
std::vector<wxString> ProgramArguments(const std::wstring& path, const std::wstring& argument)
{
    std::vector<wxString> argv{wxString(path)};
    if (!argument.empty())
        argv.emplace_back(argument);
    return argv;
}

} // namespace

LinuxAgentHost::LinuxAgentHost(bool withTray, const std::string& iconThemePath)
    : m_loop(g_main_loop_new(nullptr, FALSE))
{
    if (withTray)
        m_tray = std::make_unique<TrayIcon>(
            iconThemePath, [this](int id) { m_agent->OnMenuCommand(id); },
            [this](MouseAction action) { m_agent->OnMouseAction(action); });
}

LinuxAgentHost::~LinuxAgentHost()
{
    // A changer that still runs goes on by itself; nobody waits for its end any more.
    if (m_changerWatch)
        g_source_remove(m_changerWatch);
    StopTimer();
    m_tray.reset();
    g_main_loop_unref(m_loop);
}

void LinuxAgentHost::Run()
{
    g_main_loop_run(m_loop);
}

std::uint32_t LinuxAgentHost::GetTickCount()
{
    // CLOCK_BOOTTIME goes on during suspend, as the Windows tick count does, so an interval that
    // ended while the machine slept fires at once on waking.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const auto ms = static_cast<unsigned long long>(now.tv_sec) * 1000ULL +
                    static_cast<unsigned long long>(now.tv_nsec) / 1000000ULL;
    return static_cast<std::uint32_t>(ms);
}

std::optional<IntervalSettings> LinuxAgentHost::ReadSettings()
{
    // The agent writes no log and shows no message for this: a file that cannot be read is one
    // without the values, and the agent keeps what it had until the file can be read again.
    ResultOr<IntervalSettings> read = ReadSettingsFile();
    if (!read)
        return std::nullopt;
    return *std::move(read);
}

void LinuxAgentHost::StartProgram(const std::wstring& path, const std::wstring& argument, ShowState show)
{
    // A window opened from a click in a Wayland tray takes the focus with the token the tray handed
    // over for that click (GTK reads it from the environment).
    std::vector<wxString> environment;
    if (show == ShowState::Normal && m_tray && !m_tray->ActivationToken().empty())
        environment.push_back("XDG_ACTIVATION_TOKEN=" +
                              wxString::FromUTF8(m_tray->ActivationToken().c_str()));
    const Result started =
        platform::StartProgramWithEnvironment(ProgramArguments(path, argument), environment);
    // The agent has no window and no terminal: the person learns of it from a notification. The
    // next click or interval tries again.
    if (!started)
        platform::NotifyFailure(started.GetMessage(), started.GetKind());
}

bool LinuxAgentHost::StartChanger(const std::wstring& path, const std::wstring& argument)
{
    // The changer stays the agent's child, so that its end is seen and no second one is started
    // beside it. A tray click's token is never handed on: the changer opens no window.
    const ResultOr<pid_t> started = platform::StartChildProgram(ProgramArguments(path, argument), {});
    if (!started)
    {
        platform::NotifyFailure(started.GetMessage(), started.GetKind());
        return false;
    }
    m_changerPid = *started;
    m_changerWatch = g_child_watch_add(*started, &LinuxAgentHost::OnChangerExit, this);
    return true;
}

void LinuxAgentHost::StopChanger()
{
    // Still unreaped, so the process id cannot have gone to another program.
    if (!m_changerPid)
        return;
    kill(m_changerPid, SIGKILL);
    platform::NotifyFailure(
        wxString::Format(_("The wallpaper change was stopped: LMRChanger had not finished "
                           "after %u minutes."),
                         kChangerPatienceTicks * kTimerPeriodMs / 60000),
        FailureKind::Other);
}

void LinuxAgentHost::OnChangerExit(int pid, int, void* self)
{
    auto& host = *static_cast<LinuxAgentHost*>(self);
    g_spawn_close_pid(pid);
    host.m_changerPid = 0;
    host.m_changerWatch = 0;
    host.m_agent->OnChangerEnded();
}

void LinuxAgentHost::AddTrayIcon()
{
    if (m_tray)
        m_tray->Show();
}

void LinuxAgentHost::RemoveTrayIcon()
{
    if (m_tray)
        m_tray->Hide();
}

void LinuxAgentHost::StartTimer()
{
    if (!m_timerSource)
        m_timerSource = g_timeout_add(kTimerPeriodMs, &LinuxAgentHost::OnTimer, this);
}

void LinuxAgentHost::StopTimer()
{
    if (m_timerSource)
        g_source_remove(m_timerSource);
    m_timerSource = 0;
}

void LinuxAgentHost::ShowTrayMenu()
{
    if (m_tray)
        m_tray->PopupMenu();
}

void LinuxAgentHost::DestroyWindow()
{
    m_agent->StopAgent();
}

void LinuxAgentHost::PostQuit()
{
    g_main_loop_quit(m_loop);
}

int LinuxAgentHost::OnTimer(void* self)
{
    static_cast<LinuxAgentHost*>(self)->m_agent->OnTimerTick();
    return G_SOURCE_CONTINUE;
}

} // namespace agent
