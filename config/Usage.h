// What `Lumora --help` prints.
#pragma once

inline constexpr const char* kConfigUsage =
    "Usage: Lumora\n"
    "Opens Lumora's window: the picture folders, the queue of wallpapers with a\n"
    "preview, and the preferences for how and when the desktop wallpaper changes.\n"
    "\n"
    "  --help       show this text and end\n"
    "  --version    show the version and end\n";
