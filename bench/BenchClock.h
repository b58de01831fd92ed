// Timing for the benchmarks: a monotonic clock in seconds and the median of
// repeated runs, which noisy shared machines need.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

inline double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return (double)counter.QuadPart / (double)frequency.QuadPart;
}

// The median time of `rounds` runs of `run`, in seconds.
template <typename F> double MedianTime(int rounds, F run) {
    std::vector<double> times;
    for (int r = 0; r < rounds; r++) {
        const double start = Now();
        run();
        times.push_back(Now() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
