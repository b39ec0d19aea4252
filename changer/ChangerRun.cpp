#include "changer/ChangerRun.h"

#include <vector>
#include <wx/log.h>

#include "change/WallpaperChange.h"
#include "desktop/Desktop.h"
#include "desktop/Notification.h"

int RunChangerCommand(ChangerCommand command, const wxString& dataDir)
{
    // One session for the whole change: the display is asked once, and the desktop chosen once.
    platform::DesktopSession session;
    // Without a display the list is empty, and the change says so in its own words.
    std::vector<wxSize> monitorSizes;
    for (const platform::Monitor& monitor : platform::MonitorsOf(session.Monitors()))
        monitorSizes.push_back(monitor.m_area.GetSize());
    const ChangeOutcome outcome =
        command == ChangerCommand::Refresh
            ? RefreshWallpaper(dataDir, monitorSizes, session)
            : ChangeWallpaper(command == ChangerCommand::Previous ? StepDirection::Previous
                                                                  : StepDirection::Next,
                              dataDir, monitorSizes, session);
    // What went wrong on the way without stopping the change comes first, as it happened first.
    for (const platform::DesktopNotice& notice : session.TakeNotices())
    {
        if (notice.m_level == platform::DesktopNotice::Level::Error)
            wxLogError("%s", notice.m_message);
        else
            wxLogWarning("%s", notice.m_message);
    }
    if (outcome.IsFailure())
    {
        wxLogError("%s", outcome.GetMessage());
        platform::NotifyFailure(outcome.GetMessage(), outcome.GetFailureKind());
    }
    return ExitStatusFor(outcome);
}
