#include "config/WallpaperConfigApp.h"

#include <wx/filename.h>
#include <wx/iconbndl.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/translation.h>
#include <wx/uilocale.h>

#include "config/AppIcon.h"
#include "config/WallpaperConfigFrame.h"
#include "i18n/Translations.h"
#include "storage/AppIdentity.h"
#include "storage/Paths.h"
#include "toolkit/Toolkit.h"

// The entry point (config/linux/Main.cpp, config/win32/Main.cpp) answers --help and --version first.
wxIMPLEMENT_APP_NO_MAIN(WallpaperConfigApp);

namespace
{
const char* const kInstanceName = "Lumora-3f6c1e52-8d47-4b19-a2e0-5c9b7d8e1f34";
}

bool WallpaperConfigApp::Initialize(int& argcOrig, wxChar** argvOrig)
{
    return platform::InitialiseToolkitWithoutGl([&] { return wxApp::Initialize(argcOrig, argvOrig); });
}

bool WallpaperConfigApp::OnInit()
{
    // The person's locale for the toolkit (dates, numbers, the desktop's font for their script), and
    // the catalogs of their language before the first text, the start-up refusals included.
    wxUILocale::UseDefault();
    i18n::UseTranslations(i18n::Catalogs::ProgramAndFramework);
#ifdef NDEBUG
    // Trace lines and the framework's internal checks are for development builds; a user never
    // gets an assertion dialog.
    wxLog::SetLogLevel(wxLOG_Info);
    wxDISABLE_ASSERTS_IN_RELEASE_BUILD();
#endif
    // The lock file lives in the per-session runtime folder; make sure it is there first.
    const wxString runtimeDir = platform::GetRuntimeDir();
    if (!runtimeDir.empty() && !wxDirExists(runtimeDir))
        wxFileName::Mkdir(runtimeDir, 0700, wxPATH_MKDIR_FULL);
    m_checker = std::make_unique<wxSingleInstanceChecker>();
    m_checker->Create(kInstanceName, runtimeDir);
    if (m_checker->IsAnotherRunning())
    {
        wxLogError(_("The program is already running."));
        return false;
    }

    if (wxSystemSettings::GetScreenType() != wxSYS_SCREEN_DESKTOP)
    {
        wxLogError(_("Resolution below 800x600 is not supported.  Please upgrade your video card."));
        return false;
    }

    SetAppIdentity();
    m_dataDir = GetDataDir();
    if (!wxDirExists(m_dataDir))
        wxFileName::Mkdir(m_dataDir, 0777, wxPATH_MKDIR_FULL);

    WallpaperConfigFrame* frame = new WallpaperConfigFrame(nullptr, m_dataDir);
    wxIconBundle icons;
    for (int size : {16, 32, 48})
    {
        const wxIcon icon = GetAppIcon(size);
        if (icon.IsOk())
            icons.AddIcon(icon);
    }
    if (!icons.IsEmpty())
        frame->SetIcons(icons);
    frame->Show();
    return true;
}

int WallpaperConfigApp::OnExit()
{
    m_checker.reset();
    return 0;
}
