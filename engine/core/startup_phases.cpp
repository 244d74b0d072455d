/*
 * A single flag decides whether phases are still logged; nothing else is kept between calls.
 */
#include "engine/core/startup_phases.h"

#include "engine/log.h"
#include "platform/clock.h"

namespace {

bool finished = false;

}  // namespace

std::string StartupPhaseLine(const std::string& phase, int64_t ms)
{
    return "Start-up phase '" + phase + "' at " + std::to_string(ms) + " ms.";
}

void BeginStartupPhase(const std::string& phase)
{
    if (!finished) Log(StartupPhaseLine(phase, MilliSecs()));
}

void FinishStartup(const std::string& reached)
{
    if (finished) return;
    finished = true;
    Log("Start-up finished: " + reached + " at " + std::to_string(MilliSecs()) + " ms.");
}

bool StartupFinished() { return finished; }

// Only the flag is cleared: the clock runs on, so later lines still count from its start.
void ResetStartupPhases() { finished = false; }
