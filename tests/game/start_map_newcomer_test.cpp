// The start map is gentle with a newcomer, played on a host in one process on a replaced clock
// with a seeded generator: until the map's level first rises, a minute in, at most two zombies
// and two idle (fodder) ones for each player may be up at once, and a health pickup lies on the way
// from the goal to the exit. (bench/start_map_newcomer_bench shows how a bot at a person's pace
// fares there.)
#include "game/restore_pickups.h"
#include "game/zombies/fodder_zombie.h"
#include "game/zombies/zombie.h"
#include "shipped_map_host_test.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t LEVEL_RISE_MS = 60000;
constexpr int32_t ZOMBIES_PER_PLAYER = 2;

class StartMapNewcomerTest : public ShippedMapHostTest {
protected:
    static int32_t PlainZombiesUp()
    {
        int32_t count = 0;
        ZombieList.ForEach([&](const Ref<TZombie>& zombie) { count += IsPlainZombie(*zombie) && zombie->_dead == 0; });
        return count;
    }
};

TEST_F(StartMapNewcomerTest, UntilTheLevelRisesAtMostTwoZombiesAndTwoIdleOnesForEachPlayerAreUp)
{
    for (const int32_t players : {1, 2}) {
        SCOPED_TRACE(std::to_string(players) + " players");
        std::vector<Ref<TNetworkClient>> participants;
        for (int32_t id = 0; id < players; ++id) participants.push_back(Participant(id));
        state_->LoadMap("pak::Bin\\Maps\\start.map");
        for (const auto& participant : participants) {
            auto avatar = GiveAvatar(participant);
            const auto start = TEntity::EntityByName("start_" + std::to_string(participant->_id));
            ASSERT_TRUE(start);
            avatar->X = start->X, avatar->Y = start->Y;
            avatar->LayerIndex = 2;
        }
        const int64_t mapStart = now_;
        int32_t mostPlain = 0;
        while (now_ - mapStart < LEVEL_RISE_MS - 1000) {
            Tick(100);
            mostPlain = std::max(mostPlain, PlainZombiesUp());
        }
        EXPECT_EQ(mostPlain, ZOMBIES_PER_PLAYER * players) << "zombies up at once in the first minute";
        EXPECT_EQ(state_->_maximumFodderZombies, ZOMBIES_PER_PLAYER * players) << "idle ones kept at most";
        Tick(2000);
        EXPECT_GT(state_->_maximumZombies, ZOMBIES_PER_PLAYER * players) << "more once the level has risen";

        for (const auto& fodder : FodderZombieList.ToVector()) fodder->RealDispose();
        ForgetZombies();
        for (const auto& player : PlayerList.ToVector()) player->Dispose();
        PlayerList.Clear();
        CurrentNetwork().ClientList.Clear();
    }
}

TEST_F(StartMapNewcomerTest, AHealthPickupLiesOnTheWayFromTheGoalToTheExit)
{
    state_->LoadMap("pak::Bin\\Maps\\start.map");
    const auto goal = TEntity::EntityByName("goal"), exit = TEntity::EntityByName("exit");
    ASSERT_TRUE(goal && exit);
    float gx = 0, gy = 0, ex = 0, ey = 0;
    goal->Centre(gx, gy);
    exit->Centre(ex, ey);
    int32_t onTheWay = 0;
    for (const auto& pickup : EntitiesOf<TRestorePickup>()) {
        if (pickup->Row().GivesArmour || pickup->_mounted != 0) continue;
        float px = 0, py = 0;
        pickup->Centre(px, py);
        // Its distance from the straight way between the two markers.
        const float dx = ex - gx, dy = ey - gy;
        const float along = std::clamp(((px - gx) * dx + (py - gy) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        if (std::hypot(px - (gx + along * dx), py - (gy + along * dy)) <= 32) ++onTheWay;
    }
    EXPECT_GE(onTheWay, 1) << "a floor pickup of health within 32 px of the way";
}

}  // namespace
