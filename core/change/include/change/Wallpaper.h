// Writing the wallpaper bitmap and making it the desktop wallpaper.
#pragma once

#include <vector>
#include <wx/string.h>

#include "base/Result.h"
#include "base/WallpaperStyle.h"
#include "desktop/Desktop.h"
#include "picture/BmpWriter.h"
#include "picture/PixelImage.h"

/// Fits the picture for the style (Scale, Cover) to a screen of the given size and writes it as a
/// 24-bit BMP, replacing the old file atomically. Fails, old file intact, when it was not written or
/// the picture cannot be fitted (see CheckFitting). The picture is taken as a reference of its own:
/// the caller's image is never changed, and a caller that lets go of its own reference lets the
/// fitting free the decoded pixels as soon as they are scaled.
Result RenderWallpaper(PixelImage picture, const wxString& bitmapPath, WallpaperStyle style, bool highQuality,
                       const wxSize& screenSize);

/// As above for a picture that may have been decoded smaller than it is: the fitting geometry, and so
/// the bitmap's size, come from its true size. The fitted picture and the part of it written stay in
/// rendered, when given, so that a desktop can take the bitmap's pixels from memory.
struct RenderedBitmap;
Result RenderWallpaper(PixelImage picture, const wxSize& trueSize, const wxString& bitmapPath,
                       WallpaperStyle style, bool highQuality, const wxSize& screenSize,
                       RenderedBitmap* rendered = nullptr);

/// The wallpaper bitmap as it was made in memory: the fitted picture and the part of it that is the
/// bitmap.
struct RenderedBitmap
{
    PixelImage m_picture;
    wxRect m_area;

    /// The bitmap's pixels where they lie in the picture; none when there is no such part.
    platform::WallpaperPixels Pixels() const;
};

/// "%d %d %d" of red, green and blue.
wxString GetColourText(const RgbColour& colour);

/// The colour a background text ("#RRGGBB", as the window stores it, or "rgb(r, g, b)") stands for;
/// black when it is not such a colour.
RgbColour ParseBackgroundColour(const wxString& text);

/// The desktop values of a wallpaper: the bitmap's path, the arrangement of the style ("WallpaperStyle"
/// "2" for Stretch, "TileWallpaper" "1" for Tile, "0" otherwise) and the colour text.
platform::DesktopValues DesktopValuesFor(const wxString& bitmapPath, WallpaperStyle style,
                                         const RgbColour& colour);

/// The beginning of the message of a change refused because the desktop record cannot be written.
extern const char* const kUnrecordedMessage;

/// Makes the bitmap the desktop wallpaper of the session's desktop, arranged for the style on the
/// background colour, and then records the four desktop values, once, so that they always name what
/// the desktop shows. The caller has made sure (CheckDesktopRecord) that the record can be written,
/// and refused the change before the desktop is touched when it could not; fails with a message naming
/// the desktop and what it refused when it did not take the wallpaper; and when the record could
/// not be written after all, says that the screen shows the new wallpaper. Desktops that draw each
/// monitor themselves take a monitor's own picture from the fitter (see MakeMonitorFitter).
/// Pixels, when given, are the bitmap's own, for desktops that draw it themselves.
Result ApplyWallpaper(platform::DesktopSession& session, const wxString& bitmapPath, WallpaperStyle style,
                      const wxString& background, const platform::MonitorFitter& fitter = {},
                      const platform::WallpaperPixels& pixels = {});
