/*
 * Keeps a program's start-at-logon command in the current user's Run registry key, one value per
 * name. Setting joins the arguments into one command line; reading splits that line back into
 * arguments.
 */
#include "core/platform/Autostart.h"

#include <wx/cmdline.h>
#include <wx/msw/registry.h>

namespace platform
{

namespace
{

const wxString kRunKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

} // namespace

void SetAutostartEntry(const wxString& name, const std::vector<wxString>& argv)
{
    if (argv.empty())
        return;
    // The quotes keep a path with blanks in one piece: C:\My Apps\a.exe with --next becomes "C:\My
    // Apps\a.exe" --next.
    wxString commandLine = '"' + argv[0] + '"';
    for (size_t i = 1; i < argv.size(); ++i)
        commandLine += ' ' + argv[i];

    wxRegKey key(kRunKey);
    if (!key.Exists() && !key.Create())
        return;
    key.SetValue(name, commandLine);
}

void DeleteAutostartEntry(const wxString& name)
{
    wxRegKey key(kRunKey);
    if (key.Exists() && key.HasValue(name))
        key.DeleteValue(name);
}

bool GetAutostartEntry(const wxString& name, std::vector<wxString>& argv)
{
    wxRegKey key(kRunKey);
    wxString commandLine;
    if (!key.Exists() || !key.HasValue(name) || !key.QueryValue(name, commandLine, false))
        return false;
    // Cleared only after a successful read, so on false the caller's list is unchanged.
    argv.clear();
    for (const wxString& arg : wxCmdLineParser::ConvertStringToArgs(commandLine, wxCMD_LINE_SPLIT_DOS))
        argv.push_back(arg);
    return true;
}

} // namespace platform
