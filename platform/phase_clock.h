#pragma once
// Where the time of a tick goes, for the benchmarks: code marks its phases with a TPhaseScope.
// While measuring is on, each phase adds the time spent in it, less that of the phases opened
// inside it, to the totals of the thread. While it is off, a scope costs the test of a flag.
#include <array>
#include <atomic>
#include <cstdint>

enum class TPhase : uint8_t { AI, Paths, Collision, Snapshots, Scripts };
constexpr std::size_t PHASE_COUNT = 5;
const char* PhaseName(TPhase phase);

// Nanoseconds per phase.
using TPhaseTotals = std::array<int64_t, PHASE_COUNT>;

// Off unless a benchmark switches it on.
inline std::atomic<bool> PhaseMeasuringOn{false};
inline bool PhaseMeasuring() { return PhaseMeasuringOn.load(std::memory_order_relaxed); }
// The thread's totals, which then start again from zero.
TPhaseTotals TakePhaseTotals();

class TPhaseScope {
public:
    explicit TPhaseScope(TPhase phase)
    {
        if (PhaseMeasuring()) Enter(phase);
    }
    ~TPhaseScope()
    {
        if (entered_) Leave();
    }
    TPhaseScope(const TPhaseScope&) = delete;
    TPhaseScope& operator=(const TPhaseScope&) = delete;

private:
    void Enter(TPhase phase);
    void Leave();
    bool entered_ = false;
    int outer_ = -1;
};
