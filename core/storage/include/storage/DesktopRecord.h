// The four desktop values that record the wallpaper: on Windows the desktop's own registry values
// (Control Panel\Desktop "Wallpaper", "WallpaperStyle", "TileWallpaper" and Control Panel\Colors
// "Background"), on Linux the same values with the same texts in Lumora's desktop record.
#pragma once

#include <wx/string.h>

#include "base/Result.h"

namespace platform
{

enum class DesktopKey
{
    Desktop, ///< Control Panel\Desktop
    Colors   ///< Control Panel\Colors
};

/// Sets a named string value, creating the key when missing. Fails, naming the value and the reason,
/// when it could not be stored.
Result SetDesktopValue(DesktopKey key, const char* name, const wxString& text);

/// Reads a named string value (on Windows with environment references expanded); empty when the key
/// or the value does not exist. Fails, naming the record and the reason, when it cannot be read.
ResultOr<wxString> GetDesktopValue(DesktopKey key, const char* name);

/// Whether the key exists at all; fails as GetDesktopValue does.
ResultOr<bool> DesktopKeyExists(DesktopKey key);

/// The four values that record one wallpaper, as their texts: what the desktop is handed together
/// and what the record keeps of it once the desktop has taken it.
struct DesktopValues
{
    wxString m_wallpaper;      ///< "Wallpaper": the full path of the bitmap
    wxString m_wallpaperStyle; ///< "WallpaperStyle": "0", or "2" to stretch
    wxString m_tileWallpaper;  ///< "TileWallpaper": "0", or "1" to tile
    wxString m_background;     ///< "Background": the colour text "%d %d %d"
};

/// The values as recorded now; a value that is absent (or a record that cannot be read) stays empty.
DesktopValues ReadDesktopValues();

/// Fails, naming the record and the reason, when the record could not be written now (its lock held
/// elsewhere, or something in its place it cannot replace); the record itself is left as it is. Asked
/// before the desktop changes, so that a wallpaper is never shown that its record would not name.
Result CheckDesktopRecord();

/// Writes all four values as one change of the record. Fails, naming the record and the reason, with
/// the record as it was.
Result RecordDesktopValues(const DesktopValues& values);

} // namespace platform
