// The changer's hidden frame; its constructor performs the whole change.
#pragma once

#include <wx/frame.h>

class WallpaperChangerFrame : public wxFrame
{
public:
    WallpaperChangerFrame(wxFrame* parent, wxWindowID id, const wxString& title);

    wxString m_dataDir;

private:
    void OnClose(wxCloseEvent& event);

    wxDECLARE_EVENT_TABLE();
};
