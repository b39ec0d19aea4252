#include "storage/Paths.h"

#include <climits>
#include <cstdlib>
#include <langinfo.h>
#include <unistd.h>
#include <wx/strconv.h>

namespace platform
{

namespace
{

// Paths from the environment are bytes: held as the file-name conversion gives them, they turn back
// into the same bytes when a file is opened.
wxString EnvironmentPath(const char* value)
{
    return wxString(value, wxConvFile);
}

// The XDG base directory rules: a variable that is unset, empty or relative is ignored.
wxString XdgBase(const char* variable, const char* homeRelative)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return EnvironmentPath(value);
    const char* home = std::getenv("HOME");
    if (!home || !home[0])
        return wxString();
    return EnvironmentPath(home) + "/" + homeRelative;
}

} // namespace

void UseFileNameConversion()
{
    // GLib's rule: the first name in G_FILENAME_ENCODING, "@locale" for the locale's character set.
    wxString charset = "UTF-8";
    const char* names = std::getenv("G_FILENAME_ENCODING");
    if (names && *names)
    {
        charset = wxString::FromUTF8(names).BeforeFirst(',');
        if (charset == "@locale")
            charset = wxString::FromUTF8(nl_langinfo(CODESET));
    }
    static wxConvBrokenFileNames fileNames(charset);
    wxConvFileName = &fileNames;
}

wxString GetUserDataBase()
{
    return XdgBase("XDG_DATA_HOME", ".local/share");
}

wxString GetUserConfigBase()
{
    return XdgBase("XDG_CONFIG_HOME", ".config");
}

wxString GetUserConfigDir()
{
    return GetUserConfigBase() + "/Tandrel/Lumora";
}

wxString GetRuntimeDir()
{
    const char* value = std::getenv("XDG_RUNTIME_DIR");
    if (value && value[0] == '/')
        return EnvironmentPath(value);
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
    // Bytes like the paths from the environment: the programs beside it are started by this path.
    return wxString(buffer, wxConvFile, static_cast<size_t>(length));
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
