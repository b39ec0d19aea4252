/*
 * Lists the monitors GDK reports, in device pixels with the primary one first, and takes the
 * screen size from that list. GetScreenSize() uses the front entry of GetMonitors(), so it relies
 * on that order. An empty list comes with a message in error, which GetScreenSize() logs before
 * returning 0x0.
 */
#include "core/platform/Screen.h"

#include <gdk/gdk.h>
#include <wx/log.h>

namespace platform
{

std::vector<Monitor> GetMonitors(wxString& error)
{
    std::vector<Monitor> monitors;
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
    {
        error = "No display: the screen size is unknown.";
        return monitors;
    }
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i)
    {
        GdkMonitor* gdkMonitor = gdk_display_get_monitor(display, i);
        // GDK measures in logical pixels; the bitmap is drawn for the device's pixels.
        GdkRectangle area;
        gdk_monitor_get_geometry(gdkMonitor, &area);
        const int scale = gdk_monitor_get_scale_factor(gdkMonitor);
        Monitor monitor;
        const char* model = gdk_monitor_get_model(gdkMonitor);
        monitor.m_name = model ? wxString::FromUTF8(model) : wxString();
        // Position and size both scale: a 1920x1080 area at x = 1920 with scale 2 becomes
        // 3840x2160 at x = 3840.
        monitor.m_area = wxRect(area.x * scale, area.y * scale, area.width * scale, area.height * scale);
        monitor.m_primary = gdkMonitor == primary;
        // The others keep GDK's order behind the primary: if monitor 2 of 0, 1, 2 is primary, the
        // list is 2, 0, 1.
        if (monitor.m_primary)
            monitors.insert(monitors.begin(), monitor);
        else
            monitors.push_back(monitor);
    }
    // Wayland has no primary monitor; the first one stands in for it there.
    if (!monitors.empty())
        monitors.front().m_primary = true;
    else
        error = "The display reports no monitor: the screen size is unknown.";
    return monitors;
}

wxSize GetScreenSize()
{
    wxString error;
    const std::vector<Monitor> monitors = GetMonitors(error);
    if (monitors.empty())
    {
        wxLogError("%s", error);
        return wxSize(0, 0);
    }
    return monitors.front().m_area.GetSize();
}

} // namespace platform
