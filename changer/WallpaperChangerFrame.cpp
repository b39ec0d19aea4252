#include "changer/WallpaperChangerFrame.h"

#include <wx/image.h>

#include "changer/ChangerCommand.h"
#include "changer/WallpaperChangerApp.h"
#include "core/WallpaperChange.h"
#include "core/platform/Screen.h"

// clang-format off
wxBEGIN_EVENT_TABLE(WallpaperChangerFrame, wxFrame)
    EVT_CLOSE(WallpaperChangerFrame::OnClose)
wxEND_EVENT_TABLE()
    // clang-format on

    WallpaperChangerFrame::WallpaperChangerFrame(wxFrame* parent, wxWindowID id, const wxString& title)
    : wxFrame(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE)
{
    wxInitAllImageHandlers();
    WallpaperChangerApp& app = wxGetApp();
    m_dataDir = app.m_dataDir;
    wxString screenError;
    const std::vector<platform::Monitor> monitors = platform::GetMonitors(screenError);
    std::vector<wxSize> monitorSizes;
    for (const platform::Monitor& monitor : monitors)
        monitorSizes.push_back(monitor.m_area.GetSize());
    if (app.m_command == kChangerRefresh)
        app.m_outcome = RefreshWallpaper(m_dataDir, monitorSizes);
    else
        app.m_outcome = ChangeWallpaper(app.m_command == 1 ? StepDirection::Previous : StepDirection::Next,
                                        m_dataDir, monitorSizes);
}

void WallpaperChangerFrame::OnClose(wxCloseEvent&)
{
    Destroy();
}
