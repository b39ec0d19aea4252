// What `LMRAgent --help` prints.
#pragma once

#include "programinfo/TextMarker.h"

inline constexpr const char* kAgentUsage =
    // TRANSLATORS: What "LMRAgent --help" prints. The program names and the options stay as they
    // are; keep the lines within 80 columns.
    N_("Usage: LMRAgent\n"
       "Shows Lumora's icon in the notification area, with a menu to step the\n"
       "wallpaper back or forward, to open Lumora and to quit, and runs LMRChanger\n"
       "at the interval chosen in Lumora. One agent runs per session; a second start\n"
       "ends at once.\n"
       "\n"
       "  --help       show this text and end\n"
       "  --version    show the version and end\n"
       "\n"
       "Other arguments are ignored. The exit status is 0.\n");
