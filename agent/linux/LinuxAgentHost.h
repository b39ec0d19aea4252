// The Linux side of the agent: a GLib main loop, the 1000 ms timer, the tray icon, the settings
// file and program starts through the platform layer.
#pragma once

#include "agent/AgentLogic.h"
#include "agent/linux/TrayIcon.h"

#include <memory>
#include <string>

typedef struct _GMainLoop GMainLoop;

namespace agent
{

class LinuxAgentHost : public AgentHost
{
public:
    /// withTray: false when no display could be opened; the interval change then still runs.
    LinuxAgentHost(bool withTray, const std::string& iconThemePath);
    ~LinuxAgentHost() override;

    void SetAgent(Agent* agent) { m_agent = agent; }
    /// Runs the loop until PostQuit.
    void Run();

    std::uint32_t GetTickCount() override;
    std::optional<IntervalSettings> ReadSettings() override;
    void StartProgram(const std::wstring& path, const std::wstring& argument, ShowState show) override;
    bool StartChanger(const std::wstring& path, const std::wstring& argument) override;
    void StopChanger() override;
    void AddTrayIcon() override;
    void RemoveTrayIcon() override;
    void StartTimer() override;
    void StopTimer() override;
    void ShowTrayMenu() override;
    void DestroyWindow() override;
    void PostQuit() override;

private:
    static int OnTimer(void* self);
    static void OnChangerExit(int pid, int status, void* self);

    Agent* m_agent = nullptr;
    GMainLoop* m_loop = nullptr;
    std::unique_ptr<TrayIcon> m_tray;
    unsigned m_timerSource = 0;
    /// The running changer, a child of the agent until its end is seen; 0 when none runs.
    int m_changerPid = 0;
    unsigned m_changerWatch = 0;
};

} // namespace agent
