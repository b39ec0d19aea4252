// The settings, one entry each: the key it is stored under, its kind, its default and the range that
// its readers hold it to. The settings record loads and saves exactly these entries, the window shows
// some of them and both tray agents read "ChangeAtInterval" and "Interval" from here. Plain C++, so
// that the Windows tray agent, which links no framework, reads the same keys.
#pragma once

#include <cstdint>

namespace setting
{

/// The settings, in the order a new settings file lists them.
enum Id
{
    ChangeOnStartup,
    ShowPreferences,
    ChangeAtInterval,
    Interval,
    WallpaperStyle,
    AutoBackground,
    Background,
    HQResampling,
    TileSmallPictures,
    SmallPicturesMass,
    SmartCover,
    DesktopBackend,
    Count
};

enum class Kind
{
    Bool, ///< a number, 0 for false
    Int,  ///< a number that fits an int
    Text
};

/// When the settings record writes the value.
enum class Saving
{
    Always,     ///< with every save
    KeepAsRead, ///< only a value that was read, written back as it was: the window never shows it
};

struct Entry
{
    const char* key;
    Kind kind;
    long number;      ///< the default of a Bool or Int
    const char* text; ///< the default of a Text
    Saving saving;
    /// The range a reader holds a number to, where there is one; an entry without one has min above
    /// max (kNoMin, kNoMax).
    long min;
    long max;
};

constexpr long kNoMin = 1;
constexpr long kNoMax = 0;

constexpr Entry Flag(const char* key, bool on)
{
    return {key, Kind::Bool, on ? 1 : 0, "", Saving::Always, kNoMin, kNoMax};
}

constexpr Entry Number(const char* key, long value, long min = kNoMin, long max = kNoMax)
{
    return {key, Kind::Int, value, "", Saving::Always, min, max};
}

constexpr Entry Text(const char* key, const char* value, Saving saving = Saving::Always)
{
    return {key, Kind::Text, 0, value, saving, kNoMin, kNoMax};
}

/// The interval is counted in minutes by a 32-bit millisecond clock: at least one minute (0 would
/// start a changer on every tick), at most the longest whose milliseconds still fit.
constexpr long kMaxIntervalMinutes = static_cast<long>(UINT32_MAX / 60000u);

/// Indexed by Id.
inline constexpr Entry kTable[Count] = {
    Flag("ChangeOnStartup", true),
    Flag("ShowPreferences", true),
    Flag("ChangeAtInterval", true),
    Number("Interval", 5, 1, kMaxIntervalMinutes),
    /// The style code (base/WallpaperStyle.h); 4 is Cover. Also the name of a desktop value:
    /// Windows uses the same word in both places.
    Number("WallpaperStyle", 4),
    Flag("AutoBackground", false),
    /// Also the name of the desktop colour value under Control Panel\Colors.
    Text("Background", "#000000"),
    Flag("HQResampling", true),
    Flag("TileSmallPictures", true),
    Number("SmallPicturesMass", 25),
    Flag("SmartCover", true),
    /// Linux only: the desktop backend a person chose instead of the detected one.
    Text("DesktopBackend", "", Saving::KeepAsRead),
};

constexpr bool EveryIdHasAnEntry()
{
    for (const Entry& entry : kTable)
    {
        if (!entry.key)
            return false;
    }
    return true;
}
static_assert(EveryIdHasAnEntry(), "each Id needs its entry in kTable, in the same order");

constexpr const Entry& Of(Id id)
{
    return kTable[id];
}

} // namespace setting
