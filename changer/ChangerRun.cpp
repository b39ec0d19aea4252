#include "changer/ChangerRun.h"

#include <vector>
#include <wx/log.h>

#include "change/WallpaperChange.h"
#include "desktop/Notification.h"
#include "desktop/Screen.h"

int RunChangerCommand(ChangerCommand command, const wxString& dataDir)
{
    // Without a display the list is empty, and the change says so in its own words.
    std::vector<wxSize> monitorSizes;
    for (const platform::Monitor& monitor : platform::GetMonitors().m_monitors)
        monitorSizes.push_back(monitor.m_area.GetSize());
    const ChangeOutcome outcome =
        command == ChangerCommand::Refresh
            ? RefreshWallpaper(dataDir, monitorSizes)
            : ChangeWallpaper(command == ChangerCommand::Previous ? StepDirection::Previous
                                                                  : StepDirection::Next,
                              dataDir, monitorSizes);
    if (outcome.IsFailure())
    {
        wxLogError("%s", outcome.GetMessage());
        platform::NotifyFailure(outcome.GetMessage(), outcome.GetFailureKind());
    }
    return ExitStatusFor(outcome);
}
