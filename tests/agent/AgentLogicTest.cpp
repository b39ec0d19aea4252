// The agent's behaviour against a fake host: a clock moved by hand, settings that change at given
// moments, a changer that ends when the test says so, and a record of every program start and tray
// call.
#include "agent/AgentLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace agent;

namespace
{

// One recorded start. tick is the fake clock at that moment, from which ChangeSeconds works out
// when a change happened.
struct Start
{
    std::wstring path;
    std::wstring argument;
    ShowState show;
    std::uint32_t tick;
};

// Answers the agent from plain fields and counts its calls: a test sets now, settings and
// changerStarts, then reads the counters. It also watches one rule in each test that uses it, that
// no changer starts while another runs. agent must be set before EndChanger or DestroyWindow is
// used.
class FakeHost : public AgentHost
{
public:
    std::uint32_t now = 0;
    std::optional<IntervalSettings> settings; // nullopt: no settings file
    std::vector<Start> starts;
    int reads = 0;
    int iconsAdded = 0, iconsRemoved = 0, timersStarted = 0, timersStopped = 0;
    int menusShown = 0, windowsDestroyed = 0, quits = 0;
    /// Whether a changer start succeeds; a started one runs until EndChanger.
    bool changerStarts = true;
    bool changerRunning = false;
    int changersStopped = 0;
    Agent* agent = nullptr;

    std::uint32_t GetTickCount() override { return now; }
    std::optional<IntervalSettings> ReadSettings() override
    {
        ++reads;
        return settings;
    }
    void StartProgram(const std::wstring& path, const std::wstring& argument, ShowState show) override
    {
        starts.push_back({path, argument, show, now});
    }
    bool StartChanger(const std::wstring& path, const std::wstring& argument) override
    {
        EXPECT_FALSE(changerRunning) << "a second changer started while one runs";
        // Recorded whatever the outcome, so a start that fails still appears in starts.
        starts.push_back({path, argument, ShowState::Hidden, now});
        changerRunning = changerStarts;
        return changerStarts;
    }
    // Leaves changerRunning set, because being told to stop is not yet having ended. The test
    // calls EndChanger when the process is to be gone and can check what the agent does in
    // between.
    void StopChanger() override
    {
        EXPECT_TRUE(changerRunning);
        ++changersStopped;
    }
    void EndChanger()
    {
        ASSERT_TRUE(changerRunning);
        // Cleared before the agent hears of it, because OnChangerEnded may start a waiting run at
        // once. With the flag still set, StartChanger would report a second changer, and clearing
        // it afterwards would hide the run just started.
        changerRunning = false;
        agent->OnChangerEnded();
    }
    void AddTrayIcon() override { ++iconsAdded; }
    void RemoveTrayIcon() override { ++iconsRemoved; }
    void StartTimer() override { ++timersStarted; }
    void StopTimer() override { ++timersStopped; }
    void ShowTrayMenu() override { ++menusShown; }
    void DestroyWindow() override
    {
        ++windowsDestroyed;
        agent->StopAgent(); // as WM_DESTROY does
    }
    void PostQuit() override { ++quits; }
};

// An empty argument means that the file exists but lacks that key, unlike an empty
// FakeHost::settings, which means no file at all.
IntervalSettings Values(std::optional<std::uint32_t> on, std::optional<std::uint32_t> minutes)
{
    return IntervalSettings{on, minutes};
}

// A started agent on its fake host. host is declared before agent because the agent is constructed
// from it. The tests count seconds from startTick, whatever value the clock starts at.
struct Fixture
{
    FakeHost host;
    Agent agent{host};
    std::uint32_t startTick;

    explicit Fixture(std::uint32_t start = 1000) : startTick(start)
    {
        host.agent = &agent;
        // The clock is set before StartAgent, which notes the current tick as the time of the last
        // read and the last change.
        host.now = start;
        agent.InitPaths(L"C:\\Lumora\\LMRAgent.exe", L'\\', L".exe");
        agent.StartAgent();
    }

