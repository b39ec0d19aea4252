// Writing the wallpaper bitmap and making it the desktop wallpaper.
#pragma once

#include <vector>
#include <wx/colour.h>
#include <wx/image.h>
#include <wx/string.h>

#include "core/Result.h"
#include "core/WallpaperStyle.h"
#include "core/platform/Desktop.h"

/// Resolution written into the bitmap header, as the framework's BMP writer writes it by default.
inline constexpr unsigned kBmpPixelsPerMetre = 2800;

/// Fits the picture for the style (Scale, Cover) to a screen of the given size and writes it as a
/// 24-bit BMP, replacing the old file atomically. Fails, old file intact, when it was not written or
/// the picture cannot be fitted (see CheckFitting). The picture is taken as a reference of its own:
/// the caller's image is never changed, and a caller that lets go of its own reference lets the
/// fitting free the decoded pixels as soon as they are scaled.
Result RenderWallpaper(wxImage picture, const wxString& bitmapPath, WallpaperStyle style, bool highQuality,
                       const wxSize& screenSize);

/// As above for a picture that may have been decoded smaller than it is: the fitting geometry, and so
/// the bitmap's size, come from its true size.
Result RenderWallpaper(wxImage picture, const wxSize& trueSize, const wxString& bitmapPath,
                       WallpaperStyle style, bool highQuality, const wxSize& screenSize);

/// The picture as the bytes of a 24-bit BMP file, as the framework's BMP writer lays them out.
std::vector<unsigned char> EncodeBmp24(const wxImage& picture);

/// Writes that part of the picture as a 24-bit BMP file with the same bytes, row by row, replacing
/// the old file atomically. On failure the old file is intact and the message names the file and why;
/// an area that does not lie inside the picture is such a failure, and nothing is read.
Result WriteBmp24(const wxImage& picture, const wxRect& area, const wxString& path);

/// "%d %d %d" of red, green and blue.
wxString GetColourText(const wxColour& colour);

/// The colour a background text stands for; black when it is not a colour.
wxColour ParseBackgroundColour(const wxString& text);

/// Desktop colour, the style values and the wallpaper, in this order. "Wallpaper" is recorded only
/// when the desktop took the bitmap, so that it always names what the desktop shows. Fails with a
/// message naming the desktop and what failed when any step failed. Desktops that draw each monitor
/// themselves take a monitor's own picture from the fitter (see MakeMonitorFitter).
Result ApplyWallpaper(const wxString& bitmapPath, WallpaperStyle style, const wxString& background,
                      const platform::MonitorFitter& fitter = {});
