#include "core/platform/SettingsStore.h"

#include "core/platform/Paths.h"
#include "core/platform/linux/ConfigFile.h"
#include "core/platform/linux/FileLock.h"

namespace platform
{

std::unique_ptr<wxConfigBase> OpenSettingsStore(const wxString& appName, const wxString& vendorName)
{
    wxUnusedVar(vendorName);
    // The folder is fixed by GetUserConfigDir(); only the file carries the application's name, as
    // the registry key does on Windows.
    return std::make_unique<ConfigFile>(GetUserConfigDir() + "/" + appName + ".conf");
}

wxString GetSettingsFilePath()
{
    return GetUserConfigDir() + "/Lumora.conf";
}

struct SettingsStoreLock::Held
{
    FileLock m_lock{ConfigFile::LockPath(GetSettingsFilePath())};
};

// Without the lock (held too long elsewhere) the sequence still runs: its writes then take their own
// turn, and report their own failure if the lock stays held.
SettingsStoreLock::SettingsStoreLock() : m_held(std::make_unique<Held>()) {}

SettingsStoreLock::~SettingsStoreLock() = default;

} // namespace platform
