// The changer where the desktop is not Windows: a console program. The change needs no window of
// its own (pictures, settings, the display server and the desktop are all reached directly), and
// starting the GUI toolkit, with its display connection and OpenGL probe, cost more time and memory
// than the whole change of a small picture.
#include <cstdio>
#include <vector>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "changer/ChangerCommand.h"
#include "changer/ConsoleEncoding.h"
#include "core/AppIdentity.h"
#include "core/WallpaperChange.h"
#include "core/platform/Notification.h"
#include "core/platform/Screen.h"

namespace
{

// An internal check must never wait for an answer on a terminal in a program without a window.
void LogAssertFailure(const wxString& file, int line, const wxString& func, const wxString& cond,
                      const wxString& msg)
{
    wxLogError("Internal check failed in %s (%s:%d): %s %s", func, file, line, cond, msg);
}

} // namespace

int main(int argc, char** argv)
{
    int command = kChangerNext;
    const char* argument = nullptr;
    if (!DecideChangerCommand(argc, argv, command, argument))
        return kChangerStatusBadArguments;
    UseSystemEncodings();

    const wxInitializer framework(argc, argv);
    if (!framework.IsOk())
    {
        std::fprintf(stderr, "The wallpaper was not changed: the program could not start.\n");
        return kChangerStatusFailed;
    }
    wxSetAssertHandler(LogAssertFailure);
    delete wxLog::SetActiveTarget(new wxLogStderr);
#ifdef NDEBUG
    // The trace lines are for development builds only.
    wxLog::SetLogLevel(wxLOG_Info);
#endif
    if (argument)
    {
        const wxString text = wxString::FromUTF8(argument);
        wxLogDebug("INFO: Commandline #1 = %s", text);
        wxLogDebug("INFO: %s = %s", text, ChangerCommandName(command));
    }

    SetAppIdentity();
    wxInitAllImageHandlers();
    wxString screenError;
    const std::vector<platform::Monitor> monitors = platform::GetMonitors(screenError);
    std::vector<wxSize> monitorSizes;
    for (const platform::Monitor& monitor : monitors)
        monitorSizes.push_back(monitor.m_area.GetSize());
    const ChangeOutcome outcome =
        command == kChangerRefresh
            ? RefreshWallpaper(GetDataDir(), monitorSizes)
            : ChangeWallpaper(command == kChangerPrevious ? StepDirection::Previous : StepDirection::Next,
                              GetDataDir(), monitorSizes);
    if (outcome.IsFailure())
    {
        wxLogError("%s", outcome.GetMessage());
        platform::NotifyFailure(outcome.GetMessage());
    }
    return ExitStatusFor(outcome);
}
