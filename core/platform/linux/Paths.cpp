#include "core/platform/Paths.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace platform
{

namespace
{

// The XDG base directory rules: a variable that is unset, empty or relative is ignored.
wxString XdgBase(const char* variable, const char* homeRelative)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return wxString::FromUTF8(value);
    const char* home = std::getenv("HOME");
    if (!home || !home[0])
        return wxString();
    return wxString::FromUTF8(home) + "/" + homeRelative;
}

} // namespace

wxString GetUserDataBase()
{
    return XdgBase("XDG_DATA_HOME", ".local/share");
}

wxString GetUserConfigDir()
{
    const wxString base = XdgBase("XDG_CONFIG_HOME", ".config");
    return base + "/Tandrel/Lumora";
}

wxString GetRuntimeDir()
{
    const char* value = std::getenv("XDG_RUNTIME_DIR");
    if (value && value[0] == '/')
        return wxString::FromUTF8(value);
    return GetUserConfigDir();
}

wxString GetExecutablePath()
{
    // Read directly rather than through wxStandardPaths, which needs an application object that
    // the tray agent does not have.
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return wxString();
    return wxString::FromUTF8(buffer, static_cast<size_t>(length));
}

wxString GetExecutableDir()
{
    const wxString path = GetExecutablePath();
    const int slash = path.Find('/', true);
    if (slash == wxNOT_FOUND)
        return wxString();
    return path.Left(slash == 0 ? 1 : static_cast<size_t>(slash));
}

wxString ProgramFileName(const wxString& baseName)
{
    return baseName;
}

wxChar PathSeparator()
{
    return '/';
}

} // namespace platform
