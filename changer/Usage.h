// What `LMRChanger --help` prints.
#pragma once

#include "programinfo/TextMarker.h"

inline constexpr const char* kChangerUsage =
    // TRANSLATORS: What "LMRChanger --help" prints. The program names and the options stay as they
    // are; keep the lines within 80 columns.
    N_("Usage: LMRChanger [--next | --previous | --refresh]\n"
       "Makes the next (or the previous) picture of Lumora's queue the desktop\n"
       "wallpaper, then ends.\n"
       "\n"
       "  --next       one step forward through the queue (the same as no argument)\n"
       "  --previous   one step back\n"
       "  --refresh    no step: the current wallpaper again, fitted to the monitors\n"
       "  --help       show this text and end\n"
       "  --version    show the version and end\n"
       "\n"
       "Any other argument changes nothing. Exit status: 0 the wallpaper changed or\n"
       "there was nothing to do, 1 the change failed, 2 bad arguments.\n");
