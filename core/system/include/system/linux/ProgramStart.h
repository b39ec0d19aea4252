// Starting a program with more in its environment than the caller's own, or as the caller's own child
// (Linux only).
#pragma once

#include <sys/types.h>
#include <vector>
#include <wx/string.h>

#include "base/Result.h"

namespace platform
{

/// As StartProgram, with each "NAME=value" of environment set for the program on top of the caller's
/// environment (replacing a variable of the same name).
Result StartProgramWithEnvironment(const std::vector<wxString>& argv,
                                   const std::vector<wxString>& environment);

/// As StartProgramWithEnvironment, but the program stays the caller's own child, so that the caller
/// learns when it ends: its process id, which the caller must reap (a GLib child watch does).
ResultOr<pid_t> StartChildProgram(const std::vector<wxString>& argv,
                                  const std::vector<wxString>& environment);

} // namespace platform
