// The names under which values are stored, each written here once. The Windows tray agent reads
// "ChangeAtInterval" and "Interval" with its own wide-character names, as it links no framework.
#pragma once

namespace stored_key
{

// The settings store (HKCU\Software\Tandrel\Lumora; Lumora.conf on Linux).
inline constexpr const char* kShowPreferences = "ShowPreferences";
inline constexpr const char* kChangeOnStartup = "ChangeOnStartup";
inline constexpr const char* kChangeAtInterval = "ChangeAtInterval";
inline constexpr const char* kInterval = "Interval";
/// Also the name of a desktop value: Windows uses the same word in both places.
inline constexpr const char* kWallpaperStyle = "WallpaperStyle";
inline constexpr const char* kAutoBackground = "AutoBackground";
/// Also the name of the desktop colour value under Control Panel\Colors.
inline constexpr const char* kBackground = "Background";
inline constexpr const char* kHQResampling = "HQResampling";
inline constexpr const char* kTileSmallPictures = "TileSmallPictures";
inline constexpr const char* kSmallPicturesMass = "SmallPicturesMass";
inline constexpr const char* kSmartCover = "SmartCover";
/// The queue position.
inline constexpr const char* kWallpaperIndex = "WallpaperIndex";
/// Linux only: the desktop backend a person chose instead of the detected one.
inline constexpr const char* kDesktopBackend = "DesktopBackend";

// The desktop record (HKCU\Control Panel\Desktop; desktop.conf on Linux), besides kWallpaperStyle.
inline constexpr const char* kWallpaper = "Wallpaper";
inline constexpr const char* kTileWallpaper = "TileWallpaper";

} // namespace stored_key
