#include "system/Process.h"

#include <wx/log.h>
#include <wx/translation.h>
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

Result StartProgram(const std::vector<wxString>& argv)
{
    if (argv.empty() || argv[0].empty())
        return Result::Fail(_("No program to start."));
    // The program path always in double quotes (it may hold blanks; it cannot hold a quote).
    wxString commandLine = '"' + argv[0] + '"';
    for (size_t i = 1; i < argv.size(); ++i)
        commandLine += ' ' + QuoteArgument(argv[i]);
    // The framework's own message would come as a second box; the failure is returned instead.
    wxLogNull noFrameworkMessages;
    if (wxExecute(commandLine, wxEXEC_ASYNC) == 0)
        return Result::Fail(wxString::Format(_("Cannot start \"%s\": %s"), argv[0], wxSysErrorMsgStr()));
    return Result::Ok();
}

} // namespace platform
