#include "agent/linux/SettingsReader.h"

#include "core/AppIdentity.h"
#include "core/platform/SettingsStore.h"

#include <climits>
#include <cstdint>
#include <wx/filename.h>
#include <wx/log.h>

namespace agent
{

namespace
{

// The registry holds both values as 32-bit numbers; anything else in the file counts as missing.
std::optional<std::uint32_t> ReadNumber(wxConfigBase& store, const char* key)
{
    long value = 0;
    if (!store.Read(key, &value) || value < INT32_MIN || value > static_cast<long>(UINT32_MAX))
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::optional<IntervalSettings> ReadValues()
{
    const wxString path = platform::GetSettingsFilePath();
    if (path.empty() || !wxFileName::FileExists(path))
        return std::nullopt;
    const std::unique_ptr<wxConfigBase> store = platform::OpenSettingsStore(kAppName, kVendorName);
    if (!store)
        return std::nullopt;
    IntervalSettings values;
    values.changeAtInterval = ReadNumber(*store, "ChangeAtInterval");
    values.intervalMinutes = ReadNumber(*store, "Interval");
    return values;
}

} // namespace

std::optional<IntervalSettings> ReadSettingsFile()
{
    // The agent writes no log: a malformed file is simply a file without the values. The file
    // parser also asserts on some malformed lines (an empty key), which would print to stderr.
    wxLogNull noLog;
    const wxAssertHandler_t assertHandler = wxSetAssertHandler(nullptr);
    std::optional<IntervalSettings> values = ReadValues();
    wxSetAssertHandler(assertHandler);
    return values;
}

} // namespace agent
