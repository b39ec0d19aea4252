// Memory given back to the system while a program still runs.
#pragma once

#include <cstddef>

namespace platform
{

/// Gives the whole pages inside [begin, begin + length) back to the system: what they held is gone,
/// and reading them afterwards gives zeros. For large buffers whose first parts are used up, so that
/// a program's peak holds only what it still needs. On Windows it does nothing.
void ReleasePages(void* begin, size_t length);

} // namespace platform
