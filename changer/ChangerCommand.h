// The changer's command line and exit statuses, shared by its Windows and Linux programs.
#pragma once

/// Exit statuses beyond the change's own (0 changed or nothing to do, 1 failed).
inline constexpr int kChangerStatusFailed = 1;
inline constexpr int kChangerStatusBadArguments = 2;

/// The requested step: 1 previous, 2 next; or 3, the current wallpaper shown again for the present
/// monitors without a step (what the tray agent asks for when they change).
inline constexpr int kChangerPrevious = 1;
inline constexpr int kChangerNext = 2;
inline constexpr int kChangerRefresh = 3;

/// Decides the command from the arguments after the program name: none means next; one must be
/// "--next", "--previous" or "--refresh" in any letter case. False for anything else. argument is
/// the one given, or null.
bool DecideChangerCommand(int argc, char** argv, int& command, const char*& argument);

/// "Next Wallpaper", "Previous Wallpaper" or "Refresh Wallpaper", for the trace line.
const char* ChangerCommandName(int command);
