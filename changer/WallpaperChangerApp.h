// The changer's application object: runs one change in the direction decided from the command line.
#pragma once

#include <wx/app.h>
#include <wx/string.h>

class WallpaperChangerApp : public wxApp
{
public:
    bool OnInit() override;
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                         const wxChar* msg) override;

    wxString m_dataDir;
    /// The command as the command line gave it: 1 previous, 2 next, 3 refresh (ChangerCommand).
    int m_command = 2;
    /// The exit status of the frame's change: 0 changed or nothing to do, 1 failed.
    int m_status = 1;
};

wxDECLARE_APP(WallpaperChangerApp);
