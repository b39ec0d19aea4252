#include "changer/WallpaperChangerApp.h"

#include <cstdio>
#include <wx/log.h>

#include "changer/ChangerCommand.h"
#include "changer/Usage.h"
#include "changer/WallpaperChangerFrame.h"
#include "core/AppIdentity.h"
#include "core/ProgramInfo.h"
#include "core/platform/Notification.h"

wxIMPLEMENT_APP_NO_MAIN(WallpaperChangerApp);

namespace
{

ChangerCommand g_command = ChangerCommand::Next;
const char* g_argument = nullptr;
bool g_started = false;
int g_exitStatus = kChangerStatusFailed;

} // namespace

bool WallpaperChangerApp::OnInit()
{
    g_started = true;
    StartChangerLog(g_command, g_argument);
    m_command = static_cast<int>(g_command);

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
    // Decided before the toolkit starts, so that it does not depend on a display being there.
    if (!DecideChangerCommand(argc, argv, g_command, g_argument))
        return kChangerStatusBadArguments;
    wxEntry(argc, argv);
    if (!g_started)
    {
        // The toolkit could not start, which means there is no display to show a wallpaper on.
        const wxString message = "The wallpaper was not changed: there is no display to show it on.";
        std::fprintf(stderr, "%s\n", static_cast<const char*>(message.utf8_str()));
        platform::NotifyFailure(message, FailureKind::NoDesktop);
        return kChangerStatusFailed;
    }
    return g_exitStatus;
}
