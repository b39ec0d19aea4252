#include "picture/Parallel.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

void ForEachSlice(int count, int minimumPerThread, const std::function<void(int begin, int end)>& work)
{
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int threads = std::max(1, std::min({cores, 16, count / std::max(1, minimumPerThread)}));
    std::vector<std::thread> helpers;
    // A failure on a helper (out of memory) is handed to the caller, as it would be from one thread.
    std::vector<std::exception_ptr> failures(threads);
    int begin = 0;
    try
    {
        for (int t = 0; t < threads - 1; ++t)
        {
            const int end = static_cast<int>(static_cast<long long>(count) * (t + 1) / threads);
            helpers.emplace_back(
                [&work, &failures, t, begin, end]
                {
                    try
                    {
                        work(begin, end);
                    }
                    catch (...)
                    {
                        failures[t] = std::current_exception();
                    }
                });
            begin = end;
        }
    }
    catch (const std::system_error&)
    {
        // No more threads to be had (a process limit): the rest is done here.
    }
    try
    {
        work(begin, count);
    }
    catch (...)
    {
        failures.back() = std::current_exception();
    }
    for (std::thread& helper : helpers)
        helper.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}
