// The configuration program's application object: start-up checks, identity, data folder.
#pragma once

#include <memory>
#include <wx/app.h>
#include <wx/snglinst.h>

class WallpaperConfigApp : public wxApp
{
public:
    bool Initialize(int& argcOrig, wxChar** argvOrig) override;
    bool OnInit() override;
    int OnExit() override;

    wxString m_dataDir;
    std::unique_ptr<wxSingleInstanceChecker> m_checker;
};

wxDECLARE_APP(WallpaperConfigApp);
