/*
 * Copies two numbers from the settings store into an IntervalSettings through a callback given to
 * storage::Read, each passing the same 32-bit range check, and returns either that struct or the
 * read's failure.
 */
#include "agent/linux/SettingsReader.h"

#include <climits>
#include <cstdint>
#include <optional>

#include "storage/Store.h"
#include "storage/StoredKeys.h"

namespace agent
{

namespace
{

// The registry holds both values as 32-bit numbers; anything else in the file counts as missing.
std::optional<std::uint32_t> ReadNumber(const storage::StoredValues& values, setting::Id id)
{
    long value = 0;
    // The range spans signed and unsigned 32-bit numbers, so -1 passes and becomes 4294967295 in
    // the cast below, while 4294967296 is dropped rather than wrapped to 0.
    if (!values.ReadNumber(setting::Of(id).key, value) || value < INT32_MIN ||
        value > static_cast<long>(UINT32_MAX))
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

} // namespace

ResultOr<IntervalSettings> ReadSettingsFile()
{
    IntervalSettings settings;
    const Result read = storage::Read(storage::Place::Settings,
                                      [&settings](const storage::StoredValues& values)
                                      {
                                          settings.changeAtInterval =
                                              ReadNumber(values, setting::ChangeAtInterval);
                                          settings.intervalMinutes = ReadNumber(values, setting::Interval);
                                      });
    // Only a failed read ends here; a missing value just leaves its field empty.
    if (!read)
        return read;
    return settings;
}

} // namespace agent
