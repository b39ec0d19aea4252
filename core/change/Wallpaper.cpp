/*
 * Makes a decoded picture into the wallpaper in two steps: it is fitted and written as a bitmap
 * file, then the desktop is told to show that file and the shown values are recorded. Scale and
 * Cover are worked out in the pixels here, while Stretch and Tile leave the picture unscaled and
 * are passed to the desktop as values. Rendering has to succeed before applying, since both steps
 * use the same path and style. A RenderedBitmap carries the fitted pixels from the first step to
 * the second.
 */
#include "change/Wallpaper.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>
#include <wx/arrstr.h>
#include <wx/translation.h>

#include "desktop/Desktop.h"
#include "desktop/Screen.h"
#include "files/TextFile.h"
#include "picture/Fitting.h"
#include "storage/Settings.h"

Result RenderWallpaper(PixelImage picture, const wxString& bitmapPath, WallpaperStyle style, bool highQuality,
                       const wxSize& screenSize)
{
    // Taken before the call, because the move could empty the picture before its size is read.
    const wxSize trueSize = picture.GetSize();
    return RenderWallpaper(std::move(picture), trueSize, bitmapPath, style, highQuality, screenSize);
}

Result RenderWallpaper(PixelImage picture, const wxSize& trueSize, const wxString& bitmapPath,
                       WallpaperStyle style, bool highQuality, const wxSize& screenSize,
                       RenderedBitmap* rendered)
{
    try
    {
        if (!picture.IsOk())
            return Result::Fail(
                wxString::Format(_("There is no picture to write as the wallpaper bitmap \"%s\"."),
                                 bitmapPath),
                FailureKind::PictureUnusable);
        // Checked on the true size before any scaling, so a refused fitting leaves the old bitmap
        // file untouched.
        const Result usable = CheckFitting(trueSize, screenSize, style);
        if (!usable)
            return usable;
        // The whole picture unless a style below changes it; Center, Tile, Stretch and unknown
        // codes write it unscaled.
        wxRect area(picture.GetSize());
        if (style == WallpaperStyle::Scale)
        {
            const Result scaled =
                ScaleImageFrom(picture, trueSize, screenSize.GetWidth(), screenSize.GetHeight(), highQuality);
            if (!scaled)
                return scaled;
            // Scaling replaced the picture, so the area measured before it no longer matches.
            area = wxRect(picture.GetSize());
        }
        else if (style == WallpaperStyle::Cover)
        {
            const Result covered = CoverImageArea(picture, trueSize, screenSize.GetWidth(),
                                                  screenSize.GetHeight(), highQuality, area);
            if (!covered)
                return covered;
        }
        const Result written = WriteBmp24(picture, area, bitmapPath);
        if (written && rendered)
        {
            // Filled only after a successful write, so the pixels handed on match the file.
            rendered->m_picture = picture;
            rendered->m_area = area;
        }
        return written;
    }
    catch (const std::bad_alloc&)
    {
        return Result::Fail(
            wxString::Format(_("There is not enough memory to make the wallpaper bitmap \"%s\"."),
                             bitmapPath),
            FailureKind::PictureUnusable);
    }
}

// The result points into m_picture without owning it, so this object must outlive its use. Without
// a picture, or with an area not wholly inside it, the result stays as default constructed.
platform::WallpaperPixels RenderedBitmap::Pixels() const
{
    platform::WallpaperPixels pixels;
    if (!m_picture.IsOk() || !RectContains(wxRect(m_picture.GetSize()), m_area))
        return pixels;
    // Rows are those of the whole picture, not of the area: with a width of 2000 and an area at x
    // 40, y 10, the stride is 6000 and the first pixel lies at byte 60120.
    const size_t stride = static_cast<size_t>(m_picture.GetWidth()) * 3;
    pixels.m_rgb =
        m_picture.GetData() + static_cast<size_t>(m_area.y) * stride + static_cast<size_t>(m_area.x) * 3;
    pixels.m_stride = stride;
    pixels.m_width = m_area.width;
    pixels.m_height = m_area.height;
    return pixels;
}

