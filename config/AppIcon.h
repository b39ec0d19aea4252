// The application icon, shared by the main window and the about box.
#pragma once

#include <wx/icon.h>

/// The icon at the given edge length: the executable's own icon resource where the platform has
/// them (Windows), else from the desktop's icon theme when installed there, else from the hicolor
/// folders beside the executable (the install layout, mirrored in the build tree).
/// An invalid icon when neither has it.
wxIcon GetAppIcon(int size);
