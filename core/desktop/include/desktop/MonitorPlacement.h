// Where a picture goes on one monitor of a desktop made of several: pure geometry, shared by the
// backends that draw each monitor themselves.
#pragma once

#include <wx/gdicmn.h>

#include "base/Rectangles.h"

/// A picture of some size placed centred on one monitor.
struct MonitorPlacement
{
    wxPoint m_origin; ///< the picture's top-left corner in desktop coordinates; may lie off the monitor
    wxRect m_visible; ///< the desktop area that shows the picture: monitor, picture and desktop overlap
};

/// Centres a picture of the given size on the monitor. A picture larger than the monitor is cut
/// equally on both sides, an odd extra pixel on the right or bottom, as the single screen does it.
/// m_visible is empty when nothing of it lies on the desktop.
MonitorPlacement PlaceOnMonitor(const wxRect& monitor, const wxSize& pictureSize, const wxSize& desktopSize);
