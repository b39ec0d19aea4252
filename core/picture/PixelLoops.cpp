#include "PixelLoops.h"

#include <atomic>

namespace
{

bool DetectAvx2()
{
#if LUMORA_AVX2_LOOPS
    // Also run from a static initialiser, which may come before the library's own.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// Read for every row: relaxed, as the copies give the same bytes and only a test changes it.
std::atomic<bool> g_useAvx2{DetectAvx2()};

} // namespace

bool CanUseAvx2Loops()
{
    static const bool kCan = DetectAvx2();
    return kCan;
}

PixelLoops GetPixelLoops()
{
    return UseAvx2Loops() ? PixelLoops::Avx2 : PixelLoops::Plain;
}

void SetPixelLoops(PixelLoops loops)
{
    g_useAvx2.store(loops == PixelLoops::Avx2 && CanUseAvx2Loops(), std::memory_order_relaxed);
}

bool UseAvx2Loops()
{
    return g_useAvx2.load(std::memory_order_relaxed);
}
