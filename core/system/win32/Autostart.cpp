/*
 * Keeps log-on programs as values of the current user's Run key, with the entry's name as the
 * value's name and one command line as its data. Setting joins the argument vector into that line,
 * and reading splits it again by the DOS rules. Each function opens the key for itself, so they
 * share nothing but the key's path.
 */
#include "system/Autostart.h"

#include <wx/cmdline.h>
#include <wx/log.h>
#include <wx/msw/registry.h>
#include <wx/translation.h>

namespace platform
{

namespace
{

const wxString kRunKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

} // namespace

Result SetAutostartEntry(const wxString& name, const std::vector<wxString>& argv)
{
    if (argv.empty())
        return Result::Fail(wxString::Format(_("The autostart entry \"%s\" has no program."), name));
    wxString commandLine = '"' + argv[0] + '"';
    for (size_t i = 1; i < argv.size(); ++i)
        commandLine += ' ' + argv[i];

    // The registry class's own messages would come as a second box; the failure is returned instead.
    wxLogNull noFrameworkMessages;
    wxRegKey key(kRunKey);
    // The key is created only when it is missing, and a failed creation skips SetValue.
    if ((!key.Exists() && !key.Create()) || !key.SetValue(name, commandLine))
        return Result::Fail(
            wxString::Format(_("Cannot write the value \"%s\" of the registry key %s."), name, kRunKey));
    return Result::Ok();
}

Result DeleteAutostartEntry(const wxString& name)
{
    wxLogNull noFrameworkMessages;
    wxRegKey key(kRunKey);
    // A missing key or value ends the condition early and counts as success.
    if (key.Exists() && key.HasValue(name) && !key.DeleteValue(name))
        return Result::Fail(
            wxString::Format(_("Cannot remove the value \"%s\" of the registry key %s."), name, kRunKey));
    return Result::Ok();
}

ResultOr<std::vector<wxString>> GetAutostartEntry(const wxString& name)
{
    wxLogNull noFrameworkMessages;
    wxRegKey key(kRunKey);
    wxString commandLine;
    // The false asks for the value not to be raw: variables such as %USERPROFILE% in an expandable
    // string are replaced.
    if (!key.Exists() || !key.HasValue(name) || !key.QueryValue(name, commandLine, false))
        return Result::Fail(wxString::Format(_("The autostart entry \"%s\" has no program."), name));
    std::vector<wxString> argv;
    for (const wxString& arg : wxCmdLineParser::ConvertStringToArgs(commandLine, wxCMD_LINE_SPLIT_DOS))
        argv.push_back(arg);
    return argv;
}

} // namespace platform