    /// Ticks once a second for the given seconds, putting the scheduled settings in place at their
    /// second (relative to start) before that second's tick. With quickChanges a changer ends before
    /// the next tick, as nearly every change does.
    void Run(std::uint32_t seconds, const std::map<std::uint32_t, std::optional<IntervalSettings>>& schedule,
             std::uint32_t from = 1, bool quickChanges = true)
    {
        // Covers the seconds from to from + seconds - 1 and leaves the clock at the last of them.
        // Run(30, ...) followed by Run(40, {}, 31) therefore ticks seconds 1 to 70 without a gap.
        for (std::uint32_t s = from; s < from + seconds; ++s)
        {
            // The changer ends while now still shows the previous tick's time, so a waiting run
            // released here is recorded at that time.
            if (quickChanges && host.changerRunning)
                host.EndChanger();
            host.now = startTick + s * 1000;
            const auto change = schedule.find(s);
            if (change != schedule.end())
                host.settings = change->second;
            agent.OnTimerTick();
        }
    }

    std::vector<std::wstring> Arguments() const
    {
        std::vector<std::wstring> arguments;
        for (const Start& start : host.starts)
            arguments.push_back(start.argument);
        return arguments;
    }

    /// Seconds after start at which the changer ran with --next.
    std::vector<std::uint32_t> ChangeSeconds() const
    {
        std::vector<std::uint32_t> result;
        for (const Start& start : host.starts)
            if (start.argument == L"--next")
                result.push_back((start.tick - startTick) / 1000);
        // The unsigned difference stays right when the clock wraps. With a start at UINT32_MAX -
        // 500, second 66 is tick 65499; subtracting the start gives 66000 again, which is 66
        // seconds.
        return result;
    }
};

// One run of the interval clock. schedule maps a second to the settings in place from then on, but
// the agent notices them only at its next read: a file that appears at second 42 is read at second
// 45.
struct TickCase
{
    const char* name;
    std::uint32_t startTick;
    std::uint32_t seconds;
    std::map<std::uint32_t, std::optional<IntervalSettings>> schedule;
    std::vector<std::uint32_t> expectedChanges;
};

} // namespace

TEST(AgentTicks, StartAgentAddsIconAndTimerWithTheIntervalOff)
{
    Fixture f(777);
    EXPECT_EQ(f.host.iconsAdded, 1);
    EXPECT_EQ(f.host.timersStarted, 1);
    EXPECT_EQ(f.host.reads, 0);
    EXPECT_FALSE(f.agent.State().m_intervalEnabled);
    EXPECT_EQ(f.agent.State().m_intervalMs, 5000u);
    EXPECT_EQ(f.agent.State().m_lastReadTick, 777u);
    EXPECT_EQ(f.agent.State().m_lastChangeTick, 777u);
}

TEST(AgentTicks, FirstReadComesOnceFiveSecondsHavePassed)
{
    Fixture f;
    f.host.settings = Values(1, 1);
    for (std::uint32_t ms : {1000u, 2000u, 3000u, 4000u, 4999u})
    {
        f.host.now = f.startTick + ms;
        f.agent.OnTimerTick();
    }
    EXPECT_EQ(f.host.reads, 0);
    f.host.now = f.startTick + 5000;
    f.agent.OnTimerTick();
    EXPECT_EQ(f.host.reads, 1);
    EXPECT_TRUE(f.agent.State().m_intervalEnabled);
    EXPECT_EQ(f.agent.State().m_intervalMs, 60000u);
    // Switching on begins a fresh interval: the first change is due 60000 ms after this read, not
    // after the agent's start.
    EXPECT_EQ(f.agent.State().m_lastChangeTick, f.startTick + 5000);
    EXPECT_TRUE(f.host.starts.empty());
}

