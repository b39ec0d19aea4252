// Pictures built into the executable by the operating system's own means.
#pragma once

#include <wx/icon.h>

namespace platform
{

/// The icon resource `name` (for example "IDI_FIND") of the running program, at `size` x `size`
/// pixels. Windows keeps the program's icons as icon groups in the executable; elsewhere there are
/// no such resources, and the callers take their pictures from the icon theme and the artwork
/// compiled into the program instead. An invalid icon when there is no such resource.
wxIcon LoadIconResource(const char* name, int size);

} // namespace platform
