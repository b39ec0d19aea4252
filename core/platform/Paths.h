// Where the programs find themselves, their data and their configuration.
#pragma once

#include <wx/string.h>

namespace platform
{

/// Base folder of per-user application data: %APPDATA% on Windows; $XDG_DATA_HOME (default
/// ~/.local/share) on Linux. Empty when the system gives none.
wxString GetUserDataBase();

/// Folder that holds the settings file and the desktop record on Linux
/// ($XDG_CONFIG_HOME/Tandrel/Lumora, default ~/.config/Tandrel/Lumora). Unused on Windows.
wxString GetUserConfigDir();

/// Folder for per-session lock files ($XDG_RUNTIME_DIR on Linux, falling back to the config dir).
wxString GetRuntimeDir();

/// Full path of the running executable (GetModuleFileNameW, /proc/self/exe).
wxString GetExecutablePath();

/// The executable's folder, without a trailing separator.
wxString GetExecutableDir();

/// File name of one of the system's programs: "LMRChanger" -> "LMRChanger.exe" on Windows,
/// unchanged elsewhere.
wxString ProgramFileName(const wxString& baseName);

/// The separator used when the programs join paths ('\\' on Windows, '/' elsewhere).
wxChar PathSeparator();

} // namespace platform
