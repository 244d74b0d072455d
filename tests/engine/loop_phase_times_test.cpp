// The times of the main loop's phases that the server window and the console show, on the
// system clock: a server's network pass and update take a fraction of a millisecond, and are
// measured with that fraction instead of as whole milliseconds (which read 0).
#include "engine/core/engine_state.h"
#include "engine/core/loop_scheduler.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace {

// Holds the thread in each phase for a known time, measured on the standard clock.
class TBusyPhases : public TLoopPhases {
public:
    static void Spin(std::chrono::microseconds time)
    {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
        }
    }
    int32_t TargetUps() override { return 60; }
    int32_t TargetFps() override { return 60; }
    bool Hosting() override { return false; }
    void NetworkPhase() override { Spin(std::chrono::microseconds(300)); }
    void WorldUpdate() override { Spin(std::chrono::microseconds(400)); }
    void RenderFrame() override { Spin(std::chrono::microseconds(500)); }
    const TState* CurrentState() const override { return state.get(); }
    void Housekeeping() override {}
    bool CloseRequested() override { return false; }
    void PollEvents() override {}
    bool TerminateRequested() override { return false; }

    std::shared_ptr<TState> state = std::make_shared<TState>();
};

TEST(LoopPhaseTimes, PhasesShorterThanAMillisecondKeepTheirFraction)
{
    SetClockSource(nullptr);
    TBusyPhases phases;
    TLoopScheduler loop(MilliSecs() - 1);  // an update and a frame are due
    ASSERT_TRUE(loop.RunPass(phases));
    const struct {
        const char* phase;
        float measured, spun;
    } cases[] = {
        {"network", loop.NetworkTime, 0.3f},
        {"update", loop.UpdateTime.Last, 0.4f},
        {"render", loop.RenderTime.Last, 0.5f},
    };
    for (const auto& c : cases) {
        EXPECT_GE(c.measured, c.spun) << c.phase;
        EXPECT_NE(c.measured, std::floor(c.measured)) << c.phase << ": not counted in whole milliseconds";
    }
}

}  // namespace
