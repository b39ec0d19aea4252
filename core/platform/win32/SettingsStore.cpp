#include "core/platform/SettingsStore.h"

#include <wx/msw/regconf.h>

namespace platform
{

std::unique_ptr<wxConfigBase> OpenSettingsStore(const wxString& appName, const wxString& vendorName)
{
    // HKCU\Software\<vendor>\<app>, with HKLM as the fallback for reads. The registry store writes
    // booleans and integers as REG_DWORD, which is what the agent reads directly.
    return std::make_unique<wxRegConfig>(appName, vendorName, wxEmptyString, wxEmptyString,
                                         wxCONFIG_USE_GLOBAL_FILE);
}

wxString GetSettingsFilePath()
{
    return wxString();
}

struct SettingsStoreLock::Held
{
};

SettingsStoreLock::SettingsStoreLock() = default;

SettingsStoreLock::~SettingsStoreLock() = default;

} // namespace platform
