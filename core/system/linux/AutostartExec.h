// The Exec line of a Desktop Entry file: quoting of arguments, and reading them back.
#pragma once

#include <vector>
#include <wx/string.h>

#include "base/Result.h"

namespace platform
{

/// One argument as the Desktop Entry rules want it: '%' doubled, and an argument holding a
/// reserved character (or empty) in double quotes with '"', '`', '$' and '\' backslash-escaped.
wxString QuoteExecArgument(const wxString& argument);

/// The whole value of the Exec key, the file's own escaping of '\' included.
wxString BuildExecValue(const std::vector<wxString>& argv);

/// Reads an Exec value back into its arguments (none for an empty one). Fails when a quote is not
/// closed.
ResultOr<std::vector<wxString>> ParseExecValue(const wxString& value);

} // namespace platform
