#include "desktop/MonitorPlacement.h"

MonitorPlacement PlaceOnMonitor(const wxRect& monitor, const wxSize& pictureSize, const wxSize& desktopSize)
{
    MonitorPlacement placement;
    // Truncating toward zero, as the single screen centres: the odd pixel of an overflow is cut right.
    placement.m_origin = wxPoint(monitor.x + (monitor.width - pictureSize.GetWidth()) / 2,
                                 monitor.y + (monitor.height - pictureSize.GetHeight()) / 2);
    const wxRect visible = RectIntersection(
        RectIntersection(monitor, wxRect(placement.m_origin, pictureSize)), wxRect(desktopSize));
    if (visible.width > 0 && visible.height > 0)
        placement.m_visible = visible;
    return placement;
}
