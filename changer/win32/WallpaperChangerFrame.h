// The changer's hidden frame; its constructor performs the whole change.
#pragma once

#include <wx/frame.h>

class WallpaperChangerFrame : public wxFrame
{
public:
    WallpaperChangerFrame(wxFrame* parent, wxWindowID id, const wxString& title);

    /// The change's exit status: 0 changed or nothing to do, 1 failed.
    int GetStatus() const { return m_status; }

private:
    wxString m_dataDir;
    int m_status;
};
