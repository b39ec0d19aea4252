/* Posts one message to a top-level window found by its caption, as the shell and the menu would
 * send it to the agent's hidden dialog, or prints what a window says.
 *   lmr_post_message.exe CAPTION --find             exit 0 when the window exists
 *   lmr_post_message.exe CAPTION --text             the texts of its controls, one a line (UTF-8)
 *   lmr_post_message.exe CAPTION MESSAGE WPARAM LPARAM   numbers in C notation (0x0400) */
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

static BOOL CALLBACK PrintText(HWND child, LPARAM unused)
{
    wchar_t text[4096];
    char utf8[16384];
    (void)unused;
    if (GetWindowTextW(child, text, sizeof text / sizeof text[0]) > 0 &&
        WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL) > 0)
        printf("%s\n", utf8);
    return TRUE;
}

int wmain(int argc, wchar_t** argv)
{
    HWND window;
    if (argc < 3)
        return 2;
    window = FindWindowW(NULL, argv[1]);
    if (!window)
        return 1;
    if (wcscmp(argv[2], L"--find") == 0)
        return 0;
    if (wcscmp(argv[2], L"--text") == 0)
    {
        EnumChildWindows(window, PrintText, 0);
        return 0;
    }
    if (argc != 5)
        return 2;
    return PostMessageW(window, (UINT)wcstoul(argv[2], NULL, 0), (WPARAM)wcstoull(argv[3], NULL, 0),
                        (LPARAM)wcstoll(argv[4], NULL, 0))
               ? 0
               : 3;
}
