// Starting the system's other programs.
#pragma once

#include <vector>
#include <wx/string.h>

namespace platform
{

/// Starts argv[0] (a full path) with the remaining arguments and does not wait for it. The
/// arguments are passed as a vector, never through a shell. False when the program could not be
/// started.
bool StartProgram(const std::vector<wxString>& argv);

} // namespace platform
