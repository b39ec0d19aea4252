/*
 * Turns the command line into a ChangerArguments value that the later steps read.
 * BeginChangerProgram sees to the descriptors, then hands over to DecideChangerCommand;
 * StartChangerLog takes the decided value and names its command through ChangerCommandName.
 */
#include "changer/ChangerCommand.h"

#include <wx/log.h>
#include <wx/string.h>

#include "programinfo/ProgramInfo.h"

const char* ChangerCommandName(ChangerCommand command)
{
    switch (command)
    {
    case ChangerCommand::Previous:
        return "Previous Wallpaper";
    case ChangerCommand::Refresh:
        return "Refresh Wallpaper";
    case ChangerCommand::Next:
        // Next shares the final return, which also answers for a number cast to the enum that
        // matches no case.
        break;
    }
    return "Next Wallpaper";
}

ResultOr<ChangerArguments> DecideChangerCommand(int argc, char** argv)
{
    ChangerArguments decided;
    if (argc <= 1)
        return decided;
    if (argc > 2)
        return Result::Fail("more than one argument");
    // Points into argv, so argv must outlive the result.
    decided.argument = argv[1];
    // Bytes that are not valid UTF-8 convert to an empty string, which matches no option and so
    // fails below.
    const wxString text = wxString::FromUTF8(decided.argument);
    if (text.IsSameAs("--next", false))
        decided.command = ChangerCommand::Next;
    else if (text.IsSameAs("--previous", false))
        decided.command = ChangerCommand::Previous;
    else if (text.IsSameAs("--refresh", false))
        decided.command = ChangerCommand::Refresh;
    else
        return Result::Fail("an argument that names no command");
    return decided;
}

ResultOr<ChangerArguments> BeginChangerProgram(int argc, char** argv)
{
    program_info::OpenMissingStandardDescriptors();
    return DecideChangerCommand(argc, argv);
}

void StartChangerLog(const ChangerArguments& arguments)
{
#ifdef NDEBUG
    wxLog::SetLogLevel(wxLOG_Info);
#endif
    if (arguments.argument)
    {
        const wxString text = wxString::FromUTF8(arguments.argument);
        wxLogDebug("INFO: Commandline #1 = %s", text);
        wxLogDebug("INFO: %s = %s", text, ChangerCommandName(arguments.command));
    }
}
