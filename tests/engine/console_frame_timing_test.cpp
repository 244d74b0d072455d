/*
 * Measures nested console timing sections with a clock that moves only when a test changes it.
 * Begin pushes a named section and Finish closes the latest one, adding to its time and call
 * count. The depth counter and the table of sections are static, so the fixture clears the timings
 * before and after each test. The tests also cover a Finish without a Begin, nesting beyond the
 * stack limit, and timing switched off.
 */
#include "engine/console/console.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

class ConsoleFrameTiming : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock reads the fixture's own counter, so advancing now by 2 makes exactly 2 ms
        // pass.
        SetClockSource([this] { return now; });
        TConsole::_timingEnabled = 1;
        TConsole::ClearFrameTimings();
    }
    void TearDown() override
    {
        TConsole::ClearFrameTimings();
        // The installed clock captures this fixture and must not remain in place once the fixture
        // is destroyed.
        SetClockSource(nullptr);
    }

    // Requires a section that was begun at some point; at() throws for an unknown name.
    static const TFrameTiming& Section(const std::string& name) { return *TConsole::_frameTimings.at(name); }

    int64_t now = 1000;
};

TEST_F(ConsoleFrameTiming, NestedSectionsEachCountTheirFullTime)
{
    TConsole::BeginFrameTiming("ft outer");
    now += 2;
    TConsole::BeginFrameTiming("ft inner");
    now += 3;
    TConsole::FinishFrameTiming();
    TConsole::BeginFrameTiming("ft inner");
    now += 4;
    TConsole::FinishFrameTiming();
    TConsole::FinishFrameTiming();
    // The outer section includes the time of the inner ones: 2 + 3 + 4 = 9. The inner section adds
    // up its two runs, 3 + 4 = 7.
    EXPECT_FLOAT_EQ(Section("ft outer").ElapsedTime, 9);
    EXPECT_EQ(Section("ft outer").TotalCalls, 1);
    EXPECT_FLOAT_EQ(Section("ft inner").ElapsedTime, 7);
    EXPECT_EQ(Section("ft inner").TotalCalls, 2);
    EXPECT_EQ(TConsole::_timingDepth, 0);

    TConsole::ClearFrameTimings();
    // Clearing zeroes the figures but keeps the entries, otherwise the lookup would throw.
    EXPECT_FLOAT_EQ(Section("ft inner").ElapsedTime, 0);
    EXPECT_EQ(Section("ft inner").TotalCalls, 0);
}

TEST_F(ConsoleFrameTiming, UnpairedFinishIsDropped)
{
    // A Finish with nothing open must not push the depth below zero, or the next section would
    // start from a wrong depth.
    TConsole::FinishFrameTiming();
    EXPECT_EQ(TConsole::_timingDepth, 0);
    TConsole::BeginFrameTiming("ft once");
    now += 1;
    TConsole::FinishFrameTiming();
    TConsole::FinishFrameTiming();
    EXPECT_EQ(TConsole::_timingDepth, 0);
    EXPECT_EQ(Section("ft once").TotalCalls, 1);
}

TEST_F(ConsoleFrameTiming, SectionsBeyondTheStackAreNotMeasured)
{
    TConsole::BeginFrameTiming("ft bottom");
    // With the bottom section this makes MAX_TIMING_DEPTH + 10 begins, ten more than the stack
    // holds.
    for (int depth = 1; depth < TConsole::MAX_TIMING_DEPTH + 10; ++depth) TConsole::BeginFrameTiming("ft deep");
    EXPECT_EQ(TConsole::_timingDepth, TConsole::MAX_TIMING_DEPTH);
    now += 5;
    // The first ten finishes pair with the begins that did not fit. The others close the real deep
    // sections, MAX_TIMING_DEPTH - 1 of them, and leave the bottom one open.
    for (int depth = 1; depth < TConsole::MAX_TIMING_DEPTH + 10; ++depth) TConsole::FinishFrameTiming();
    EXPECT_EQ(TConsole::_timingDepth, 1);
    EXPECT_EQ(Section("ft deep").TotalCalls, TConsole::MAX_TIMING_DEPTH - 1);
    TConsole::FinishFrameTiming();
    EXPECT_EQ(Section("ft bottom").TotalCalls, 1);
    EXPECT_FLOAT_EQ(Section("ft bottom").ElapsedTime, 5);
}

TEST_F(ConsoleFrameTiming, DisabledTimingDoesNothing)
{
    TConsole::_timingEnabled = 0;
    TConsole::BeginFrameTiming("ft disabled");
    TConsole::FinishFrameTiming();
    // Begin must not even create an entry while timing is off.
    EXPECT_EQ(TConsole::_frameTimings.count("ft disabled"), 0u);
    TConsole::_timingEnabled = 1;
}

}  // namespace
