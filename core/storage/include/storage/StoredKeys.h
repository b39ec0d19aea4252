// The names under which values are stored, each written once: the settings' keys are their entries'
// in the settings table (storage/SettingsTable.h), named here again only for the code that reads a
// stored value by its name (the desktop record's values that share a setting's name, the tests); a
// new setting needs none. The other keys are written here.
#pragma once

#include "storage/SettingsTable.h"

namespace stored_key
{

// The settings store (HKCU\Software\Tandrel\Lumora; Lumora.conf on Linux).
inline constexpr const char* kShowPreferences = setting::Of(setting::ShowPreferences).key;
inline constexpr const char* kChangeOnStartup = setting::Of(setting::ChangeOnStartup).key;
inline constexpr const char* kChangeAtInterval = setting::Of(setting::ChangeAtInterval).key;
inline constexpr const char* kInterval = setting::Of(setting::Interval).key;
/// Also the name of a desktop value: Windows uses the same word in both places.
inline constexpr const char* kWallpaperStyle = setting::Of(setting::WallpaperStyle).key;
inline constexpr const char* kAutoBackground = setting::Of(setting::AutoBackground).key;
/// Also the name of the desktop colour value under Control Panel\Colors.
inline constexpr const char* kBackground = setting::Of(setting::Background).key;
inline constexpr const char* kHQResampling = setting::Of(setting::HQResampling).key;
inline constexpr const char* kTileSmallPictures = setting::Of(setting::TileSmallPictures).key;
inline constexpr const char* kSmallPicturesMass = setting::Of(setting::SmallPicturesMass).key;
inline constexpr const char* kSmartCover = setting::Of(setting::SmartCover).key;
/// Linux only: the desktop backend a person chose instead of the detected one.
inline constexpr const char* kDesktopBackend = setting::Of(setting::DesktopBackend).key;
/// The queue position, owned by the queue (storage/WallpaperQueue.h), not a setting.
inline constexpr const char* kWallpaperIndex = "WallpaperIndex";

// The desktop record (HKCU\Control Panel\Desktop; desktop.conf on Linux), besides kWallpaperStyle.
inline constexpr const char* kWallpaper = "Wallpaper";
inline constexpr const char* kTileWallpaper = "TileWallpaper";

} // namespace stored_key