TEST(AgentTicks, ChangerRunsAtTheIntervalPerTable)
{
    const std::optional<IntervalSettings> on1 = Values(1, 1);
    const std::optional<IntervalSettings> noFile;
    // Reads fall on multiples of 5 seconds here, and a change that falls due on one runs a second
    // later. Switched on again at 150 s, the interval is due at 210 s and runs at 211 s.
    // Lengthened to 3 minutes, it counts 180 s from the change at 66 s and runs at 246 s, which is
    // no reading tick.
    const TickCase cases[] = {
        // Due at 65 s, which is a reading tick: the change waits for the next tick.
        {"on at start, first change a minute after the first read", 1000, 130, {{1, on1}}, {66, 126}},
        {"tick counter wraps between two changes", UINT32_MAX - 62000, 130, {{1, on1}}, {66, 126}},
        {"tick counter wraps right after start", UINT32_MAX - 500, 130, {{1, on1}}, {66, 126}},
        {"no settings file: nothing ever runs", 1000, 200, {{1, noFile}}, {}},
        {"key without ChangeAtInterval: stays off", 1000, 200, {{1, Values(std::nullopt, 1)}}, {}},
        {"ChangeAtInterval off", 1000, 200, {{1, Values(0, 1)}}, {}},
        {"file appears later: fresh interval from that read", 1000, 130, {{1, noFile}, {42, on1}}, {106}},
        // Switched on at 5 s with 60 minutes; at 200 s shortened to 1: due long ago, runs on the
        // first non-reading tick after the read at 200 s.
        {"shortened from 60 to 1 while on", 1000, 230, {{1, Values(1, 60)}, {200, on1}}, {201}},
        // The count from the change at 66 s continues and is compared with 3 minutes.
        {"lengthened from 1 to 3 while on", 1000, 300, {{1, on1}, {100, Values(1, 3)}}, {66, 246}},
        {"switched off and on: a fresh interval",
         1000,
         260,
         {{1, on1}, {90, Values(0, 1)}, {150, on1}},
         {66, 211}},
        {"a missing Interval keeps the length",
         1000,
         130,
         {{1, on1}, {30, Values(1, std::nullopt)}},
         {66, 126}},
        {"a missing file keeps the switch and the length", 1000, 130, {{1, on1}, {30, noFile}}, {66, 126}},
        // 0 minutes would run a changer every second; it counts as one minute.
        {"Interval 0 counts as one minute", 1000, 130, {{1, Values(1, 0)}}, {66, 126}},
        {"any non-zero ChangeAtInterval is on", 1000, 70, {{1, Values(7, 1)}}, {66}},
    };
    for (const TickCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f(c.startTick);
        f.Run(c.seconds, c.schedule);
        EXPECT_EQ(f.ChangeSeconds(), c.expectedChanges);
        for (const Start& start : f.host.starts)
        {
            EXPECT_EQ(start.path, L"C:\\Lumora\\LMRChanger.exe");
            EXPECT_EQ(start.show, ShowState::Hidden);
        }
    }
}

TEST(AgentTicks, ReadingTickNeverStartsTheChanger)
{
    Fixture f;
    f.Run(400, {{1, Values(1, 1)}});
    // Without this check, an agent that never ran a changer would pass the loop at the end. The
    // changes come every minute from 66 s to 366 s.
    ASSERT_FALSE(f.host.starts.empty());
    std::vector<std::uint32_t> reads;
    // Replay: a read happens exactly when 5 s have passed since the previous one.
    std::uint32_t lastRead = 0;
    // Works out the reading seconds independently of the agent: 5, 10, 15 and so on up to 400.
    for (std::uint32_t s = 1; s <= 400; ++s)
        if (s - lastRead >= 5)
        {
            reads.push_back(s);
            lastRead = s;
        }
    for (std::uint32_t changed : f.ChangeSeconds())
        EXPECT_EQ(std::count(reads.begin(), reads.end(), changed), 0) << changed;
}

