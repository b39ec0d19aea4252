// The tray agent's behaviour, free of any toolkit and operating-system header, so the Linux and the
// Win32 shells share it and the tick arithmetic is tested with a fake clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "programinfo/TextMarker.h"
#include "storage/SettingsTable.h"

namespace agent
{

/// Menu command ids (menu 1000 of the Windows resources; the Linux menu uses the same ids).
enum MenuCommand : int
{
    idMenuLumora = 1001,
    idMenuPreviousWallpaper = 1002,
    idMenuNextWallpaper = 1003,
    idMenuQuit = 1004,
};

/// One entry of the tray menu; id 0 is a separator.
struct TrayMenuEntry
{
    int id;
    const char* label;
};

/// The tray menu in its order, with the Windows texts ("&" before the mnemonic letter); menu 1000 of
/// the Windows resources holds the same entries. The shells show each label as the catalog has it.
inline constexpr TrayMenuEntry kTrayMenu[] = {
    // TRANSLATORS: Tray menu item that opens the program's window; "&" marks the access key.
    {idMenuLumora, N_("&Lumora")},
    {idMenuPreviousWallpaper, N_("&Previous Wallpaper")},
    {idMenuNextWallpaper, N_("&Next Wallpaper")},
    {0, nullptr},
    {idMenuQuit, N_("&Quit")},
};

/// The tray icon's tooltip (and its title in the hosts that show one).
// TRANSLATORS: The tray icon's tooltip: the program's name.
inline constexpr const char* kTrayTooltip = N_("Lumora");

/// The item drawn bold, as the menu's default item is on Windows.
constexpr int kTrayMenuDefaultItem = idMenuLumora;

/// A Windows menu text in the form GTK and D-Bus menus use: "&x" becomes "_x", "&&" a plain "&", and a
/// "_" of the text is doubled so it stays a character.
std::string UnderscoreMnemonic(const std::string& windowsLabel);

/// The mouse messages that the tray icon reports; everything else (moves, releases, double
/// clicks) arrives as Other and does nothing.
enum class MouseAction
{
    LeftButtonDown,
    RightButtonDown,
    MiddleButtonDown,
    Other,
};

enum class ChangeDirection
{
    Next,
    Previous,
};

/// What a changer is started for: a step of the queue, or the current wallpaper drawn again.
enum class ChangerRun
{
    Next,
    Previous,
    Refresh,
};

/// The changer's one argument for a run: "--next", "--previous" or "--refresh".
const wchar_t* ChangerArgument(ChangerRun run);

enum class ShowState
{
    Hidden,
    Normal,
};

/// The two values the agent reads from the settings store, each absent when it is missing or
/// not a 32-bit number.
struct IntervalSettings
{
    std::optional<std::uint32_t> changeAtInterval;
    std::optional<std::uint32_t> intervalMinutes;
};

/// What the shell around the logic provides: clock, settings, program start and the tray.
class AgentHost
{
public:
    virtual ~AgentHost() = default;

    /// Milliseconds of a monotonic counter, truncated to 32 bits (GetTickCount).
    virtual std::uint32_t GetTickCount() = 0;
    /// Reads "ChangeAtInterval" and "Interval"; nullopt when the store cannot be opened.
    virtual std::optional<IntervalSettings> ReadSettings() = 0;
    /// Starts a program without waiting; an empty argument passes none. Failures are not reported.
    virtual void StartProgram(const std::wstring& path, const std::wstring& argument, ShowState show) = 0;
    /// Starts the changer hidden with its one argument and watches it: true when it runs, and its end
    /// is then reported through Agent::OnChangerEnded. False when it could not be started (the host
    /// tells the person where it can) or cannot be watched.
    virtual bool StartChanger(const std::wstring& path, const std::wstring& argument) = 0;
    /// Ends the changer that StartChanger started and that still runs; its end is reported as any.
    virtual void StopChanger() = 0;

