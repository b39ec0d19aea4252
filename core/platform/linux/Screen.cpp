#include "core/platform/Screen.h"

#include <gdk/gdk.h>
#include <wx/log.h>

namespace platform
{

wxSize GetScreenSize()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
    {
        wxLogError("No display: the screen size is unknown.");
        return wxSize(0, 0);
    }
    // Wayland has no primary monitor; the first one stands in for it there.
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    if (!monitor)
    {
        wxLogError("The display reports no monitor: the screen size is unknown.");
        return wxSize(0, 0);
    }
    // GDK measures in logical pixels; the bitmap is drawn for the device's pixels.
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    const int scale = gdk_monitor_get_scale_factor(monitor);
    return wxSize(area.width * scale, area.height * scale);
}

} // namespace platform
