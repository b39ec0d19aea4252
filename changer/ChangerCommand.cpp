#include "changer/ChangerCommand.h"

#include <wx/string.h>

const char* ChangerCommandName(int command)
{
    if (command == kChangerRefresh)
        return "Refresh Wallpaper";
    return command == kChangerPrevious ? "Previous Wallpaper" : "Next Wallpaper";
}

bool DecideChangerCommand(int argc, char** argv, int& command, const char*& argument)
{
    command = kChangerNext;
    argument = nullptr;
    if (argc <= 1)
        return true;
    if (argc > 2)
        return false;
    argument = argv[1];
    const wxString text = wxString::FromUTF8(argument);
    if (text.IsSameAs("--next", false))
        command = kChangerNext;
    else if (text.IsSameAs("--previous", false))
        command = kChangerPrevious;
    else if (text.IsSameAs("--refresh", false))
        command = kChangerRefresh;
    else
        return false;
    return true;
}
