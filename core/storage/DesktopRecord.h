// The four desktop values that record the wallpaper: on Windows the desktop's own registry values
// (Control Panel\Desktop "Wallpaper", "WallpaperStyle", "TileWallpaper" and Control Panel\Colors
// "Background"), on Linux the same values with the same texts in Lumora's desktop record.
#pragma once

#include <wx/string.h>

#include "core/Result.h"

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

/// Reads a named string value (on Windows with environment references expanded). False when the key
/// or the value does not exist, or the record cannot be read: the caller then has no value to go by.
bool GetDesktopValue(DesktopKey key, const char* name, wxString& text);

/// True when the key exists at all.
bool DesktopKeyExists(DesktopKey key);

} // namespace platform
