#pragma once
// How long a benchmark runs. By hand it runs as its cases say; the test run
// starts each benchmark program once with TARNEL_BENCH_ONCE set, only to see
// that it still starts and runs through, so every case of fixed length runs
// one iteration of a short window there. Called while the cases are
// registered, before main().
#include <cstdint>
#include <cstdlib>

namespace benchRuns {

inline bool once()
{
    return std::getenv("TARNEL_BENCH_ONCE") != nullptr;
}

inline std::int64_t iterations(std::int64_t byHand)
{
    return once() ? 1 : byHand;
}

inline double minTime(double byHandSeconds)
{
    return once() ? 0.01 : byHandSeconds;
}

// A window the benchmark lets the program run for, in milliseconds.
inline int windowMs(int byHandMs, int onceMs)
{
    return once() ? onceMs : byHandMs;
}

} // namespace benchRuns