// The length is kept in milliseconds, and 32 bits hold at most 71582 whole minutes of them; 71583
// minutes would wrap round to 12704 ms. Settings above kMaxIntervalMinutes are therefore capped
// before they are used as a length.
TEST(AgentTicks, IntervalLengthStaysInThe32BitRange)
{
    struct LengthCase
    {
        std::uint32_t minutes;
        std::uint32_t expectedMs;
    };
    const LengthCase cases[] = {
        {1, 60000},
        {60, 3600000},
        {kMaxIntervalMinutes, kMaxIntervalMinutes * 60000},
        {kMaxIntervalMinutes + 1, kMaxIntervalMinutes * 60000},
        {UINT32_MAX, kMaxIntervalMinutes * 60000}, // -1 stored as a 32-bit number
        {0, 60000},
    };
    for (const LengthCase& c : cases)
    {
        SCOPED_TRACE(c.minutes);
        Fixture f;
        f.host.settings = Values(1, c.minutes);
        f.agent.ReadIntervalSettings();
        EXPECT_EQ(f.agent.State().m_intervalMs, c.expectedMs);
    }
}

TEST(AgentCommands, MenuCommandsAndMouseActionsPerTable)
{
    struct CommandCase
    {
        const char* name;
        std::function<void(Agent&)> act;
        std::vector<std::pair<std::wstring, std::wstring>> expectedStarts;
        // Compared with each recorded start, so it has no effect in the cases that expect none.
        ShowState expectedShow;
        int menus;
        int quits;
    };
    const std::wstring changer = L"C:\\Lumora\\LMRChanger.exe";
    const std::wstring config = L"C:\\Lumora\\Lumora.exe";
    // The ids are written out as the numbers AgentResources.h defines. A left click does the same
    // as 1001 and a middle click the same as 1003.
    const CommandCase cases[] = {
        {"1001 &Lumora", [](Agent& a) { a.OnMenuCommand(1001); }, {{config, L""}}, ShowState::Normal, 0, 0},
        {"1002 &Previous Wallpaper",
         [](Agent& a) { a.OnMenuCommand(1002); },
         {{changer, L"--previous"}},
         ShowState::Hidden,
         0,
         0},
        {"1003 &Next Wallpaper",
         [](Agent& a) { a.OnMenuCommand(1003); },
         {{changer, L"--next"}},
         ShowState::Hidden,
         0,
         0},
        {"1004 &Quit", [](Agent& a) { a.OnMenuCommand(1004); }, {}, ShowState::Hidden, 0, 1},
        {"unknown id", [](Agent& a) { a.OnMenuCommand(1005); }, {}, ShowState::Hidden, 0, 0},
        {"left button down",
         [](Agent& a) { a.OnMouseAction(MouseAction::LeftButtonDown); },
         {{config, L""}},
         ShowState::Normal,
         0,
         0},
        {"middle button down",
         [](Agent& a) { a.OnMouseAction(MouseAction::MiddleButtonDown); },
         {{changer, L"--next"}},
         ShowState::Hidden,
         0,
         0},
        {"right button down",
         [](Agent& a) { a.OnMouseAction(MouseAction::RightButtonDown); },
         {},
         ShowState::Hidden,
         1,
         0},
        {"anything else", [](Agent& a) { a.OnMouseAction(MouseAction::Other); }, {}, ShowState::Hidden, 0, 0},
    };
    for (const CommandCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f;
        c.act(f.agent);
        std::vector<std::pair<std::wstring, std::wstring>> starts;
        for (const Start& start : f.host.starts)
        {
            starts.emplace_back(start.path, start.argument);
            EXPECT_EQ(start.show, c.expectedShow);
        }
        EXPECT_EQ(starts, c.expectedStarts);
        EXPECT_EQ(f.host.menusShown, c.menus);
        EXPECT_EQ(f.host.quits, c.quits);
        // Quitting destroys the window first, which stops the timer and removes the icon.
        EXPECT_EQ(f.host.windowsDestroyed, c.quits);
        EXPECT_EQ(f.host.timersStopped, c.quits);
        EXPECT_EQ(f.host.iconsRemoved, c.quits);
    }
}

