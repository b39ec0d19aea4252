// Starting the system's other programs.
#pragma once

#include <vector>
#include <wx/string.h>

#include "base/Result.h"

namespace platform
{

/// Starts argv[0] (a full path) with the remaining arguments and does not wait for it. The
/// arguments are passed as a vector, never through a shell. Fails, naming the program and the
/// reason, when it could not be started.
Result StartProgram(const std::vector<wxString>& argv);

} // namespace platform
