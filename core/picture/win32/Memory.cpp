#include "picture/Memory.h"

namespace platform
{

// Windows keeps the pages until the buffer is freed: its changes peak as before.
void ReleasePages(void*, size_t) {}

} // namespace platform