TEST(AgentCommands, ManualChangeDoesNotMoveTheIntervalCount)
{
    Fixture f;
    // Second 30 lies between the read at 5 s, which switches the interval on, and the change at 66
    // s, so the only start found below is the manual one.
    f.Run(30, {{1, Values(1, 1)}});
    f.agent.OnMenuCommand(idMenuNextWallpaper);
    ASSERT_EQ(f.host.starts.size(), 1u);
    // The manual start carries --next too and would otherwise be counted as a change at 30 s.
    f.host.starts.clear();
    // Continue the same clock: the interval change still comes at 66 s.
    f.Run(40, {}, 31);
    // Had the manual change restarted the count, the next one would be due at 90 s, and this run,
    // which stops at 70 s, would see none.
    EXPECT_EQ(f.ChangeSeconds(), std::vector<std::uint32_t>{66});
}

TEST(AgentCommands, MonitorRefreshReappliesWithoutMovingTheIntervalCount)
{
    Fixture f;
    f.Run(30, {{1, Values(1, 1)}});
    f.agent.RefreshWallpaper();
    ASSERT_EQ(f.host.starts.size(), 1u);
    EXPECT_EQ(f.host.starts[0].path, f.agent.State().m_changerPath);
    EXPECT_EQ(f.host.starts[0].argument, L"--refresh");
    EXPECT_EQ(f.host.starts[0].show, ShowState::Hidden);
    f.host.starts.clear();
    f.Run(40, {}, 31);
    EXPECT_EQ(f.ChangeSeconds(), std::vector<std::uint32_t>{66});
}

// At most one run waits, and a newer step takes its place, so four quick requests lead to two
// runs. In "npn" the second n replaces p, and --previous is never started. In "rrn" the step
// likewise replaces the waiting refresh.
TEST(AgentChanger, NoSecondChangerWhileOneRunsAndTheLastStepWaitsPerTable)
{
    // Requests while the first changer runs: n next, p previous, r refresh (the monitors changed).
    struct WaitCase
    {
        const char* requests;
        std::vector<std::wstring> expected;
    };
    const WaitCase cases[] = {
        {"n", {L"--next"}},
        {"nnnn", {L"--next", L"--next"}},
        {"np", {L"--next", L"--previous"}},
        {"npn", {L"--next", L"--next"}},
        {"nr", {L"--next", L"--refresh"}},
        {"rrr", {L"--refresh", L"--refresh"}},
        // A waiting step draws for the new monitors as well: a refresh does not displace it.
        {"npr", {L"--next", L"--previous"}},
        {"rrn", {L"--refresh", L"--next"}},
        {"nrp", {L"--next", L"--previous"}},
    };
    for (const WaitCase& c : cases)
    {
        SCOPED_TRACE(c.requests);
        Fixture f;
        for (const char* r = c.requests; *r; ++r)
        {
            if (*r == 'r')
                f.agent.RefreshWallpaper();
            else
                f.agent.OnMenuCommand(*r == 'n' ? idMenuNextWallpaper : idMenuPreviousWallpaper);
        }
        // Requests made while the first changer runs must start nothing themselves.
        ASSERT_EQ(f.host.starts.size(), 1u);
        // The waiting run starts as soon as the first has ended, then nothing more.
        while (f.host.changerRunning)
            f.host.EndChanger();
        EXPECT_EQ(f.Arguments(), c.expected);
        for (const Start& start : f.host.starts)
            EXPECT_EQ(start.show, ShowState::Hidden);
    }
}

