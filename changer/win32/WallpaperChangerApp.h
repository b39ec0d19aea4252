// The changer's application object: runs one change in the direction decided from the command line.
#pragma once

#include <wx/app.h>
#include <wx/string.h>

#include "changer/ChangerCommand.h"

class WallpaperChangerApp : public wxApp
{
public:
    /// The data folder; set before the frame that makes the change is created.
    const wxString& GetDataDir() const { return m_dataDir; }
    /// The command as the command line gave it.
    ChangerCommand GetCommand() const { return m_command; }

private:
    bool OnInit() override;
    int OnRun() override;
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                         const wxChar* msg) override;

    wxString m_dataDir;
    ChangerCommand m_command = ChangerCommand::Next;
    /// The exit status of the frame's change: 0 changed or nothing to do, 1 failed.
    int m_status = kChangerStatusFailed;
};

wxDECLARE_APP(WallpaperChangerApp);