// Only marked for translation here; the text is looked up where it is used. The closing space
// separates it from the reason appended there.
const char* const kUnrecordedMessage = wxTRANSLATE(
    "The wallpaper was not changed, and the screen shows the one it showed before: its record cannot be "
    "written. ");

wxString GetColourText(const RgbColour& colour)
{
    return wxString::Format("%d %d %d", colour.Red(), colour.Green(), colour.Blue());
}

namespace
{

// A number from 0 to 255 in decimal, or two hexadecimal digits.
bool ColourPart(const wxString& text, int base, unsigned char& part)
{
    unsigned long value = 0;
    // Three characters cannot overflow the number, so the range test catches the rest, such as
    // "300". The part is left unwritten on failure.
    if (text.empty() || text.length() > 3 || !text.ToULong(&value, base) || value > 255)
        return false;
    part = static_cast<unsigned char>(value);
    return true;
}

} // namespace

RgbColour ParseBackgroundColour(const wxString& text)
{
    unsigned char red = 0, green = 0, blue = 0;
    const wxString trimmed = wxString(text).Trim(true).Trim(false);
    if (trimmed.length() == 7 && trimmed[0] == '#')
    {
        // Number parsing alone would accept a sign, as in "+f", so each character must be a
        // hexadecimal digit.
        for (size_t i = 1; i < 7; ++i)
            if (!wxIsxdigit(trimmed[i]))
                return RgbColour();
        if (ColourPart(trimmed.Mid(1, 2), 16, red) && ColourPart(trimmed.Mid(3, 2), 16, green) &&
            ColourPart(trimmed.Mid(5, 2), 16, blue))
            return RgbColour(red, green, blue);
        return RgbColour();
    }
    wxString inside;
    if (trimmed.Lower().StartsWith("rgb(", &inside) && inside.EndsWith(")", &inside))
    {
        // The null escape character turns off backslash escaping, so every comma separates.
        const wxArrayString parts = wxSplit(inside, ',', '\0');
        if (parts.size() == 3 && ColourPart(wxString(parts[0]).Trim(true).Trim(false), 10, red) &&
            ColourPart(wxString(parts[1]).Trim(true).Trim(false), 10, green) &&
            ColourPart(wxString(parts[2]).Trim(true).Trim(false), 10, blue))
            return RgbColour(red, green, blue);
    }
    return RgbColour();
}

platform::DesktopValues DesktopValuesFor(const wxString& bitmapPath, WallpaperStyle style,
                                         const RgbColour& colour)
{
    platform::DesktopValues values;
    values.m_wallpaper = bitmapPath;
    // Scale and Cover also get "0", since their bitmap is already fitted to the screen.
    values.m_wallpaperStyle = style == WallpaperStyle::Stretch ? "2" : "0";
    values.m_tileWallpaper = style == WallpaperStyle::Tile ? "1" : "0";
    values.m_background = GetColourText(colour);
    return values;
}

Result ApplyWallpaper(platform::DesktopSession& session, const wxString& bitmapPath, WallpaperStyle style,
                      const wxString& background, const platform::MonitorFitter& fitter,
                      const platform::WallpaperPixels& pixels)
{
    const RgbColour colour = ParseBackgroundColour(background);
    const platform::DesktopValues values = DesktopValuesFor(bitmapPath, style, colour);
    // The colour is the desktop's own setting, told at once; its failure is told after the rest.
    const Result coloured = session.SetColour(colour).As(FailureKind::Desktop);
    const Result shown = session.SetWallpaper(values, fitter, pixels);
    if (!shown)
        return shown.As(FailureKind::Desktop);
    // Written once, now that the desktop shows the picture: "Wallpaper" names what it shows.
    const Result recorded = platform::RecordDesktopValues(values);
    if (!recorded)
        return Result::Fail(_("The new wallpaper is on the screen, but its record could not be written: ") +
                                recorded.GetMessage(),
                            FailureKind::Storage);
    // A refused colour is reported only when the wallpaper was shown and recorded; a failure of
    // either takes precedence.
    return coloured;
}
