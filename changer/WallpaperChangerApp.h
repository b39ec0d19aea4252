// The changer's application object: decides the direction from the command line and runs one change.
#pragma once

#include <wx/app.h>
#include <wx/string.h>

class WallpaperChangerApp : public wxApp
{
public:
    bool OnInit() override;
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                         const wxChar* msg) override;

    /// m_command for "--refresh": the current wallpaper drawn again for the present monitors, the
    /// queue position untouched.
    static constexpr int kRefreshCommand = 3;

    wxString m_dataDir;
    /// 1 previous, 2 next, kRefreshCommand.
    int m_command = 2;
    /// Exit status of the run: 0 changed or nothing to do, 1 the change failed, 2 bad arguments.
    int m_status = 0;
};

wxDECLARE_APP(WallpaperChangerApp);
