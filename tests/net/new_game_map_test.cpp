// A new game on a host that the last player left: the start map is loaded afresh, as on a
// fresh server, so the first player of the new game is no late joiner of the old one (who
// may not spawn once the map's spawn timeslot has passed).
#include "engine/log_capture.h"
#include "platform/clock.h"
#include "support/net_session.h"
#include "support/net_test_entities.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(NewGameMap, TheFirstJoinerOfANewGameStartsTheStartMapAfresh)
{
    TTempDir temp;
    TLogCapture log("new_game.log");
    TSessionHarness harness;
    ASSERT_TRUE(harness.Listen());
    int result = -1;
    auto& first = harness.Join("First", "", result);
    ASSERT_EQ(result, 0);
    ASSERT_TRUE(harness.StepUntil([&] { return first.Act([] { return CurrentNetwork().LoadedMap; }) == "start"; }));

    first.Act([] { CurrentNetwork().Close(); });
    ASSERT_TRUE(harness.StepUntil([&] { return harness.Host.Act([] { return CurrentNetwork().ClientList.IsEmpty(); }); }));
    const int64_t emptied = MilliSecs();
    while (MilliSecs() == emptied) {
    }
    // Something the old game left in the world: the newcomer hears of entities with the map.
    RegisterNetTestClasses();
    auto leftover = NewEntity<TTestZombie>();

    auto& second = harness.Join("Second", "", result);
    ASSERT_EQ(result, 0);
    ASSERT_TRUE(harness.StepUntil([&] {
        return second.Act([] { return CurrentNetwork().LoadedMap; }) == "start" &&
               harness.Host.Act([] { return CurrentNetwork().MapStartTime; }) > emptied;
    })) << "the map of the new game started when it began, not with the old game" << [&] {
        std::string all;
        for (const auto& line : log.Lines()) all += line + "\n";
        return all;
    }();
    EXPECT_EQ(harness.Host.Act([] { return CurrentNetwork().LoadedMap; }), "start");
    EXPECT_EQ(second.Act([] { return CurrentNetwork().Socket != nullptr; }), true);
    EXPECT_EQ(std::count(leftover->CreatedFor.begin(), leftover->CreatedFor.end(), 0), 0)
        << "not announced to the newcomer ahead of the map that is still to load";
    leftover->Dispose();
}

}  // namespace
