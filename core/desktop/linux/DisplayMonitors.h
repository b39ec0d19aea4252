// The monitors as each kind of display server reports them, for Screen.cpp to choose from.
#pragma once

#include <vector>
#include <wx/string.h>

#include "desktop/Screen.h"

typedef struct _XDisplay Display;

namespace platform
{

/// The outputs of the Wayland compositor named by WAYLAND_DISPLAY, in the order the compositor
/// announces them. False, with the reason in error, when there is no compositor to ask.
bool ReadWaylandMonitors(std::vector<Monitor>& monitors, wxString& error);

/// The monitors of the X display named by DISPLAY: RandR monitors, else Xinerama screens, else the
/// root window. False, with the reason in error, when the display cannot be opened.
bool ReadX11Monitors(std::vector<Monitor>& monitors, wxString& error);

/// The same, on a connection already open.
void ReadX11Monitors(Display* display, std::vector<Monitor>& monitors);

} // namespace platform
