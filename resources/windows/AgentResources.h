// Resource ids of LMRAgent.exe, shared by its resource script and its Win32 shell.
#pragma once

#define IDD_AGENT 101
#define IDI_AGENT 102
#define IDR_AGENT_MENU 1000
#define IDM_LUMORA 1001
#define IDM_PREVIOUS_WALLPAPER 1002
#define IDM_NEXT_WALLPAPER 1003
#define IDM_QUIT 1004
