#include "core/platform/Process.h"

#include <wx/utils.h>

namespace platform
{

namespace
{

// Quotes one argument so that the child's C runtime splits it back exactly: backslashes are
// literal except before a double quote, where they and the quote are escaped.
wxString QuoteArgument(const wxString& arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\"") == wxString::npos)
        return arg;
    wxString quoted = "\"";
    size_t backslashes = 0;
    for (const wxUniChar c : arg)
    {
        if (c == '\\')
        {
            ++backslashes;
            continue;
        }
        if (c == '"')
            quoted.append(backslashes * 2 + 1, '\\');
        else
            quoted.append(backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + '"';
}

} // namespace

bool StartProgram(const std::vector<wxString>& argv)
{
    if (argv.empty())
        return false;
    // The program path always in double quotes (it may hold blanks; it cannot hold a quote).
    wxString commandLine = '"' + argv[0] + '"';
    for (size_t i = 1; i < argv.size(); ++i)
        commandLine += ' ' + QuoteArgument(argv[i]);
    return wxExecute(commandLine, wxEXEC_ASYNC) != 0;
}

} // namespace platform
