/*
 * Splits a thread's time among nested phases. Each change of phase first charges the time since
 * the last one to the phase then current: with AI from 0 to 100 and paths inside it from 30 to 50,
 * AI gets 80 and paths 20.
 */
#include "platform/phase_clock.h"

#include <chrono>

namespace {

struct TThreadPhases {
    TPhaseTotals Totals{};
    int Current = -1;
    int64_t Since = 0;
};

thread_local TThreadPhases phases;

int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Ends the running stretch of the current phase at now.
void Settle(int64_t now)
{
    if (phases.Current >= 0) phases.Totals[static_cast<std::size_t>(phases.Current)] += now - phases.Since;
    // Moves on even when no phase is current, so time outside phases is dropped.
    phases.Since = now;
}

}  // namespace

const char* PhaseName(TPhase phase)
{
    static const char* const names[PHASE_COUNT] = {"AI", "paths", "collision", "snapshots", "scripts"};
    return names[static_cast<std::size_t>(phase)];
}

TPhaseTotals TakePhaseTotals()
{
    // Counts a phase still open up to now; its remainder goes to the next totals.
    Settle(Now());
    const TPhaseTotals totals = phases.Totals;
    phases.Totals = {};
    return totals;
}

void TPhaseScope::Enter(TPhase phase)
{
    Settle(Now());
    entered_ = true;
    outer_ = phases.Current;
    phases.Current = static_cast<int>(phase);
}

void TPhaseScope::Leave()
{
    Settle(Now());
    phases.Current = outer_;
}
