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

} // namespace platform
