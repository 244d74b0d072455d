// The main loop's timing against a fake clock and phases that draw nothing.
#include "engine/core/engine_state.h"
#include "engine/core/loop_scheduler.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

// Replaces the process clock with the member now while it exists. The source captures this
// object's address, so the object must stay where it was created, and the destructor removes the
// source before that address becomes invalid.
class TFakeClock {
public:
    explicit TFakeClock(int64_t start) : now(start)
    {
        SetClockSource([this] { return now; });
    }
    ~TFakeClock() { SetClockSource(nullptr); }
    // Tests move time by assigning to this directly; it does not advance by itself, so a whole
    // pass sees one and the same time.
    int64_t now;
};

// Stands in for the game: it answers the scheduler's questions from plain fields and writes down
// the phases it is asked to run, in order.
class TRecordingPhases : public TLoopPhases {
public:
    int32_t ups = 60, fps = 60;
    bool hosting = false;
    bool changeStateOnUpdate = false;
    std::vector<std::string> calls;
    std::shared_ptr<TState> state = std::make_shared<TState>();

    int32_t TargetUps() override { return ups; }
    int32_t TargetFps() override { return fps; }
    bool Hosting() override { return hosting; }
    void NetworkPhase() override { calls.push_back("network"); }
    void WorldUpdate() override
    {
        calls.push_back("update");
        // The new state is allocated before the old one is released, so CurrentState is certain to
        // return a different address after this update.
        if (changeStateOnUpdate) state = std::make_shared<TState>();
    }
    void RenderFrame() override { calls.push_back("render"); }
    const TState* CurrentState() const override { return state.get(); }
    void Housekeeping() override { calls.push_back("housekeeping"); }
    bool CloseRequested() override { return false; }
    void PollEvents() override { calls.push_back("poll"); }
    bool TerminateRequested() override { return false; }

    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

struct TUpdateCase {
    const char* what;
    int32_t ups;
    int64_t previousUpdate;  // clock of the previous update (0: none yet)
    int64_t due;             // the update's due time
    int64_t now;
    bool runs;
    // Elapsed milliseconds times updates per second, divided by 1000 and capped at 8. For example,
    // 17 ms at 60 gives 1.02 and 6 ms at 200 gives 1.2.
    float delta;
    int64_t nextDue;
};

// GoogleTest finds this by its name and signature and prints a failing case as its description,
// not as raw bytes.
void PrintTo(const TUpdateCase& c, std::ostream* os) { *os << c.what; }

class UpdateTiming : public testing::TestWithParam<TUpdateCase> {};

TEST_P(UpdateTiming, DeltaAndNextDueTime)
{
    const TUpdateCase& c = GetParam();
    TFakeClock clock(c.now);
    TLoopScheduler loop(0);
    // The fields are set by hand so that a case can begin in the middle of a run, with a known
    // previous update and due time.
    loop.DeltaOld = c.previousUpdate;
    loop.NextUpdateTime = c.due;
    // The next frame is put a second away, so the pass is about the update alone.
    loop.NextRenderTime = c.now + 1000;
    TRecordingPhases phases;
    phases.ups = c.ups;

    loop.RunPass(phases);

    EXPECT_EQ(phases.Count("update"), c.runs ? 1 : 0);
    // A case in which no update runs has no delta or next due time, and its zeros for them are not
    // compared.
    if (!c.runs) return;
    EXPECT_NEAR(loop.Delta, c.delta, 0.005f);
    EXPECT_EQ(loop.NextUpdateTime, c.nextDue);
}

// The interval is 1000 div the rate, so 16 ms at 60. An update 5 ms late keeps the grid, 1016 + 16
// = 1032, but one 20 ms late restarts from the clock, 1036 + 16 = 1052. At 1000 per second a delay
// of exactly one interval is still made up: 1001 + 1 = 1002.
INSTANTIATE_TEST_SUITE_P(
    Loop, UpdateTiming,
    testing::Values(
        TUpdateCase{"first update of a run", 60, 0, 1000, 1001, true, 8.0f, 1016},
        TUpdateCase{"17 ms at 60 per second", 60, 1000, 1016, 1017, true, 1.02f, 1032},
        TUpdateCase{"not yet due (strictly later)", 60, 1000, 1016, 1016, false, 0, 0},
        TUpdateCase{"5 ms late is made up", 60, 1000, 1016, 1021, true, 1.26f, 1032},
        TUpdateCase{"20 ms late is dropped", 60, 1000, 1016, 1036, true, 2.16f, 1052},
        TUpdateCase{"200 per second: 5 ms apart", 200, 1000, 1005, 1006, true, 1.2f, 1010},
        TUpdateCase{"a 2000 ms stall is capped", 60, 1000, 1016, 3000, true, 8.0f, 3016},
        TUpdateCase{"0 per second is held to 1", 0, 1000, 1016, 1017, true, 0.017f, 2016},
        TUpdateCase{"5000 per second is held to 1000", 5000, 1000, 1001, 1002, true, 2.0f, 1002}),
    [](const testing::TestParamInfo<TUpdateCase>& info) {
        std::string name;
        // GoogleTest accepts only letters, digits and underscores in these names, so other
        // characters become underscores. Descriptions must stay distinct after that. The cast
        // matters because isalnum is undefined for negative char values.
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(Loop, PhasesRunInOrderAndAFrameFollowsItsUpdate)
{
    TFakeClock clock(1000);
    // With the scheduler starting at 900 and the clock at 1000, both the update and the frame are
    // overdue in the first pass.
    TLoopScheduler loop(900);
    TRecordingPhases phases;
    loop.RunPass(phases);
    EXPECT_EQ(phases.calls, (std::vector<std::string>{"network", "update", "render", "housekeeping", "poll"}));
    // Frames are scheduled on their own rate: 1000 div 60 = 16 ms.
    EXPECT_EQ(loop.NextRenderTime, 1016);
}

TEST(Loop, UpdateThatChangesTheStateSkipsThatFrameOnly)
{
    TFakeClock clock(1000);
    TLoopScheduler loop(900);
    TRecordingPhases phases;
    phases.changeStateOnUpdate = true;
    loop.RunPass(phases);
    EXPECT_EQ(phases.Count("render"), 0);

    phases.changeStateOnUpdate = false;
    phases.calls.clear();
    // The first update was 100 ms late, so the next one is due at 1016. The skipped frame kept its
    // due time and is drawn now.
    clock.now = 1001;  // no update due, the frame still is
    loop.RunPass(phases);
    EXPECT_EQ(phases.Count("update"), 0);
    EXPECT_EQ(phases.Count("render"), 1);
}

TEST(Loop, HostingProcessNeverRenders)
{
    TFakeClock clock(1000);
    TLoopScheduler loop(0);
    TRecordingPhases phases;
    phases.hosting = true;
    // Fifty passes 7 ms apart cover about 350 ms, enough for some twenty updates at 16 ms. The
    // bound of 10 leaves room and still shows that the loop was running while nothing was drawn.
    for (int pass = 0; pass < 50; ++pass, clock.now += 7) loop.RunPass(phases);
    EXPECT_GT(phases.Count("update"), 10);
    EXPECT_EQ(phases.Count("render"), 0);
}

TEST(Loop, LateFrameIsNotCaughtUp)
{
    TFakeClock clock(1100);
    TLoopScheduler loop(0);
    loop.NextUpdateTime = 5000;
    loop.NextRenderTime = 1050;  // 50 ms late with a 16 ms interval
    TRecordingPhases phases;
    loop.RunPass(phases);
    // 50 ms is more than one interval, so the schedule restarts from the clock: 1100 + 16 = 1116.
    EXPECT_EQ(loop.NextRenderTime, 1116);
    clock.now = 1120;
    loop.NextRenderTime = 1116;  // 4 ms late: made up
    loop.RunPass(phases);
    // 4 ms is less than one interval, so the old grid is kept: 1116 + 16 = 1132, not 1120 + 16 =
    // 1136.
    EXPECT_EQ(loop.NextRenderTime, 1132);
}

TEST(Loop, UpdatesAndFramesAreCountedPerSecond)
{
    TLoopScheduler loop(0);
    loop.CountUpdate(0);  // opens the first second
    for (int i = 0; i < 59; ++i) loop.CountUpdate(10 + i);
    // This call closes the second. The 59 calls from 10 to 68 ms make up its count, without the
    // one that opened it, and the next second ends at 2000.
    loop.CountUpdate(1000);
    EXPECT_EQ(loop.Ups, 59);
    EXPECT_EQ(loop.UpsTimer, 2000);
}

TEST(Loop, TimeRangeTreatsZeroAsUnset)
{
    TTimeRange range;
    range.Add(5);
    range.Add(3);
    range.Add(9);
    // If the initial 0 counted as a real value the minimum would stay 0. As it means unset, the
    // first Add fills both ends, and Reset brings that condition back.
    EXPECT_EQ(range.Min, 3);
    EXPECT_EQ(range.Max, 9);
    range.Reset();
    range.Add(4);
    EXPECT_EQ(range.Min, 4);
    EXPECT_EQ(range.Max, 4);
}

}  // namespace
