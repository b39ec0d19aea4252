#include "changer/WallpaperChangerApp.h"

#include <wx/log.h>

#include "changer/Usage.h"
#include "changer/WallpaperChangerFrame.h"
#include "core/AppIdentity.h"
#include "core/ProgramInfo.h"

wxIMPLEMENT_APP_NO_MAIN(WallpaperChangerApp);

namespace
{
int g_exitStatus = 0;
}

bool WallpaperChangerApp::OnInit()
{
    // No window may ever appear: errors go to stderr, where a starter or a terminal sees them.
    delete wxLog::SetActiveTarget(new wxLogStderr);
#ifdef NDEBUG
    // The trace lines are for development builds only.
    wxLog::SetLogLevel(wxLOG_Info);
#endif

    const int count = argc - 1;
    if (count == 1)
    {
        const wxString argument = argv[1];
        wxLogDebug("INFO: Commandline #1 = %s", argument);
        if (argument.IsSameAs("--next", false))
        {
            wxLogDebug("INFO: %s = Next Wallpaper", argument);
            m_command = 2;
        }
        else if (argument.IsSameAs("--previous", false))
        {
            wxLogDebug("INFO: %s = Previous Wallpaper", argument);
            m_command = 1;
        }
        else
        {
            g_exitStatus = 2;
            return false;
        }
    }
    else if (count > 1)
    {
        g_exitStatus = 2;
        return false;
    }

    SetAppIdentity();
    m_dataDir = GetDataDir();
    WallpaperChangerFrame* frame = new WallpaperChangerFrame(nullptr, wxID_ANY, "WallpaperChanger");
    frame->Show(false);
    g_exitStatus = m_status;
    // Returning false ends the program at once, without an event loop; the frame goes with it.
    return false;
}

void WallpaperChangerApp::OnAssertFailure(const wxChar* file, int line, const wxChar* func,
                                          const wxChar* cond, const wxChar* msg)
{
    // An internal check must never open a dialog in a program without a window.
    wxLogError("Internal check failed in %s (%s:%d): %s %s", func, file, line, cond, msg ? msg : wxS(""));
}

int main(int argc, char** argv)
{
    // Answered before the toolkit starts: no display needed, nothing read or changed.
    const auto status = program_info::AnswerInfoRequest(argc, argv, "LMRChanger", kChangerUsage);
    if (status)
        return *status;
    wxEntry(argc, argv);
    return g_exitStatus;
}
