// The changer's hidden frame; its constructor performs the whole change.
#pragma once

#include <wx/frame.h>

#include "core/Settings.h"

class WallpaperChangerFrame : public wxFrame
{
public:
    WallpaperChangerFrame(wxFrame* parent, wxWindowID id, const wxString& title);

    wxString m_dataDir;
    wxString m_queuePath;
    Settings m_settings;

private:
    /// The change itself; false (message already logged) when it could not be made.
    bool ChangeWallpaper();
    /// For a refresh without a picture to fit anew: the bitmap the desktop shows, drawn again.
    bool RedrawBitmap(const wxString& bitmapPath);
    void OnClose(wxCloseEvent& event);

    wxDECLARE_EVENT_TABLE();
};
