/*
 * Makes the wallpaper change while the frame is being constructed, so the status is final before
 * the application reads it and destroys the frame.
 */
#include "changer/win32/WallpaperChangerFrame.h"

#include "changer/ChangerRun.h"
#include "changer/win32/WallpaperChangerApp.h"

WallpaperChangerFrame::WallpaperChangerFrame(wxFrame* parent, wxWindowID id, const wxString& title)
    : wxFrame(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE)
{
    const WallpaperChangerApp& app = wxGetApp();
    m_dataDir = app.GetDataDir();
    m_status = RunChangerCommand(app.GetCommand(), m_dataDir);
}
