// The size of the primary screen.
#pragma once

#include <wx/gdicmn.h>

namespace platform
{

/// Width and height of the primary screen in physical pixels (GetSystemMetrics SM_CXSCREEN and
/// SM_CYSCREEN; on Linux the display server's size times the scale factor on HiDPI screens).
/// Needs the toolkit to be initialised.
wxSize GetScreenSize();

} // namespace platform
