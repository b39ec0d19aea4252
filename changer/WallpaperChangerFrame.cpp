/*
 * Makes the wallpaper change while the frame is being constructed, taking the data folder and
 * command from the application object, which must hold both beforehand.
 */
#include "changer/WallpaperChangerFrame.h"

#include <wx/image.h>

#include "changer/ChangerRun.h"
#include "changer/WallpaperChangerApp.h"

// clang-format off
wxBEGIN_EVENT_TABLE(WallpaperChangerFrame, wxFrame)
    EVT_CLOSE(WallpaperChangerFrame::OnClose)
wxEND_EVENT_TABLE();
// clang-format on

WallpaperChangerFrame::WallpaperChangerFrame(wxFrame* parent, wxWindowID id, const wxString& title)
    : wxFrame(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE)
{
    wxInitAllImageHandlers();
    WallpaperChangerApp& app = wxGetApp();
    m_dataDir = app.m_dataDir;
    // A constructor returns nothing, so the exit status goes back through the application object.
    app.m_status = RunChangerCommand(static_cast<ChangerCommand>(app.m_command), m_dataDir);
}

void WallpaperChangerFrame::OnClose(wxCloseEvent&)
{
    Destroy();
}
