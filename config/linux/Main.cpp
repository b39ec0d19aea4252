// The configuration program's entry: --help and --version are answered before the toolkit starts,
// so they work without a display; everything else is the framework's usual start.
#include <wx/app.h>

#include "config/Usage.h"
#include "i18n/Translations.h"
#include "programinfo/ProgramInfo.h"

int main(int argc, char** argv)
{
    if (const auto status = i18n::AnswerInfoRequest(argc, argv, "Lumora", kConfigUsage))
        return *status;
    program_info::OpenMissingStandardDescriptors();
    wxDISABLE_DEBUG_SUPPORT();
    return wxEntry(argc, argv);
}
