#include "change/MonitorLayout.h"

#include <algorithm>

#include "picture/Fitting.h"
#include "picture/PictureFile.h"
#include "storage/Settings.h"

wxSize GetNeededSizeForMonitors(const wxSize& trueSize, const std::vector<wxSize>& monitorSizes,
                                WallpaperStyle style)
{
    wxSize needed(0, 0);
    for (const wxSize& monitor : monitorSizes)
    {
        const wxSize size = GetNeededSize(trueSize, monitor, style);
        needed.x = std::max(needed.x, size.x);
        needed.y = std::max(needed.y, size.y);
    }
    return needed;
}

platform::MonitorFitter MakeMonitorFitter(const PixelImage& picture, const wxSize& trueSize,
                                          WallpaperStyle style, bool highQuality)
{
    if ((style != WallpaperStyle::Scale && style != WallpaperStyle::Cover) || !picture.IsOk())
        return {};
    // The image shares its pixels with the caller's until fitting replaces them with scaled ones;
    // fitting never writes into the pixels it started from, so every monitor is fitted from the
    // decoded picture itself.
    return [picture, trueSize, style, highQuality](const wxSize& box) -> ResultOr<PixelImage>
    {
        PixelImage fitted = picture;
        const Result made = style == WallpaperStyle::Scale
                                ? ScaleImageFrom(fitted, trueSize, box.x, box.y, highQuality)
                                : CoverImageFrom(fitted, trueSize, box.x, box.y, highQuality);
        if (!made)
            return made;
        return fitted;
    };
}
