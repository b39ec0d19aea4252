/*
 * Checks that ForEachSlice covers each index exactly once and passes an exception from a slice on
 * to its caller.
 */
#include <atomic>
#include <gtest/gtest.h>
#include <new>
#include <vector>

#include "picture/Parallel.h"

TEST(Parallel, EverySliceOnceAndFailuresReachTheCaller)
{
    // Includes the edges around 64: nothing, one below, exact, and 129 = 2 * 64 + 1.
    for (int count : {0, 1, 63, 64, 129, 1000, 100003})
    {
        // Atomic because slices may run on several threads at once.
        std::vector<std::atomic<int>> seen(static_cast<size_t>(count));
        ForEachSlice(count, 64,
                     [&](int begin, int end)
                     {
                         for (int i = begin; i < end; ++i)
                             ++seen[static_cast<size_t>(i)];
                     });
        // Reading here relies on ForEachSlice returning only after its slices finish.
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(seen[static_cast<size_t>(i)].load(), 1) << count << " at " << i;
    }
    // A failure on any slice, the helpers' included, comes out of the call and ends nothing else.
    EXPECT_THROW(ForEachSlice(100000, 1,
                              [](int begin, int)
                              {
                                  if (begin == 0)
                                      throw std::bad_alloc();
                              }),
                 std::bad_alloc);
}
