/*
 * Decides in each pass of the main loop whether the world is updated and whether a frame is drawn,
 * and times both. A pass runs the network, an update if due, a frame if due, the housekeeping and
 * then the events. BeginUpdate has to precede the world update, which works with the Delta it
 * sets. The due times move on from the current clock, so a long stall is not followed by a burst
 * of updates.
 */
#include "engine/core/loop_scheduler.h"

#include "engine/log.h"
#include "platform/clock.h"

#include <algorithm>

void TTimeRange::Add(float value)
{
    Last = value;
    if (value < Min || Min == 0) Min = value;
    if (value > Max || Max == 0) Max = value;
}

namespace {

// A server's network pass and update take well under a millisecond: timed on the whole
// milliseconds they would read 0, so the phases are timed on the finer clock.
float MillisecondsSince(double start)
{
    return static_cast<float>(PreciseMilliSecs() - start);
}

}  // namespace

TLoopScheduler::TLoopScheduler(int64_t now) : NextUpdateTime(now), NextRenderTime(now) {}

int32_t TLoopScheduler::ClampRate(int32_t rate)
{
    return std::clamp<int32_t>(rate, 1, 1000);
}

void TLoopScheduler::BeginUpdate(int64_t now, int32_t ups)
{
    const int64_t step = 1000 / ups;
    int64_t late = now - NextUpdateTime;
    // Lateness of up to one step shortens the next wait, which holds the average rate. At 50
    // updates a second the step is 20 ms: due at 100 and run at 105, the next is due at 120; run
    // at 130, the 30 ms are dropped and the next is due at 150.
    if (late > step) late = 0;
    NextUpdateTime = now + step - late;

    DeltaCurrent = now;
    DeltaElapsed = DeltaCurrent - DeltaOld;
    // Delta counts in ideal steps: at 50 updates a second, 40 ms since the last update give 2.0.
    Delta = static_cast<float>(static_cast<double>(DeltaElapsed) / (1000.0 / ups));
    DeltaOld = DeltaCurrent;
    Delta = std::min(Delta, MAX_DELTA);
}

void TLoopScheduler::ScheduleRender(int64_t now, int32_t fps)
{
    // The division is done in integers before the cast, so 60 frames a second give 16 ms, not
    // 16.67.
    const double interval = static_cast<double>(1000 / fps);
    double late = static_cast<double>(now - NextRenderTime);
    if (late > interval) late = 0;
    NextRenderTime = static_cast<int64_t>(static_cast<double>(now) + interval - late);
}

void TLoopScheduler::RunMainLoop(TLoopPhases& phases)
{
    Log("Beginning main loop.");
    StateChanged = false;
    while (!phases.TerminateRequested()) {
        if (!RunPass(phases)) {
            Log("Main loop terminated by user.");
            return;
        }
    }
    Log("Main loop exited successfully.");
}

bool TLoopScheduler::RunPass(TLoopPhases& phases)
{
    // The rates are read anew in each pass, so a changed setting works at once, and clamping keeps
    // the divisions below from dividing by zero.
    const int32_t ups = ClampRate(phases.TargetUps());
    const int32_t fps = ClampRate(phases.TargetFps());

    const double networkStart = PreciseMilliSecs();
    phases.NetworkPhase();
    NetworkTime = MillisecondsSince(networkStart);

    if (MilliSecs() > NextUpdateTime) {
        BeginUpdate(MilliSecs(), ups);
        // The old state is only compared by address and never read, since the update may have
        // destroyed it.
        const TState* before = phases.CurrentState();
        const double start = PreciseMilliSecs();
        phases.WorldUpdate();
        UpdateTime.Add(MillisecondsSince(start));
        FrameTime.Add(MillisecondsSince(FrameTimer));
        FrameTimer = PreciseMilliSecs();
        if (phases.CurrentState() != before) StateChanged = true;
    }

    if (!phases.Hosting() && MilliSecs() > NextRenderTime) {
        // After a change of state the first due frame is dropped without moving NextRenderTime, so
        // the next pass can draw at once. If no frame is due yet, the mark stays set until one is.
        if (!StateChanged) {
            ScheduleRender(MilliSecs(), fps);
            const double start = PreciseMilliSecs();
            phases.RenderFrame();
            RenderTime.Add(MillisecondsSince(start));
        }
        StateChanged = false;
    }

    phases.Housekeeping();
    // Tested after the housekeeping, which may be what asked to close; the events of this pass are
    // then not polled.
    if (phases.CloseRequested()) return false;
    phases.PollEvents();
    return true;
}

void TLoopScheduler::CountUpdate(int64_t now)
{
    if (now >= UpsTimer) {
        UpsTimer = now + 1000;
        Ups = UpsTicks;
        UpsTicks = 0;
        // The ranges restart with the counter, so the shown minimum and maximum belong to the
        // running second.
        UpdateTime.Reset();
        FrameTime.Reset();
    } else {
        ++UpsTicks;
    }
}

void TLoopScheduler::CountFrame(int64_t now)
{
    if (now >= FpsTimer) {
        FpsTimer = now + 1000;
        Fps = FpsTicks;
        FpsTicks = 0;
        RenderTime.Reset();
    } else {
        ++FpsTicks;
    }
}
