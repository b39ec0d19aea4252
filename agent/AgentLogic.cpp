#include "agent/AgentLogic.h"

#include <algorithm>

namespace agent
{

std::wstring JoinPath(const std::wstring& dir, const std::wstring& name, wchar_t separator)
{
    std::wstring path = dir;
    if (path.empty() || path.back() != separator)
        path += separator;
    if (!name.empty() && name.front() == separator)
        path.append(name, 1, std::wstring::npos);
    else
        path += name;
    return path;
}

std::wstring GetModuleDir(const std::wstring& executablePath, wchar_t separator)
{
    const auto cut = executablePath.rfind(separator);
    if (cut == std::wstring::npos)
        return executablePath;
    return executablePath.substr(0, cut);
}

std::string UnderscoreMnemonic(const std::string& windowsLabel)
{
    std::string label;
    bool marked = false;
    for (const char c : windowsLabel)
    {
        if (c == '&' && !marked)
        {
            marked = true;
            continue;
        }
        if (c == '_')
            label += "__";
        else if (marked && c != '&')
            label += std::string("_") + c;
        else
            label += c;
        marked = false;
    }
    return label;
}

const wchar_t* ChangerArgument(ChangerRun run)
{
    switch (run)
    {
    case ChangerRun::Next:
        return L"--next";
    case ChangerRun::Previous:
        return L"--previous";
    case ChangerRun::Refresh:
        return L"--refresh";
    }
    return L"--next";
}

Agent::Agent(AgentHost& host) : m_host(host) {}

void Agent::InitPaths(const std::wstring& executablePath, wchar_t separator,
                      const std::wstring& programFileSuffix)
{
    m_state.m_moduleDir = GetModuleDir(executablePath, separator);
    m_state.m_changerPath = JoinPath(m_state.m_moduleDir, L"LMRChanger", separator) + programFileSuffix;
    m_state.m_configPath = JoinPath(m_state.m_moduleDir, L"Lumora", separator) + programFileSuffix;
}

void Agent::StartAgent()
{
    m_host.AddTrayIcon();
    m_state.m_intervalEnabled = false;
    m_state.m_intervalMs = 5000;
    m_state.m_lastReadTick = m_host.GetTickCount();
    m_state.m_lastChangeTick = m_host.GetTickCount();
    m_host.StartTimer();
}

void Agent::OnTimerTick()
{
    if (m_state.m_changerRunning && !m_state.m_changerStopped &&
        ++m_state.m_changerTicks >= kChangerPatienceTicks)
    {
        m_state.m_changerStopped = true;
        m_host.StopChanger();
    }

    const std::uint32_t now = m_host.GetTickCount();
    // Unsigned differences stay right across the counter's wrap after about 49.7 days.
    if (now - m_state.m_lastReadTick > kSettingsReadPeriodMs - 1)
    {
        ReadIntervalSettings();
        m_state.m_lastReadTick = m_host.GetTickCount();
        return;
    }
    if (m_state.m_intervalEnabled && now - m_state.m_lastChangeTick >= m_state.m_intervalMs)
    {
        RunChanger(ChangeDirection::Next);
        m_state.m_lastChangeTick = m_host.GetTickCount();
    }
}

void Agent::ReadIntervalSettings()
{
    const std::optional<IntervalSettings> values = m_host.ReadSettings();
    if (!values)
        return;

    bool enabled = m_state.m_intervalEnabled;
    if (values->changeAtInterval)
        enabled = *values->changeAtInterval != 0;

    // A length of 0 would start a changer on every tick, and one past the 32-bit range would wrap
    // to an arbitrary length: the length is kept between one minute and the longest that fits.
    if (values->intervalMinutes)
    {
        const std::uint32_t minutes = std::clamp<std::uint32_t>(
            *values->intervalMinutes, static_cast<std::uint32_t>(setting::Of(setting::Interval).min),
            kMaxIntervalMinutes);
        m_state.m_intervalMs = minutes * kMsPerMinute;
    }

    // Switching on begins a fresh full interval; a new length alone does not restart the count.
    if (enabled != m_state.m_intervalEnabled)
    {
        m_state.m_intervalEnabled = enabled;
        m_state.m_lastChangeTick = m_host.GetTickCount();
    }
}

void Agent::RunChanger(ChangeDirection direction)
{
    RequestChanger(direction == ChangeDirection::Next ? ChangerRun::Next : ChangerRun::Previous);
}

void Agent::RefreshWallpaper()
{
    RequestChanger(ChangerRun::Refresh);
}

void Agent::RequestChanger(ChangerRun run)
{
    // Two changers at once would race over the queue position and the desktop, and changes slower
    // than the interval would pile up. One run waits instead: the last step asked for (the last
    // click counts), and a refresh only when no step waits, as a step draws for the new monitors too.
    if (m_state.m_changerRunning)
    {
        if (run != ChangerRun::Refresh || !m_state.m_waitingRun)
            m_state.m_waitingRun = run;
        return;
    }
    StartChanger(run);
}

void Agent::StartChanger(ChangerRun run)
{
    m_state.m_changerRunning = m_host.StartChanger(m_state.m_changerPath, ChangerArgument(run));
    m_state.m_changerTicks = 0;
    m_state.m_changerStopped = false;
}

void Agent::OnChangerEnded()
{
    m_state.m_changerRunning = false;
    if (!m_state.m_waitingRun)
        return;
    const ChangerRun run = *m_state.m_waitingRun;
    m_state.m_waitingRun.reset();
    StartChanger(run);
}

void Agent::OpenConfigProgram()
{
    m_host.StartProgram(m_state.m_configPath, std::wstring(), ShowState::Normal);
}

void Agent::QuitAgent()
{
    m_host.DestroyWindow();
    m_host.PostQuit();
}

void Agent::StopAgent()
{
    m_host.StopTimer();
    m_host.RemoveTrayIcon();
}

void Agent::OnMenuCommand(int id)
{
    switch (id)
    {
    case idMenuLumora:
        OpenConfigProgram();
        break;
    case idMenuPreviousWallpaper:
        RunChanger(ChangeDirection::Previous);
        break;
    case idMenuNextWallpaper:
        RunChanger(ChangeDirection::Next);
        break;
    case idMenuQuit:
        QuitAgent();
        break;
    default:
        break;
    }
}

void Agent::OnMouseAction(MouseAction action)
{
    switch (action)
    {
    case MouseAction::LeftButtonDown:
        OpenConfigProgram();
        break;
    case MouseAction::RightButtonDown:
        m_host.ShowTrayMenu();
        break;
    case MouseAction::MiddleButtonDown:
        RunChanger(ChangeDirection::Next);
        break;
    case MouseAction::Other:
        break;
    }
}

} // namespace agent
