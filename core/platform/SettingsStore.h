// The per-user settings store: the registry key HKCU\Software\<vendor>\<app> on Windows, a
// wxFileConfig file (GetUserConfigDir()/<app>.conf) on Linux.
#pragma once

#include <memory>
#include <wx/config.h>

namespace platform
{

/// Opens the store for one operation; delete it (let the pointer go) at once after use.
/// Writes are flushed when the object is destroyed.
std::unique_ptr<wxConfigBase> OpenSettingsStore(const wxString& appName, const wxString& vendorName);

/// Full path of the settings file on Linux; empty on Windows (the registry is not a file).
wxString GetSettingsFilePath();

/// Keeps other programs from writing the store while it lives, for a value that is read, changed and
/// written back (the queue position). Stores opened meanwhile in this process work as usual. On Linux
/// the settings file's lock; on Windows nothing, as the registry writes each value on its own.
class SettingsStoreLock
{
public:
    SettingsStoreLock();
    ~SettingsStoreLock();
    SettingsStoreLock(const SettingsStoreLock&) = delete;
    SettingsStoreLock& operator=(const SettingsStoreLock&) = delete;

private:
    struct Held;
    std::unique_ptr<Held> m_held;
};

} // namespace platform
