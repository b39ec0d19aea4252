// The size of the primary screen, and the monitors that make up the desktop.
#pragma once

#include <vector>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "base/Result.h"

namespace platform
{

/// Width and height of the primary screen in physical pixels (GetSystemMetrics SM_CXSCREEN and
/// SM_CYSCREEN; on Linux asked of the display server itself, Wayland or X11, so that it needs no
/// toolkit). Fails, saying why, when there is no display to ask.
ResultOr<wxSize> GetScreenSize();

/// One monitor of the desktop.
struct Monitor
{
    wxString m_name; ///< the display server's name for it ("DP-1", "HDMI-A-1"); may be empty
    wxRect m_area;   ///< in physical pixels, in the coordinates of the whole desktop
    bool m_primary = false;
};

/// The monitors of the desktop, the primary one first (the first one stands in where the display
/// server has no primary), never none; a failure that says why when there is no display to ask or it
/// reports no monitor.
using MonitorList = ResultOr<std::vector<Monitor>>;

MonitorList GetMonitors();

/// The list's monitors; none when it failed, where the whole screen stands for one monitor.
inline const std::vector<Monitor>& MonitorsOf(const MonitorList& list)
{
    static const std::vector<Monitor> none;
    return list ? *list : none;
}

} // namespace platform
