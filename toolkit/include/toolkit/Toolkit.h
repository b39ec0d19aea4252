// Starting the GUI toolkit.
#pragma once

#include <functional>

namespace platform
{

/// Runs initialise (the framework's own start of the toolkit) without the OpenGL probe that GTK
/// makes on X11 to choose its visuals: the programs draw nothing with OpenGL, and the probe maps a
/// whole GL driver (about 50 MB with a software renderer) and costs start-up time. Programs started
/// later do not inherit the switch. Returns what initialise returned.
bool InitialiseToolkitWithoutGl(const std::function<bool()>& initialise);

} // namespace platform
