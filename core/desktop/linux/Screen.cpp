#include "desktop/Screen.h"

#include <algorithm>
#include <cstdlib>
#include <wx/log.h>
#include <wx/translation.h>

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

MonitorList GetMonitors()
{
    MonitorList list;
    std::vector<Monitor>& monitors = list.m_monitors;
    wxString error;
    // On Wayland the compositor knows each output's mode in device pixels; an X server there is
    // XWayland, whose sizes may be logical ones. A WAYLAND_SOCKET alone is a one-off connection handed
    // to the toolkit, and taking it would leave the toolkit without one.
    const bool wayland = IsSet("WAYLAND_DISPLAY") && !std::getenv("WAYLAND_SOCKET");
    const bool fromWayland = wayland && ReadWaylandMonitors(monitors, error) && !monitors.empty();
    if (!fromWayland && IsSet("DISPLAY"))
    {
        monitors.clear();
        error.clear();
        ReadX11Monitors(monitors, error);
    }
    else if (!wayland)
        error = _("No display (neither WAYLAND_DISPLAY nor DISPLAY is set): the screen size is unknown.");

    if (monitors.empty())
    {
        if (error.empty())
            error = _("The display reports no monitor: the screen size is unknown.");
        list.m_result = Result::Fail(error, FailureKind::NoDesktop);
        return list;
    }
    // The primary one first; where the display server has none (Wayland never has), the first one
    // stands in for it.
    std::stable_partition(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.m_primary; });
    for (Monitor& monitor : monitors)
        monitor.m_primary = false;
    monitors.front().m_primary = true;
    return list;
}

wxSize GetScreenSize()
{
    const MonitorList list = GetMonitors();
    if (!list.m_result)
    {
        wxLogError("%s", list.m_result.GetMessage());
        return wxSize(0, 0);
    }
    return list.m_monitors.front().m_area.GetSize();
}

} // namespace platform
