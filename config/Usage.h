// What `Lumora --help` prints.
#pragma once

#include "programinfo/TextMarker.h"

inline constexpr const char* kConfigUsage =
    // TRANSLATORS: What "Lumora --help" prints. The program names and the options stay as they
    // are; keep the lines within 80 columns.
    N_("Usage: Lumora\n"
       "Opens Lumora's window: the picture folders, the queue of wallpapers with a\n"
       "preview, and the preferences for how and when the desktop wallpaper changes.\n"
       "\n"
       "  --help       show this text and end\n"
       "  --version    show the version and end\n");
