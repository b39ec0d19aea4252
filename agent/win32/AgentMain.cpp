// LMRAgent.exe: the plain Win32 shell around the portable agent logic. A hidden modeless dialog owns
// the notification-area icon, the one-second timer and the popup menu; all decisions are the
// logic's.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>
#include <wx/translation.h>

#include "agent/AgentLogic.h"
#include "agent/Usage.h"
#include "i18n/Translations.h"
#include "programinfo/ProgramInfo.h"
#include "resources/windows/AgentResources.h"
#include "storage/SettingsTable.h"

namespace
{

const wchar_t kMutexName[] = L"LMRAgent-b7a4e913-2c6f-4e85-9d3a-61f0c2b84e7d";
const wchar_t kSettingsKey[] = L"Software\\Tandrel\\Lumora";
const UINT_PTR kTimerId = 0;
const UINT kTrayIconId = 1;
const UINT kTrayCallbackMessage = WM_USER;

static_assert(IDM_LUMORA == agent::idMenuLumora && IDM_PREVIOUS_WALLPAPER == agent::idMenuPreviousWallpaper &&
                  IDM_NEXT_WALLPAPER == agent::idMenuNextWallpaper && IDM_QUIT == agent::idMenuQuit,
              "menu 1000 of the resource script and the logic's command ids must agree");

// The record's first version (no balloon fields): 152 bytes in a 32-bit build; the same fields
// take 168 bytes in a 64-bit one, because the handles grow.
#ifdef _WIN64
static_assert(NOTIFYICONDATAW_V1_SIZE == 168, "first-version record size");
#else
static_assert(NOTIFYICONDATAW_V1_SIZE == 152, "first-version record size");
#endif

class AgentShell : public agent::AgentHost
{
public:
    HINSTANCE m_instance = nullptr;
    HWND m_window = nullptr;
    NOTIFYICONDATAW m_trayIcon = {};
    agent::Agent m_agent{*this};

    std::uint32_t GetTickCount() override { return ::GetTickCount(); }

    std::optional<agent::IntervalSettings> ReadSettings() override
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
            return std::nullopt;
        agent::IntervalSettings settings;
        settings.changeAtInterval = ReadDword(key, setting::ChangeAtInterval);
        settings.intervalMinutes = ReadDword(key, setting::Interval);
        RegCloseKey(key);
        return settings;
    }

    void StartProgram(const std::wstring& path, const std::wstring& argument, agent::ShowState show) override
    {
        ShellExecuteW(nullptr, L"open", path.c_str(), argument.empty() ? nullptr : argument.c_str(), nullptr,
                      show == agent::ShowState::Hidden ? SW_HIDE : SW_SHOWNORMAL);
    }

    bool StartChanger(const std::wstring& path, const std::wstring& argument) override
    {
        // As ShellExecuteW, with the process handle kept so that the changer's end is seen.
        SHELLEXECUTEINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS;
        info.lpVerb = L"open";
        info.lpFile = path.c_str();
        info.lpParameters = argument.c_str();
        info.nShow = SW_HIDE;
        if (!ShellExecuteExW(&info) || !info.hProcess)
            return false;
        m_changer = info.hProcess;
        return true;
    }

    void StopChanger() override
    {
        if (m_changer)
            TerminateProcess(m_changer, 1);
    }

    /// Reports the end of the changer that runs, if it has ended: called on every timer tick, so a
    /// run that waits for it starts at most a second later.
    void CheckChanger()
    {
        if (!m_changer || WaitForSingleObject(m_changer, 0) != WAIT_OBJECT_0)
            return;
        CloseHandle(m_changer);
        m_changer = nullptr;
        m_agent.OnChangerEnded();
    }

    void AddTrayIcon() override
    {
        m_trayIcon = {};
        m_trayIcon.cbSize = NOTIFYICONDATAW_V1_SIZE;
        m_trayIcon.hWnd = m_window;
        m_trayIcon.uID = kTrayIconId;
        m_trayIcon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        m_trayIcon.uCallbackMessage = kTrayCallbackMessage;
        m_trayIcon.hIcon = LoadIconW(m_instance, MAKEINTRESOURCEW(IDI_AGENT));
        lstrcpynW(m_trayIcon.szTip, wxGetTranslation(agent::kTrayTooltip).wc_str(),
                  ARRAYSIZE(m_trayIcon.szTip));
        Shell_NotifyIconW(NIM_ADD, &m_trayIcon);
    }

    void RemoveTrayIcon() override
    {
        m_trayIcon.uFlags = 0;
        Shell_NotifyIconW(NIM_DELETE, &m_trayIcon);
    }

    void StartTimer() override { SetTimer(m_window, kTimerId, agent::kTimerPeriodMs, nullptr); }
    void StopTimer() override { KillTimer(m_window, kTimerId); }

