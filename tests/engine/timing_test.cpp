/*
 * Checks section timing, the counters of tracked names and the position lookups. Timing runs on a
 * clock that reads now_, and BeginTiming and FinishTiming work as a stack: a finish closes the
 * innermost open section and returns its duration.
 */
#include "engine/lookups.h"
#include "engine/timing.h"
#include "engine/track_mem.h"

#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

class TimingTest : public ::testing::Test {
protected:
    void SetUp() override { SetClockSource([this] { return now_; }); }
    // Drops the lambda before the fixture it captures goes away.
    void TearDown() override { SetClockSource({}); }
    int64_t now_ = 1000;
};

TEST_F(TimingTest, NestedSectionsPrintNamedDurations)
{
    EXPECT_EQ(HPMillisecs(), 1000.0f);
    testing::internal::CaptureStdout();
    BeginTiming("frame");
    now_ += 5;
    BeginTiming("");
    now_ += 3;
    EXPECT_EQ(FinishTiming(), 3.0f);  // unnamed: returned, not printed
    now_ += 2;
    // The outer section includes the nested one: 5 + 3 + 2 = 10.
    EXPECT_EQ(FinishTiming(), 10.0f);
    BeginTiming("instant");
    EXPECT_EQ(FinishTiming(), 0.0f);  // no time passed: nothing printed
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "frame: 10.0000000ms\n");
}

TEST_F(TimingTest, LongRunningClockKeepsExactDurations)
{
    // Near 3,456,000,000 neighbouring floats are 256 apart, so the subtraction must happen before
    // the conversion to float or the 3 ms would be lost.
    now_ = 40LL * 24 * 3600 * 1000;  // 40 days, far past a float's exact integers
    BeginTiming("");
    now_ += 3;
    EXPECT_EQ(FinishTiming(), 3.0f);
    EXPECT_EQ(FinishTiming(), 0.0f);  // nothing open
}

TEST(TrackMemTest, CountersMatchNamesWithoutCase)
{
    TrackNew("TTrackTestA");
    TrackNew("ttracktesta");
    TrackNew("TTrackTestB");
    // Two additions less this removal leave 1, listed under the first spelling. Removing an
    // unknown name creates no entry.
    TrackDelete("TTRACKTESTA");
    TrackDelete("TTrackTestMissing");
    testing::internal::CaptureStdout();
    TrackMemList();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("TTrackTestA - 1\nTTrackTestB - 1\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Missing"), std::string::npos);
}

TEST(LookupsTest, PositionsByIdentity)
{
    auto a = std::make_shared<TObject>(), b = std::make_shared<TObject>(), c = std::make_shared<TObject>();
    TObject stranger;
    TObjectList<TObject> list;
    for (const auto& item : {a, b, c}) list.AddLast(item);
    // Removal closes the gap, so c moves from position 2 to 1.
    list.Remove(b.get());
    EXPECT_EQ(ListIndexOf(list, c.get()), 1);
    EXPECT_EQ(ListIndexOf(list, b.get()), -1);
    EXPECT_EQ(ListIndexOf(list, &stranger), -1);

    const std::vector<std::shared_ptr<TObject>> array{a, nullptr, c};
    EXPECT_EQ(ArrayIndexOf(array, c.get()), 2);
    EXPECT_EQ(ArrayIndexOf(array, &stranger), -1);
    // Null is never found, even though slot 1 holds it; that slot still counts towards c's
    // position.
    EXPECT_EQ(ArrayIndexOf<TObject>(array, nullptr), -1);

    // The result is membership, not position: 4 sits at index 2 but gives 1.
    EXPECT_EQ(InArrayInt({3, 1, 4}, 4), 1);
    EXPECT_EQ(InArrayInt({3, 1, 4}, 2), 0);
    EXPECT_EQ(InArrayInt({}, 0), 0);
}

}  // namespace
