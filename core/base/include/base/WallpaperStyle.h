// The wallpaper style as a type, for everything between reading the stored code and writing the
// desktop values.
#pragma once

/// Wallpaper style codes as stored under "WallpaperStyle".
enum WallpaperStyleCode
{
    wsCenter = 0,
    wsTile = 1,
    wsStretch = 2,
    wsScale = 3,
    wsCover = 4
};

/// A wallpaper style. The underlying value is the stored code; a code outside 0 to 4 (a hand-edited
/// settings file) travels unchanged and is treated as an unknown style: the picture unscaled and
/// centred by the desktop.
enum class WallpaperStyle : int
{
    Center = wsCenter,
    Tile = wsTile,
    Stretch = wsStretch,
    Scale = wsScale,
    Cover = wsCover
};

/// The style for a stored "WallpaperStyle" code, unknown codes included.
inline WallpaperStyle StyleFromCode(int code)
{
    return static_cast<WallpaperStyle>(code);
}

/// The stored code of a style.
inline int StyleCode(WallpaperStyle style)
{
    return static_cast<int>(style);
}
