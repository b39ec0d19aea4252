#include "agent/linux/SettingsReader.h"

#include <climits>
#include <cstdint>

#include "storage/Store.h"
#include "storage/StoredKeys.h"

namespace agent
{

namespace
{

// The registry holds both values as 32-bit numbers; anything else in the file counts as missing.
std::optional<std::uint32_t> ReadNumber(const storage::StoredValues& values, const char* key)
{
    long value = 0;
    if (!values.ReadNumber(key, value) || value < INT32_MIN || value > static_cast<long>(UINT32_MAX))
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

} // namespace

std::optional<IntervalSettings> ReadSettingsFile()
{
    // The agent writes no log: a file that cannot be read is one without the values, and the agent
    // keeps what it had until the file can be read again.
    std::optional<IntervalSettings> settings;
    const Result read =
        storage::Read(storage::Place::Settings,
                      [&settings](const storage::StoredValues& values)
                      {
                          if (!values.Exists())
                              return;
                          settings.emplace();
                          settings->changeAtInterval = ReadNumber(values, stored_key::kChangeAtInterval);
                          settings->intervalMinutes = ReadNumber(values, stored_key::kInterval);
                      });
    if (!read)
        return std::nullopt;
    return settings;
}

} // namespace agent
