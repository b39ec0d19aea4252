// The largest picture the programs handle, shared by the core and the desktop backends.
#pragma once

/// Largest picture that is decoded at all, and largest wallpaper bitmap that is made or read back:
/// any real photograph and any real screen are far below it, while a file that declares more (a
/// damaged header or a decompression bomb) would need gigabytes of memory.
inline constexpr long long kMaxPicturePixels = 250LL * 1000 * 1000;
