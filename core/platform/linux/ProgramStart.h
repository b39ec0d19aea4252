// Starting a program with more in its environment than the caller's own (Linux only).
#pragma once

#include <vector>
#include <wx/string.h>

#include "core/Result.h"

namespace platform
{

/// As StartProgram, with each "NAME=value" of environment set for the program on top of the caller's
/// environment (replacing a variable of the same name).
Result StartProgramWithEnvironment(const std::vector<wxString>& argv,
                                   const std::vector<wxString>& environment);

} // namespace platform
