/*
 * Builds the list of monitors of an X display from the most detailed source that answers: RandR
 * monitors, then Xinerama screens, then one area covering the default screen. The readers append
 * to the caller's vector and add nothing when their extension is unavailable, so an empty vector
 * is the signal to try the next source. One overload works on an open display; the other takes it
 * from an X11Connection and turns a null one into a failed result.
 */
#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <cstdlib>
#include <wx/translation.h>

#include "linux/DesktopBackends.h"
#include "linux/DisplayMonitors.h"

namespace platform
{

namespace
{

// RandR 1.5 monitors: what desktops and window managers treat as screens, including several
// monitors set up on one output and one monitor spread over several.
void ReadRandrMonitors(Display* display, std::vector<Monitor>& monitors)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Major and minor are compared as a pair: 1.4 is turned away, while 1.5 and 2.0 pass.
    if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor) ||
        major < 1 || (major == 1 && minor < 5))
        return;
    int count = 0;
    // True asks for active monitors only. The array is one allocation, released by XRRFreeMonitors
    // after the loop.
    XRRMonitorInfo* info = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    if (!info)
        return;
    for (int i = 0; i < count; ++i)
    {
        if (info[i].width <= 0 || info[i].height <= 0)
            continue;
        Monitor monitor;
        if (info[i].name != None)
        {
            // The string belongs to the caller, so it is freed once wxString has copied it.
            char* name = XGetAtomName(display, info[i].name);
            if (name)
            {
                monitor.m_name = wxString::FromUTF8(name);
                XFree(name);
            }
        }
        monitor.m_area = wxRect(info[i].x, info[i].y, info[i].width, info[i].height);
        monitor.m_primary = info[i].primary != 0;
        monitors.push_back(monitor);
    }
    XRRFreeMonitors(info);
}

// Servers without RandR monitors (older ones, and those that join several screens with Xinerama).
void ReadXineramaScreens(Display* display, std::vector<Monitor>& monitors)
{
    int eventBase = 0, errorBase = 0;
    if (!XineramaQueryExtension(display, &eventBase, &errorBase) || !XineramaIsActive(display))
        return;
    int count = 0;
    XineramaScreenInfo* screens = XineramaQueryScreens(display, &count);
    if (!screens)
        return;
    for (int i = 0; i < count; ++i)
    {
        if (screens[i].width <= 0 || screens[i].height <= 0)
            continue;
        // Xinerama reports neither names nor a primary screen, so only the area is filled in.
        Monitor monitor;
        monitor.m_area = wxRect(screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height);
        monitors.push_back(monitor);
    }
    XFree(screens);
}

} // namespace

// Pass an empty vector: entries already in it would suppress both fallbacks.
void ReadX11Monitors(Display* display, std::vector<Monitor>& monitors)
{
    // X has no scaling of its own: its pixels are the device's.
    ReadRandrMonitors(display, monitors);
    if (monitors.empty())
        ReadXineramaScreens(display, monitors);
    if (monitors.empty())
    {
        const int screen = DefaultScreen(display);
        Monitor monitor;
        monitor.m_area = wxRect(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
        monitors.push_back(monitor);
    }
}

ResultOr<std::vector<Monitor>> ReadX11Monitors(X11Connection& x11)
{
    Display* display = x11.Get();
    if (!display)
    {
        const char* name = std::getenv("DISPLAY");
        return Result::Fail(wxString::Format(
            _("Cannot open the X display \"%s\": the screen size is unknown."), name ? name : ""));
    }
    std::vector<Monitor> monitors;
    ReadX11Monitors(display, monitors);
    return monitors;
}

} // namespace platform