    void ShowTrayMenu() override
    {
        HMENU menu = LoadMenuW(m_instance, MAKEINTRESOURCEW(IDR_AGENT_MENU));
        HMENU popup = GetSubMenu(menu, 0);
        // The resource holds the English texts; each item shows the catalog's, its state untouched.
        for (const agent::TrayMenuEntry& entry : agent::kTrayMenu)
        {
            if (!entry.label)
                continue;
            std::wstring text = wxGetTranslation(entry.label).ToStdWstring();
            MENUITEMINFOW item = {};
            item.cbSize = sizeof item;
            item.fMask = MIIM_STRING;
            item.dwTypeData = text.data();
            SetMenuItemInfoW(popup, static_cast<UINT>(entry.id), FALSE, &item);
        }
        SetMenuDefaultItem(popup, IDM_LUMORA, FALSE);
        POINT cursor = {};
        GetCursorPos(&cursor);
        // Without the foreground the menu would not close when the user clicks elsewhere, and the
        // posted null message makes the next click on the icon open it again.
        SetForegroundWindow(m_window);
        TrackPopupMenu(popup, 0, cursor.x, cursor.y, 0, m_window, nullptr);
        PostMessageW(m_window, WM_NULL, 0, 0);
        DestroyMenu(popup);
        DestroyMenu(menu);
    }

    void DestroyWindow() override { ::DestroyWindow(m_window); }
    void PostQuit() override { PostQuitMessage(0); }

private:
    HANDLE m_changer = nullptr;

    static std::optional<std::uint32_t> ReadDword(HKEY key, setting::Id id)
    {
        // The table's keys are ASCII, so each byte is its own wide character.
        const char* const narrow = setting::Of(id).key;
        const std::wstring name(narrow, narrow + std::char_traits<char>::length(narrow));
        DWORD type = 0;
        DWORD value = 0;
        DWORD size = sizeof value;
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD || size != sizeof value)
            return std::nullopt;
        return value;
    }
};

AgentShell* g_shell = nullptr;

agent::MouseAction ToMouseAction(LPARAM mouseMessage)
{
    switch (mouseMessage)
    {
    case WM_LBUTTONDOWN:
        return agent::MouseAction::LeftButtonDown;
    case WM_RBUTTONDOWN:
        return agent::MouseAction::RightButtonDown;
    case WM_MBUTTONDOWN:
        return agent::MouseAction::MiddleButtonDown;
    default:
        return agent::MouseAction::Other;
    }
}

INT_PTR CALLBACK AgentDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_shell->m_window = window;
    agent::Agent& agent = g_shell->m_agent;
    switch (message)
    {
    case WM_INITDIALOG:
        agent.StartAgent();
        return TRUE;
    case WM_TIMER:
        g_shell->CheckChanger();
        agent.OnTimerTick();
        return TRUE;
    case WM_COMMAND:
        // Only menu choices; control notifications carry a non-zero high word.
        if (HIWORD(wParam) == 0)
            agent.OnMenuCommand(LOWORD(wParam));
        return TRUE;
    case kTrayCallbackMessage:
        agent.OnMouseAction(ToMouseAction(lParam));
        return TRUE;
    case WM_CLOSE:
        agent.QuitAgent();
        return TRUE;
    case WM_DESTROY:
        agent.StopAgent();
        return TRUE;
    default:
        return FALSE;
    }
}

// The arguments as plain ASCII text, for the --help and --version test: other characters cannot be
// part of either and become '?'.
std::optional<int> AnswerInfoRequest()
{
    std::vector<std::string> arguments;
    for (int i = 0; i < __argc; ++i)
    {
        std::string argument;
        for (const wchar_t* c = __wargv[i]; *c; ++c)
            argument += *c < 0x80 ? static_cast<char>(*c) : '?';
        arguments.push_back(argument);
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    const int count = static_cast<int>(argv.size());
    return i18n::AnswerInfoRequest(count, argv.data(), "LMRAgent", kAgentUsage);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // Answered before anything starts: no mutex, no window.
    if (const std::optional<int> status = AnswerInfoRequest())
        return *status;
    program_info::OpenMissingStandardDescriptors();

    i18n::UseTranslations(i18n::Catalogs::Program);

    // The handle stays open for the life of the process; a second agent only looks and leaves.
    CreateMutexW(nullptr, FALSE, kMutexName);
    if (GetLastError() == ERROR_ALREADY_EXISTS)
        return 0;

    static AgentShell shell;
    g_shell = &shell;
    shell.m_instance = instance;

    wchar_t executablePath[MAX_PATH] = L"";
    GetModuleFileNameW(instance, executablePath, MAX_PATH);
    shell.m_agent.InitPaths(executablePath, L'\\', L".exe");

    HWND dialog = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_AGENT), nullptr, AgentDialogProc, 0);
    if (!dialog)
        return 0;
    ShowWindow(dialog, SW_HIDE);

    MSG message = {};
    BOOL result;
    while ((result = GetMessageW(&message, nullptr, 0, 0)) > 0)
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // WM_QUIT carries 0; a failing GetMessageW (-1) ends the agent the same way.
    return result == 0 ? static_cast<int>(message.wParam) : 0;
}
