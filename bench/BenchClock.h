// Timing and reporting for the benchmarks: a monotonic clock in seconds, the
// median of repeated runs (which noisy shared machines need), plain line
// ends, goal lines that say clearly when a goal is missed, and floors that
// fail the benchmark when they cannot be measured.
#pragma once

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdarg.h>
#include <stdio.h>

#include <algorithm>
#include <cmath>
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

// The fastest of `rounds` runs of `run`, in seconds. On a machine shared
// with builds a run only ever gets slower than the work it does (another
// process takes the processor away, or empties the caches), so the fastest
// run is the one that measures the code alone.
template <typename F> double FastestTime(int rounds, F run) {
    double fastest = 1e30;
    for (int r = 0; r < rounds; r++) {
        const double start = Now();
        run();
        fastest = std::min(fastest, Now() - start);
    }
    return fastest;
}

// The C runtime writes "\r\n" for "\n" on a text-mode stream; the figures
// are read by scripts on both sides, so they get plain "\n".
inline void PlainLineEnds() {
    fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}

// One line for a figure with a goal: as it is when the goal is met, behind
// "MISSED: " when it is not.
inline void GoalLine(bool met, const char* format, ...) {
    if (!met) fputs("MISSED: ", stdout);
    va_list arguments;
    va_start(arguments, format);
    vprintf(format, arguments);
    va_end(arguments);
    fputc('\n', stdout);
}

// What a measure that could not be taken gives: larger than any real time,
// so that the fastest of several rounds keeps a round that was measured.
constexpr double kNotMeasured = 1e30;

inline bool& FloorFailedFlag() {
    static bool failed = false;
    return failed;
}

// Notes that the floor `what` could not be measured: the benchmark then
// fails, since every ratio over that floor would be meaningless (a huge
// floor would make any figure look as if it met its goal). Says so once.
inline double FloorNotMeasured(const char* what) {
    if (!FloorFailedFlag()) printf("FAILED: the floor could not be measured: %s\n", what);
    FloorFailedFlag() = true;
    return kNotMeasured;
}

// `measure` over `floor`; not a number (which meets no goal) when either
// was not measured.
inline double Ratio(double measure, double floor) {
    if (!(measure < kNotMeasured) || !(floor < kNotMeasured) || !(floor > 0)) return std::nan("");
    return measure / floor;
}

// The benchmark's exit code: 0, or 1 after a last line saying why when a
// floor could not be measured.
inline int BenchExitCode() {
    if (!FloorFailedFlag()) return 0;
    printf("FAILED: a floor could not be measured; the ratios over it are not results\n");
    return 1;
}
