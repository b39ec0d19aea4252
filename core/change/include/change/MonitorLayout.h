// The wallpaper on a desktop made of several monitors: what the change decodes and fits beyond the
// primary monitor's bitmap.
#pragma once

#include <vector>
#include <wx/gdicmn.h>

#include "base/WallpaperStyle.h"
#include "desktop/Desktop.h"
#include "picture/PixelImage.h"

/// The smallest decoded size that still serves every monitor: the largest of the sizes each of them
/// needs for the style (see GetNeededSize).
wxSize GetNeededSizeForMonitors(const wxSize& trueSize, const std::vector<wxSize>& monitorSizes,
                                WallpaperStyle style);

/// For Scale and Cover, a fitter that makes the picture anew for any monitor size from the picture
/// itself (trueSize being its size before any reduced decoding); none for the other styles, whose
/// bitmap is the picture unscaled and serves every monitor. A picture it makes may keep transparency,
/// which no desktop shows: every monitor shows the colour values, as the bitmap does.
platform::MonitorFitter MakeMonitorFitter(const PixelImage& picture, const wxSize& trueSize,
                                          WallpaperStyle style, bool highQuality);
