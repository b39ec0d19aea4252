// Programs started when the user logs on: values of HKCU\...\CurrentVersion\Run on Windows, XDG
// autostart files ($XDG_CONFIG_HOME/autostart/<name>.desktop) on Linux.
#pragma once

#include <vector>
#include <wx/string.h>

#include "base/Result.h"

namespace platform
{

/// Creates or replaces the entry. argv[0] is the program's full path; on Windows the stored command
/// line is argv[0] in double quotes followed by the other arguments, each after one blank. Fails,
/// saying which entry and why, when it could not be written.
Result SetAutostartEntry(const wxString& name, const std::vector<wxString>& argv);

/// Removes the entry; an entry that does not exist is no error.
Result DeleteAutostartEntry(const wxString& name);

/// Reads the entry back as an argument vector. Fails with the reason alone when it cannot be read, and
/// with a message that names it when there is none (absent, deleted, without a program).
ResultOr<std::vector<wxString>> GetAutostartEntry(const wxString& name);

} // namespace platform
