// The largest picture the programs handle, shared by the core and the desktop backends.
#pragma once

/// Largest picture that is decoded at all, and largest wallpaper bitmap that is made or read back:
/// any real photograph and any real screen are far below it, while a file that declares more (a
/// damaged header or a decompression bomb) would need gigabytes of memory.
inline constexpr long long kMaxPicturePixels = 250LL * 1000 * 1000;

/// Most memory that a format's own reader may need beside the picture it gives (libpng's rows,
/// libjpeg's coefficients of a progressive picture): a picture whose reader would need more is
/// refused before it is read. Far above what any real photograph needs, and what keeps a file that
/// declares a line of the largest size from costing gigabytes in the reader alone.
inline constexpr long long kMaxDecoderBytes = 512LL << 20;
