// The monitors as each kind of display server reports them, for Screen.cpp to choose from.
#pragma once

#include <vector>
#include <wx/string.h>

#include "base/Result.h"
#include "desktop/Screen.h"

typedef struct _XDisplay Display;

namespace platform
{

class X11Connection;

/// The outputs of the Wayland compositor named by WAYLAND_DISPLAY, in the order the compositor
/// announces them; fails, saying why, when there is no compositor to ask.
ResultOr<std::vector<Monitor>> ReadWaylandMonitors();

/// The monitors of the X display named by DISPLAY, on the change's connection: RandR monitors, else
/// Xinerama screens, else the root window. Fails, saying why, when the display cannot be opened.
ResultOr<std::vector<Monitor>> ReadX11Monitors(X11Connection& x11);

/// The same, on a connection already open.
void ReadX11Monitors(Display* display, std::vector<Monitor>& monitors);

/// The monitors as GetMonitors gives them, asked on the change's X connection where X is asked.
MonitorList ReadMonitors(X11Connection& x11);

} // namespace platform
