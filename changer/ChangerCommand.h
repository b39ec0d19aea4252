// The changer's command line and exit statuses, shared by its Windows and Linux programs.
#pragma once

/// Exit statuses beyond the change's own (0 changed or nothing to do, 1 failed).
inline constexpr int kChangerStatusFailed = 1;
inline constexpr int kChangerStatusBadArguments = 2;

/// The requested run. Previous and Next keep the application's stored numbers (1 and 2); Refresh
/// shows the current wallpaper again for the present monitors without a step (what the tray agent
/// asks for when they change).
enum class ChangerCommand
{
    Previous = 1,
    Next = 2,
    Refresh = 3
};

/// Decides the command from the arguments after the program name: none means next; one must be
/// "--next", "--previous" or "--refresh" in any letter case. False for anything else. argument is
/// the one given, or null.
bool DecideChangerCommand(int argc, char** argv, ChangerCommand& command, const char*& argument);

/// "Next Wallpaper", "Previous Wallpaper" or "Refresh Wallpaper", for the trace line.
const char* ChangerCommandName(ChangerCommand command);

/// Keeps trace lines to development builds and traces the command. Where the log goes is the shell's
/// choice: standard error for the Linux console programs, the framework's message box on Windows.
void StartChangerLog(ChangerCommand command, const char* argument);
