// LMRChanger where the desktop is not Windows. Many runs change nothing (a bad argument, an empty
// queue at every interval), and the framework's picture library alone loads about 80 shared
// libraries (its GUI toolkit's among them: 20 MB and tens of milliseconds before main). So this
// program, which links only the storage library and the framework's base library, decides first;
// only a run with a picture to show goes on in the change program (lumora-change beside it, or in
// ../libexec/lumora when installed), which replaces this process with the same arguments.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <wx/translation.h>

#include "changer/ChangerCommand.h"
#include "changer/Usage.h"
#include "changer/linux/ConsoleEncoding.h"
#include "i18n/Translations.h"
#include "programinfo/ProgramInfo.h"
#include "storage/AppIdentity.h"
#include "storage/WallpaperQueue.h"

namespace
{

std::string OwnDirectory()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return std::string();
    const std::string path(buffer, static_cast<size_t>(length));
    return path.substr(0, path.rfind('/'));
}

} // namespace

int main(int argc, char** argv)
{
    // Answered before anything starts: nothing read or changed.
    const auto status = i18n::AnswerInfoRequest(argc, argv, "LMRChanger", kChangerUsage);
    if (status)
        return *status;
    const ResultOr<ChangerArguments> arguments = BeginChangerProgram(argc, argv);
    if (!arguments)
        return kChangerStatusBadArguments;
    UseSystemEncodings();
    // Only a step may end here: a refresh draws the wallpaper shown now again for new monitors, with
    // or without a queue. A queue that cannot be read goes on too, so that the change program tells
    // the person.
    if (arguments->command != ChangerCommand::Refresh &&
        WallpaperQueue::IsKnownEmpty(WallpaperQueue::GetFilePath(GetDataDir())))
        return 0;

    const std::string directory = OwnDirectory();
    for (const std::string& program :
         {directory + "/lumora-change", directory + "/../libexec/lumora/lumora-change"})
        execv(program.c_str(), argv);
    const int error = errno;
    // Catalogs are loaded only here: the runs that end above stay as quick as they were.
    i18n::UseTranslations(i18n::Catalogs::Program);
    // TRANSLATORS: The first %s is a folder, the second why the program cannot be started.
    const wxString message = wxString::Format(
        _("The wallpaper was not changed: the program lumora-change (beside %s) cannot be started: %s"),
        wxString(directory.c_str(), *wxConvFileName), wxString(std::strerror(error)));
    std::fprintf(stderr, "%s\n", static_cast<const char*>(message.mb_str()));
    return kChangerStatusFailed;
}
