#pragma once
// The calling thread's processor time, as a std::chrono clock: benchmarks time
// with it so that on a loaded machine the time other processes take the core
// from the thread does not count.
#include <chrono>
#include <cstdint>
#include <ctime>

struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadClock, duration>;
    static time_point now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec));
    }
};
