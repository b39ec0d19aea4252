/*
 * Gives the primary monitor's size in pixels, not the whole virtual desktop's.
 */
#include "core/platform/Screen.h"

#include <windows.h>

namespace platform
{

wxSize GetScreenSize()
{
    return wxSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

} // namespace platform
