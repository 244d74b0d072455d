#pragma once
// What the benchmarks share to say where a tick's time goes: the thread's CPU time, and a
// line of the phases (platform/phase_clock.h) as shares of the measured time.
#include "platform/phase_clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

// CPU time of the calling thread, in milliseconds: on a loaded machine the wall clock also
// counts the time other processes had the core.
inline double ThreadCpuMillis()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Runs work with the phases measured and prints, after the label, each phase's share of the
// wall time the work took, then the rest.
template <class Work>
void PrintPhases(const char* label, Work&& work)
{
    TakePhaseTotals();
    PhaseMeasuringOn = true;
    const auto start = std::chrono::steady_clock::now();
    work();
    const double total = static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    PhaseMeasuringOn = false;
    const TPhaseTotals totals = TakePhaseTotals();
    std::string line = std::string(label) + ":";
    double rest = total;
    char part[64];
    for (std::size_t i = 0; i < PHASE_COUNT; ++i) {
        const double share = total > 0 ? static_cast<double>(totals[i]) / total * 100.0 : 0;
        rest -= static_cast<double>(totals[i]);
        std::snprintf(part, sizeof part, " %s %.1f%%", PhaseName(static_cast<TPhase>(i)), share);
        line += part;
    }
    std::snprintf(part, sizeof part, " other %.1f%%", total > 0 ? rest / total * 100.0 : 0);
    std::printf("%s%s\n", line.c_str(), part);
}
