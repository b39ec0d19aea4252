#include "storage/Paths.h"

#include <windows.h>

#include <wx/filename.h>
#include <wx/utils.h>

namespace platform
{

void UseFileNameConversion()
{
    // File names are wide strings here: there is nothing to convert.
}

wxString GetUserDataBase()
{
    wxString base;
    wxGetEnv("APPDATA", &base);
    return base;
}

wxString GetUserConfigBase()
{
    return GetUserDataBase();
}

wxString GetUserConfigDir()
{
    // The settings live in the registry; this folder only exists for callers that want one.
    return GetUserDataBase() + "\\Tandrel\\Lumora";
}

wxString GetRuntimeDir()
{
    // Single instances use named mutexes here, so nothing needs a lock-file folder.
    return wxFileName::GetTempDir();
}

wxString GetExecutablePath()
{
    wchar_t buffer[MAX_PATH] = L"";
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    return wxString(buffer, length);
}

wxString GetExecutableDir()
{
    const wxString path = GetExecutablePath();
    const size_t cut = path.find_last_of('\\');
    return cut == wxString::npos ? path : path.substr(0, cut);
}

wxString ProgramFileName(const wxString& baseName)
{
    return baseName + ".exe";
}

wxChar PathSeparator()
{
    return '\\';
}

} // namespace platform
