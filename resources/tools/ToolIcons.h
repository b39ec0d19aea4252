// Our own artwork for the nine tool icons, built into the program so it works from any install
// location; the configuration window uses it where the desktop's icon theme lacks an icon.
#pragma once

#include <wx/bitmap.h>

/// The built-in 24 x 24 picture for a freedesktop icon name (for example "list-add"), or an invalid
/// bitmap when we have none of that name.
wxBitmap GetToolIconFallback(const char* iconName);
