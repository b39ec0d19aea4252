// Splitting row-wise picture work over the processor's cores.
#pragma once

#include <functional>

/// Calls work(begin, end) for consecutive slices of [0, count) that together cover it once, on up to
/// as many threads as there are cores, and returns when all are done. Work of fewer than
/// minimumPerThread items per thread stays on the calling thread: starting a thread costs more.
/// Each slice must only write what belongs to its own items, so the result is the same as one call
/// work(0, count).
void ForEachSlice(int count, int minimumPerThread, const std::function<void(int begin, int end)>& work);
