/*
 * Measures named sections of a frame with a stack of begin and finish calls. Beginning finds or
 * creates the record for a name and pushes it with its start time; finishing pops the innermost
 * section and adds its time and one call to the record. Clearing zeroes the totals and empties the
 * stack but keeps the records for reuse.
 */
#include "engine/console/console.h"
#include "engine/timing.h"

std::map<std::string, Ref<TFrameTiming>> TConsole::_frameTimings;
std::array<Ref<TFrameTiming>, TConsole::MAX_TIMING_DEPTH> TConsole::_timingStack;
std::array<float, TConsole::MAX_TIMING_DEPTH> TConsole::_timingStartTimes{};
int TConsole::_timingDepth = 0;
int TConsole::_timingEnabled = 1;

namespace {

// Sections opened beyond the stack's capacity: they are not measured, and their finishes
// are swallowed so that the sections below them still pair up.
int overflowDepth = 0;

}  // namespace

void TConsole::BeginFrameTiming(const std::string& name)
{
    if (!_timingEnabled) return;
    if (_timingDepth >= MAX_TIMING_DEPTH) {
        ++overflowDepth;
        return;
    }
    Ref<TFrameTiming>& timing = _frameTimings[name];
    if (!timing) {
        timing = std::make_shared<TFrameTiming>();
        timing->Name = name;
    }
    _timingStack[_timingDepth] = timing;
    _timingStartTimes[_timingDepth] = HPMillisecs();
    ++_timingDepth;
}

void TConsole::FinishFrameTiming()
{
    if (!_timingEnabled) return;
    if (overflowDepth > 0) {
        --overflowDepth;
        return;
    }
    // A finish with nothing open, such as one whose section was dropped by ClearFrameTimings, is
    // ignored.
    if (_timingDepth <= 0) return;
    --_timingDepth;
    TFrameTiming& timing = *_timingStack[_timingDepth];
    // Outer sections include the time of inner ones: 2 ms spent in B inside 5 ms of A adds 2 to B
    // and 5 to A.
    timing.ElapsedTime += HPMillisecs() - _timingStartTimes[_timingDepth];
    ++timing.TotalCalls;
    _timingStack[_timingDepth].reset();
}

void TConsole::ClearFrameTimings()
{
    for (auto& [name, timing] : _frameTimings) {
        timing->ElapsedTime = 0;
        timing->TotalCalls = 0;
    }
    for (int depth = 0; depth < _timingDepth; ++depth) _timingStack[depth].reset();
    _timingDepth = 0;
    overflowDepth = 0;
}
