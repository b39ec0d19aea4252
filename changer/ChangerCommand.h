// The changer's command line and exit statuses, shared by its Windows and Linux programs.
#pragma once

#include "base/Result.h"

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

/// What the command line asks for.
struct ChangerArguments
{
    ChangerCommand command = ChangerCommand::Next;
    /// The one argument given, or null.
    const char* argument = nullptr;
};

/// Decides the command from the arguments after the program name: none means next; one must be
/// "--next", "--previous" or "--refresh" in any letter case. Fails for anything else, with a trace
/// text that no person sees: the programs end with kChangerStatusBadArguments and say nothing.
ResultOr<ChangerArguments> DecideChangerCommand(int argc, char** argv);

/// How each changer program begins: the missing standard descriptors opened (programinfo/ProgramInfo.h),
/// then the command decided as DecideChangerCommand does.
ResultOr<ChangerArguments> BeginChangerProgram(int argc, char** argv);

/// "Next Wallpaper", "Previous Wallpaper" or "Refresh Wallpaper", for the trace line.
const char* ChangerCommandName(ChangerCommand command);

/// Keeps trace lines to development builds and traces the command. Where the log goes is the shell's
/// choice: standard error for the Linux console programs, the framework's message box on Windows.
void StartChangerLog(const ChangerArguments& arguments);
