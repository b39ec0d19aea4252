// The changer's application object: runs one change in the direction decided from the command line.
#pragma once

#include <wx/app.h>
#include <wx/string.h>

#include "core/WallpaperChange.h"

class WallpaperChangerApp : public wxApp
{
public:
    bool OnInit() override;
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                         const wxChar* msg) override;

    wxString m_dataDir;
    /// The command as the command line gave it: 1 previous, 2 next, 3 refresh (ChangerCommand.h).
    int m_command = 2;
    /// What the frame's change came to.
    ChangeOutcome m_outcome = ChangeOutcome::NothingToDo();
};

wxDECLARE_APP(WallpaperChangerApp);
