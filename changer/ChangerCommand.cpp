#include "changer/ChangerCommand.h"

#include <wx/log.h>
#include <wx/string.h>

const char* ChangerCommandName(ChangerCommand command)
{
    switch (command)
    {
    case ChangerCommand::Previous:
        return "Previous Wallpaper";
    case ChangerCommand::Refresh:
        return "Refresh Wallpaper";
    case ChangerCommand::Next:
        break;
    }
    return "Next Wallpaper";
}

bool DecideChangerCommand(int argc, char** argv, ChangerCommand& command, const char*& argument)
{
    command = ChangerCommand::Next;
    argument = nullptr;
    if (argc <= 1)
        return true;
    if (argc > 2)
        return false;
    argument = argv[1];
    const wxString text = wxString::FromUTF8(argument);
    if (text.IsSameAs("--next", false))
        command = ChangerCommand::Next;
    else if (text.IsSameAs("--previous", false))
        command = ChangerCommand::Previous;
    else if (text.IsSameAs("--refresh", false))
        command = ChangerCommand::Refresh;
    else
        return false;
    return true;
}

void StartChangerLog(ChangerCommand command, const char* argument)
{
#ifdef NDEBUG
    wxLog::SetLogLevel(wxLOG_Info);
#endif
    if (argument)
    {
        const wxString text = wxString::FromUTF8(argument);
        wxLogDebug("INFO: Commandline #1 = %s", text);
        wxLogDebug("INFO: %s = %s", text, ChangerCommandName(command));
    }
}