TEST(AgentChanger, AnIntervalDueWhileAChangerRunsWaitsForIt)
{
    Fixture f;
    // The change at 66 s is still running at 126 s and at 186 s: the later changes wait, as one.
    f.Run(200, {{1, Values(1, 1)}}, 1, false);
    EXPECT_EQ(f.ChangeSeconds(), std::vector<std::uint32_t>{66});
    EXPECT_EQ(f.agent.State().m_waitingRun, ChangerRun::Next);
    // It ends at 200 s: the waiting change starts at once; the count began at 186 s, when the
    // interval was due, so the next change comes at 246 s.
    f.host.EndChanger();
    // Run left the clock at 200 s, so the waiting run is recorded there. This call ends that run
    // before its first tick, and nothing is running when 246 s comes.
    f.Run(60, {}, 201);
    EXPECT_EQ(f.ChangeSeconds(), (std::vector<std::uint32_t>{66, 200, 246}));
}

// A failed start leaves no changer running, so each request is tried at once. If the agent took
// the first one as running, the others would wait for an end that is never reported.
TEST(AgentChanger, AChangerThatCouldNotStartBlocksNothing)
{
    Fixture f;
    f.host.changerStarts = false;
    f.agent.OnMenuCommand(idMenuNextWallpaper);
    f.agent.OnMouseAction(MouseAction::MiddleButtonDown);
    f.agent.RefreshWallpaper();
    EXPECT_EQ(f.Arguments(), (std::vector<std::wstring>{L"--next", L"--next", L"--refresh"}));
    EXPECT_FALSE(f.agent.State().m_waitingRun);
    f.host.changerStarts = true;
    f.agent.OnMenuCommand(idMenuPreviousWallpaper);
    EXPECT_EQ(f.host.starts.back().argument, L"--previous");
}

TEST(AgentChanger, AHungChangerIsEndedOnceAfterItsPatience)
{
    Fixture f;
    f.agent.OnMenuCommand(idMenuNextWallpaper);
    f.agent.OnMenuCommand(idMenuPreviousWallpaper);
    // The patience is given in timer ticks: one tick fewer leaves the changer alone, and the next
    // one has it stopped. quickChanges is off because Run would otherwise end the changer itself.
    // With no settings file, no interval change interferes.
    f.Run(kChangerPatienceTicks - 1, {}, 1, false);
    EXPECT_EQ(f.host.changersStopped, 0);
    f.Run(1, {}, kChangerPatienceTicks, false);
    EXPECT_EQ(f.host.changersStopped, 1);
    // Told once; whatever it takes to end, nothing starts beside it meanwhile.
    f.Run(100, {}, kChangerPatienceTicks + 1, false);
    EXPECT_EQ(f.host.changersStopped, 1);
    EXPECT_EQ(f.host.starts.size(), 1u);
    // Its end starts the waiting run, which has the whole patience again.
    f.host.EndChanger();
    EXPECT_EQ(f.Arguments(), (std::vector<std::wstring>{L"--next", L"--previous"}));
    // The count begins anew for the second run; ticks carried over from the first would stop it
    // too early.
    f.Run(kChangerPatienceTicks - 1, {}, 1000, false);
    EXPECT_EQ(f.host.changersStopped, 1);
    f.Run(1, {}, 2000, false);
    EXPECT_EQ(f.host.changersStopped, 2);
}

// One leading separator of name is dropped, and one is added unless dir already ends with it.
// Joining "C:\Lumora\" and "\Lumora" thus leaves a single backslash between them. An empty dir
// still gets the separator in front of the name, and an empty name leaves it at the end.
TEST(AgentPaths, JoinPathPerTable)
{
    struct JoinCase
    {
        std::wstring dir, name;
        wchar_t separator;
        std::wstring expected;
    };
    const JoinCase cases[] = {
        {L"C:\\Lumora", L"LMRChanger", L'\\', L"C:\\Lumora\\LMRChanger"},
        {L"C:\\Lumora\\", L"LMRChanger", L'\\', L"C:\\Lumora\\LMRChanger"},
        {L"C:\\Lumora", L"\\Lumora", L'\\', L"C:\\Lumora\\Lumora"},
        {L"C:\\Lumora\\", L"\\Lumora", L'\\', L"C:\\Lumora\\Lumora"},
        {L"C:\\Lumora", L"\\\\Lumora", L'\\', L"C:\\Lumora\\\\Lumora"}, // only one separator dropped
        {L"", L"LMRChanger", L'\\', L"\\LMRChanger"},
        {L"C:\\Lumora", L"", L'\\', L"C:\\Lumora\\"},
        {L"/opt/lumora/bin", L"LMRChanger", L'/', L"/opt/lumora/bin/LMRChanger"},
        {L"/", L"LMRChanger", L'/', L"/LMRChanger"},
        {L"/opt/Lumora Ünïcode", L"Lumora", L'/', L"/opt/Lumora Ünïcode/Lumora"},
    };
    for (const JoinCase& c : cases)
        EXPECT_EQ(JoinPath(c.dir, c.name, c.separator), c.expected);
}

