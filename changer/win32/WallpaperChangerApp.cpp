#include "changer/win32/WallpaperChangerApp.h"

#include <cstdio>
#include <wx/log.h>
#include <wx/translation.h>

#include "changer/Usage.h"
#include "changer/win32/WallpaperChangerFrame.h"
#include "desktop/Notification.h"
#include "i18n/Translations.h"
#include "programinfo/ProgramInfo.h"
#include "storage/AppIdentity.h"

wxIMPLEMENT_APP_NO_MAIN(WallpaperChangerApp);

bool WallpaperChangerApp::OnInit()
{
    // main has refused anything else already, so the command line holds a command here.
    const ResultOr<ChangerArguments> arguments = DecideChangerCommand(argc, argv);
    if (!arguments)
        return false;
    m_command = arguments->command;
    // The framework's own log target stays: a program without a console shows its failures in the
    // framework's message box, which is how the person learns of them.
    StartChangerLog(*arguments);
    SetAppIdentity();
    m_dataDir = ::GetDataDir();
    WallpaperChangerFrame* frame = new WallpaperChangerFrame(nullptr, wxID_ANY, "WallpaperChanger");
    frame->Show(false);
    m_status = frame->GetStatus();
    frame->Destroy();
    return true;
}

int WallpaperChangerApp::OnRun()
{
    // No event loop: the change is made. A failure's message box is shown now and the program ends
    // when the person closes it.
    wxLog::FlushActive();
    return m_status;
}

void WallpaperChangerApp::OnAssertFailure(const wxChar* file, int line, const wxChar* func,
                                          const wxChar* cond, const wxChar* msg)
{
    // An internal check must not offer to debug in a program that people never see; it is a failure
    // like any other.
    wxLogError(_("Internal check failed in %s (%s:%d): %s %s"), func, file, line, cond, msg ? msg : wxS(""));
}

int main(int argc, char** argv)
{
    // Answered before the toolkit starts: no display needed, nothing read or changed.
    const auto status = i18n::AnswerInfoRequest(argc, argv, "LMRChanger", kChangerUsage);
    if (status)
        return *status;
    // Decided before the toolkit starts, so that it does not depend on a display being there.
    if (!BeginChangerProgram(argc, argv))
        return kChangerStatusBadArguments;
    // Before the toolkit, so that even the message of a toolkit that cannot start is translated.
    i18n::UseTranslations(i18n::Catalogs::ProgramAndFramework);
    const int exitStatus = wxEntry(argc, argv);
    if (exitStatus < 0)
    {
        // The toolkit could not start, which means there is no display to show a wallpaper on.
        const wxString message = _("The wallpaper was not changed: there is no display to show it on.");
        std::fprintf(stderr, "%s\n", static_cast<const char*>(message.utf8_str()));
        platform::NotifyFailure(message, FailureKind::NoDesktop);
        return kChangerStatusFailed;
    }
    return exitStatus;
}
