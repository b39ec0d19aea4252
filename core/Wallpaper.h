// Writing the wallpaper bitmap and making it the desktop wallpaper.
#pragma once

#include <wx/colour.h>
#include <wx/image.h>
#include <wx/string.h>

/// Fits the picture for the style (Scale, Cover) and writes it as a 24-bit BMP, replacing the old
/// file atomically. True when the file was written.
bool RenderWallpaper(wxImage& picture, const wxString& bitmapPath, int style, bool highQuality);

/// "%d %d %d" of red, green and blue.
wxString GetColourText(const wxColour& colour);

/// Desktop colour, the style values and the wallpaper, in this order.
void ApplyWallpaper(const wxString& bitmapPath, int style, const wxString& background);
