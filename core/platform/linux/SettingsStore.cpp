#include "core/platform/SettingsStore.h"

#include "core/platform/Paths.h"
#include "core/platform/linux/ConfigFile.h"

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

} // namespace platform
