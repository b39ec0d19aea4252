#include "desktop/Screen.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <wx/translation.h>

#include "linux/DesktopBackends.h"
#include "linux/DisplayMonitors.h"

namespace platform
{

namespace
{

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

MonitorList ReadMonitors(X11Connection& x11)
{
    std::vector<Monitor> monitors;
    Result read = Result::Ok();
    // On Wayland the compositor knows each output's mode in device pixels; an X server there is
    // XWayland, whose sizes may be logical ones. A WAYLAND_SOCKET alone is a one-off connection handed
    // to the toolkit, and taking it would leave the toolkit without one.
    const bool wayland = IsSet("WAYLAND_DISPLAY") && !std::getenv("WAYLAND_SOCKET");
    if (wayland)
    {
        ResultOr<std::vector<Monitor>> fromWayland = ReadWaylandMonitors();
        if (fromWayland)
            monitors = std::move(*fromWayland);
        else
            read = fromWayland.GetResult();
    }
    if (monitors.empty() && IsSet("DISPLAY"))
    {
        ResultOr<std::vector<Monitor>> fromX11 = ReadX11Monitors(x11);
        read = fromX11 ? Result::Ok() : fromX11.GetResult();
        if (fromX11)
            monitors = std::move(*fromX11);
    }
    else if (!wayland)
        read = Result::Fail(
            _("No display (neither WAYLAND_DISPLAY nor DISPLAY is set): the screen size is unknown."));

    if (monitors.empty())
        return read ? Result::Fail(_("The display reports no monitor: the screen size is unknown."),
                                   FailureKind::NoDesktop)
                    : read.As(FailureKind::NoDesktop);
    // The primary one first; where the display server has none (Wayland never has), the first one
    // stands in for it.
    std::stable_partition(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.m_primary; });
    for (Monitor& monitor : monitors)
        monitor.m_primary = false;
    monitors.front().m_primary = true;
    return monitors;
}

MonitorList GetMonitors()
{
    X11Connection x11;
    return ReadMonitors(x11);
}

ResultOr<wxSize> GetScreenSize()
{
    const MonitorList monitors = GetMonitors();
    if (!monitors)
        return monitors.GetResult();
    return monitors->front().m_area.GetSize();
}

} // namespace platform
