/* Stand-in for a program that the agent starts: appends its command line and its show state to
 * starts.log beside its own executable (one line, LF-ended), then ends. */
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int show)
{
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(NULL, path, MAX_PATH);
    wchar_t* slash = wcsrchr(path, L'\\');
    FILE* log;
    (void)instance;
    (void)previous;
    if (length == 0 || length >= MAX_PATH || !slash || (size_t)(slash - path) + 12 >= MAX_PATH)
        return 1;
    wcscpy(slash + 1, L"starts.log");
    log = _wfopen(path, L"ab");
    if (!log)
        return 1;
    fprintf(log, "%ls|%d\n", commandLine, show);
    fclose(log);
    return 0;
}