    virtual void AddTrayIcon() = 0;
    virtual void RemoveTrayIcon() = 0;
    virtual void StartTimer() = 0;
    virtual void StopTimer() = 0;
    virtual void ShowTrayMenu() = 0;
    /// Ends the agent's window; the shell answers with StopAgent (WM_DESTROY on Windows).
    virtual void DestroyWindow() = 0;
    /// Leaves the message loop; the process exits with 0.
    virtual void PostQuit() = 0;
};

/// The process-wide record of the agent; the shells keep their window and icon handles beside it.
struct AgentState
{
    std::wstring m_moduleDir;
    std::wstring m_changerPath;
    std::wstring m_configPath;
    bool m_intervalEnabled = false;
    std::uint32_t m_intervalMs = 5000;
    std::uint32_t m_lastChangeTick = 0;
    std::uint32_t m_lastReadTick = 0;
    /// A changer started by the agent still runs; no other is started beside it.
    bool m_changerRunning = false;
    /// Timer ticks that the running changer has run through; see kChangerPatienceTicks.
    std::uint32_t m_changerTicks = 0;
    /// The running changer has been told to end.
    bool m_changerStopped = false;
    /// The one run asked for while a changer ran, started once it has ended.
    std::optional<ChangerRun> m_waitingRun;
};

/// Settings are re-read once this many milliseconds have passed (strictly more than 4999).
constexpr std::uint32_t kSettingsReadPeriodMs = 5000;
constexpr std::uint32_t kTimerPeriodMs = 1000;
constexpr std::uint32_t kMsPerMinute = 60000;
/// The longest interval whose length in milliseconds still fits the 32-bit tick arithmetic.
constexpr std::uint32_t kMaxIntervalMinutes = static_cast<std::uint32_t>(setting::Of(setting::Interval).max);
static_assert(kMaxIntervalMinutes == UINT32_MAX / kMsPerMinute,
              "the interval's range fits the tick arithmetic");
/// Timer ticks (about ten minutes while the machine is awake) after which a changer that still runs
/// is taken for hung and ended, so that one stuck change cannot stop every later one. Counted in
/// ticks rather than by the clock, which goes on during suspend: a change that a suspend
/// interrupted is not ended for the time the machine slept.
constexpr std::uint32_t kChangerPatienceTicks = 600;

/// dir + separator + name; no separator doubled when dir ends in one, and one leading separator of
/// name dropped.
std::wstring JoinPath(const std::wstring& dir, const std::wstring& name, wchar_t separator);

/// The executable's folder: the path cut at its last separator, which is removed; a path without a
/// separator stays unchanged.
std::wstring GetModuleDir(const std::wstring& executablePath, wchar_t separator);

class Agent
{
public:
    explicit Agent(AgentHost& host);

    /// Fills the paths from the agent's own executable path; programFileSuffix is ".exe" on Windows.
    void InitPaths(const std::wstring& executablePath, wchar_t separator,
                   const std::wstring& programFileSuffix);

    /// The window exists: icon, interval off, both tick marks now, timer started. No settings read.
    void StartAgent();
    void OnTimerTick();
    void ReadIntervalSettings();
    void RunChanger(ChangeDirection direction);
    /// The monitors changed: the changer shows the current wallpaper again for the new layout,
    /// without stepping the queue. Not a change, so the interval count goes on.
    void RefreshWallpaper();
    /// The changer that StartChanger started has ended; a run asked for meanwhile starts now.
    void OnChangerEnded();
    void OpenConfigProgram();
    void QuitAgent();
    void StopAgent();

    /// A menu choice; unknown ids do nothing.
    void OnMenuCommand(int id);
    void OnMouseAction(MouseAction action);

    const AgentState& State() const { return m_state; }

private:
    /// Starts the changer, or, while one runs, keeps the run for when it has ended.
    void RequestChanger(ChangerRun run);
    void StartChanger(ChangerRun run);

    AgentHost& m_host;
    AgentState m_state;
};

} // namespace agent