// The directory is what precedes the last separator, and a path without one comes back whole. For
// "/LMRAgent" it is empty, and joining adds the separator again, so the changer's path is still
// "/LMRChanger".
TEST(AgentPaths, ModuleDirAndProgramPaths)
{
    EXPECT_EQ(GetModuleDir(L"C:\\Program Files\\Lumora\\LMRAgent.exe", L'\\'), L"C:\\Program Files\\Lumora");
    EXPECT_EQ(GetModuleDir(L"LMRAgent.exe", L'\\'), L"LMRAgent.exe");
    EXPECT_EQ(GetModuleDir(L"/usr/bin/LMRAgent", L'/'), L"/usr/bin");
    EXPECT_EQ(GetModuleDir(L"/LMRAgent", L'/'), L"");

    // host.agent can stay null here, because only EndChanger and DestroyWindow use it and setting
    // paths needs neither.
    FakeHost host;
    Agent agent(host);
    agent.InitPaths(L"/LMRAgent", L'/', L"");
    EXPECT_EQ(agent.State().m_changerPath, L"/LMRChanger");
    agent.InitPaths(L"C:\\Lumora\\LMRAgent.exe", L'\\', L".exe");
    EXPECT_EQ(agent.State().m_moduleDir, L"C:\\Lumora");
    EXPECT_EQ(agent.State().m_changerPath, L"C:\\Lumora\\LMRChanger.exe");
    EXPECT_EQ(agent.State().m_configPath, L"C:\\Lumora\\Lumora.exe");
}

// A single & becomes _, && becomes a plain &, and an underscore in the text is doubled, because
// GTK reads a single one as the mnemonic mark. The character after a single & is copied as it
// stands, so "&_x" gives "__x" with no further doubling. An & at the end is dropped.
TEST(AgentMenu, UnderscoreMnemonicPerTable)
{
    const std::pair<const char*, const char*> cases[] = {
        {"&Lumora", "_Lumora"},
        {"&Next Wallpaper", "_Next Wallpaper"},
        {"Save && &Quit", "Save & _Quit"},
        {"snake_case", "snake__case"},
        {"&_x", "__x"},
        {"trailing&", "trailing"},
        {"", ""},
    };
    for (const auto& [windows, gtk] : cases)
        EXPECT_EQ(agent::UnderscoreMnemonic(windows), gtk) << windows;
}

TEST(AgentMenu, TableHasTheWindowsItemsInOrder)
{
    std::vector<std::pair<int, std::string>> items;
    // A separator has a null label, which std::string cannot be built from, so it is listed as
    // "-".
    for (const agent::TrayMenuEntry& entry : agent::kTrayMenu)
        items.emplace_back(entry.id, entry.label ? entry.label : "-");
    // The command ids equal IDM_LUMORA to IDM_QUIT in AgentResources.h, so a menu table that
    // drifts from these numbers fails here.
    const std::vector<std::pair<int, std::string>> expected = {{1001, "&Lumora"},
                                                               {1002, "&Previous Wallpaper"},
                                                               {1003, "&Next Wallpaper"},
                                                               {0, "-"},
                                                               {1004, "&Quit"}};
    EXPECT_EQ(items, expected);
    EXPECT_EQ(agent::kTrayMenuDefaultItem, 1001);
}
