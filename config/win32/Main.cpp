// The configuration program's entry on Windows: --help and --version are answered first (in the
// console it was started from); everything else is the framework's usual start, which takes the
// instance handle (the window loads its icons from the executable's resources).
#include <stdlib.h>
#include <wx/app.h>

#include "config/Usage.h"
#include "i18n/Translations.h"
#include "programinfo/ProgramInfo.h"

extern "C" int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, char*, int show)
{
    if (const auto status = i18n::AnswerInfoRequest(__argc, __argv, "Lumora", kConfigUsage))
        return *status;
    program_info::OpenMissingStandardDescriptors();
    wxDISABLE_DEBUG_SUPPORT();
    return wxEntry(instance, previous, nullptr, show);
}
