#include "picture/Memory.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace platform
{

void ReleasePages(void* begin, size_t length)
{
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t from = (reinterpret_cast<uintptr_t>(begin) + page - 1) & ~(page - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(begin) + length) & ~(page - 1);
    // A failure only leaves the pages where they are.
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

} // namespace platform
