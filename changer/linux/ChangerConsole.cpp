// The changer where the desktop is not Windows: a console program. The change needs no window of
// its own (pictures, settings, the display server and the desktop are all reached directly), and
// starting the GUI toolkit, with its display connection and OpenGL probe, cost more time and memory
// than the whole change of a small picture.
#include <cstdio>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/translation.h>

#include "changer/ChangerCommand.h"
#include "changer/ChangerRun.h"
#include "changer/linux/ConsoleEncoding.h"
#include "i18n/Translations.h"
#include "programinfo/ProgramInfo.h"
#include "storage/AppIdentity.h"

namespace
{

// An internal check must never wait for an answer on a terminal in a program without a window.
void LogAssertFailure(const wxString& file, int line, const wxString& func, const wxString& cond,
                      const wxString& msg)
{
    wxLogError(_("Internal check failed in %s (%s:%d): %s %s"), func, file, line, cond, msg);
}

} // namespace

int main(int argc, char** argv)
{
    // Started by LMRChanger, which saw to the descriptors already; started on its own, it sees to
    // them here.
    const ResultOr<ChangerArguments> arguments = BeginChangerProgram(argc, argv);
    if (!arguments)
        return kChangerStatusBadArguments;
    UseSystemEncodings();
    i18n::UseTranslations(i18n::Catalogs::ProgramAndFramework);

    const wxInitializer framework(argc, argv);
    if (!framework.IsOk())
    {
        std::fprintf(stderr, "%s\n",
                     static_cast<const char*>(
                         _("The wallpaper was not changed: the program could not start.").mb_str()));
        return kChangerStatusFailed;
    }
    wxSetAssertHandler(LogAssertFailure);
    // No window may ever appear here; a starter or a terminal sees the log on standard error.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    StartChangerLog(*arguments);
    SetAppIdentity();
    return RunChangerCommand(arguments->command, GetDataDir());
}
