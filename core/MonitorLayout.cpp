/*
 * Works out the size a picture needs to serve several monitors, and builds the callback that later
 * fits it to one monitor's box. Both start from the true size, so a picture decoded smaller keeps
 * the same geometry.
 */
#include "core/MonitorLayout.h"

#include <algorithm>
#include <new>

#include "core/Fitting.h"
#include "core/PictureFile.h"
#include "core/Settings.h"

wxSize GetNeededSizeForMonitors(const wxSize& trueSize, const std::vector<wxSize>& monitorSizes,
                                WallpaperStyle style)
{
    wxSize needed(0, 0);
    for (const wxSize& monitor : monitorSizes)
    {
        const wxSize size = GetNeededSize(trueSize, monitor, style);
        // Under Scale, 3000x2000 needs 1620x1080 on a 1920x1080 monitor and 1080x720 on a
        // 1080x1920 one, giving 1620x1080; no monitors gives 0x0.
        needed.x = std::max(needed.x, size.x);
        needed.y = std::max(needed.y, size.y);
    }
    return needed;
}

platform::MonitorFitter MakeMonitorFitter(const wxImage& picture, const wxSize& trueSize,
                                          WallpaperStyle style, bool highQuality)
{
    // The other styles keep the picture's own size whatever the monitor, so they get an empty
    // fitter.
    if ((style != WallpaperStyle::Scale && style != WallpaperStyle::Cover) || !picture.IsOk())
        return {};
    // The image shares its pixels with the caller's until fitting replaces them with scaled ones;
    // fitting never writes into the pixels it started from.
    return [picture, trueSize, style, highQuality](const wxSize& box) -> wxImage
    {
        try
        {
            wxImage fitted = picture;
            if (style == WallpaperStyle::Scale)
            {
                ScaleImageFrom(fitted, trueSize, box.x, box.y, highQuality);
                return fitted;
            }
            const wxRect area = CoverImageArea(fitted, trueSize, box.x, box.y, highQuality);
            // Cutting copies pixels, so it is skipped when the area is the whole image.
            return area == wxRect(fitted.GetSize()) ? fitted : fitted.GetSubImage(area);
        }
        catch (const std::bad_alloc&)
        {
            // Exhausted memory reaches the caller as an image whose IsOk is false, not as an
            // exception.
            return wxImage();
        }
    };
}
