// Where the programs find themselves, their data and their configuration.
#pragma once

#include <wx/string.h>

namespace platform
{

/// Linux: sets the framework's file-name conversion as the GUI toolkit sets it for the configuration
/// program (GLib's rule): UTF-8 unless G_FILENAME_ENCODING names another, with bytes that are not
/// valid in it kept as they are. The changer and the agent, which do not start the toolkit's
/// application, call it first thing: the folders below are read from the environment with it, and
/// every file is opened with it. Nothing on Windows.
void UseFileNameConversion();

/// Base folder of per-user application data: %APPDATA% on Windows; $XDG_DATA_HOME (default
/// ~/.local/share) on Linux. Empty when the system gives none. On Linux the environment's bytes are
/// kept exactly, also those that are not UTF-8 (a home folder named in Latin-1).
wxString GetUserDataBase();

/// Base folder of per-user configuration: %APPDATA% on Windows; $XDG_CONFIG_HOME (default ~/.config)
/// on Linux, where the autostart entries and the desktops' own settings live. Empty when the system
/// gives none.
wxString GetUserConfigBase();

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
