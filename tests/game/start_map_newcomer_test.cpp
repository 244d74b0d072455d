// The start map is gentle with a newcomer, played on a host in one process on a replaced clock
// with a seeded generator: until the map's level first rises, a minute in, at most two zombies
// and two idle (fodder) ones for each player may be up at once; a newcomer killed past the
// checkpoint, with no more than the score the map gave it, comes back at the checkpoint chamber,
// finds none of the zombies that killed it waiting and none reaches it in its first seconds;
// and a health pickup lies on the way from the goal to the exit.
// (bench/start_map_newcomer_bench shows how a bot at a person's pace fares there.)
#include "game/restore_pickups.h"
#include "game/zombies/fodder_zombie.h"
#include "game/zombies/zombie.h"
#include "shipped_map_host_test.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t LEVEL_RISE_MS = 60000;
constexpr int32_t ZOMBIES_PER_PLAYER = 2;
// One update at the nominal rate: the world moves by one nominal step per update.
constexpr int64_t UPDATE_MS = 1000 / 60;
// A player who comes in finds no zombie this near, and none reaches it this soon.
constexpr float SPAWN_CLEAR_DISTANCE = 168;
constexpr int64_t RESPAWN_GRACE_MS = 5000;

class StartMapNewcomerTest : public ShippedMapHostTest {
protected:
    static int32_t PlainZombiesUp()
    {
        int32_t count = 0;
        ZombieList.ForEach([&](const Ref<TZombie>& zombie) { count += IsPlainZombie(*zombie) && zombie->_dead == 0; });
        return count;
    }
    // Updates at the nominal rate, each followed by the world events it raised, as the
    // session's pass applies them.
    void Play(int64_t ms)
    {
        for (int64_t played = 0; played < ms; played += UPDATE_MS) {
            Tick(UPDATE_MS);
            CurrentNetwork().ApplyWorldEvents();
        }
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

// A newcomer reaches the checkpoint chamber with the score the map gave it, and zombies kill it
// there: they stand where it fell, and an idle one waits beside the chamber. What the death
// leaves pays the chamber as soon as it may bring the player back, 2.5 s later (it asks more
// than its price then), so the whole map does not start again.
TEST_F(StartMapNewcomerTest, ANewcomerKilledAtTheCheckpointComesBackThereFindsNoZombieWaitingAndIsLeftAloneAWhile)
{
    state_->LoadMap("pak::Bin\\Maps\\start.map");
    const int32_t newcomersScore = state_->_score;
    auto participant = Participant(0);
    participant->SpawnAtStart();
    const auto chamber = TEntity::EntityByName("yard_chamber");
    ASSERT_TRUE(participant->_player && chamber);
    // Where the chamber brings players back, which lies in its checkpoint trigger.
    const float backX = chamber->X + static_cast<float>(chamber->CollisionBoxX + chamber->CollisionBoxWidth / 2 - 38);
    const float backY = chamber->Y + static_cast<float>(chamber->CollisionBoxY + chamber->CollisionBoxHeight - 39);
    auto fallen = participant->_player;
    fallen->X = backX, fallen->Y = backY;
    Play(500);
    ASSERT_EQ(state_->_checkpointSpawnChamber.lock(), chamber) << "the trigger made the chamber the checkpoint";

    float fx = 0, fy = 0;
    fallen->Centre(fx, fy);
    const Ref<TZombie> killer = ZombieAt(fx - 120, fy), follower = ZombieAt(fx - 100, fy + 40);
    const Ref<TZombie> idle = ZombieAt<TFodderZombie>(fx + 30, fy + 30);
    std::static_pointer_cast<TFodderZombie>(idle)->_isSpawned = 1;
    for (const auto& zombie : {killer, follower, idle}) zombie->LayerIndex = 2;
    for (int64_t waited = 0; TEntity::DistanceBetweenEntities(*killer, *fallen) > TZombie::SWIPE_RADIUS;
         waited += UPDATE_MS) {
        ASSERT_LT(waited, 15000) << "the zombies never reached the player at the chamber";
        Play(UPDATE_MS);
    }
    ASSERT_EQ(state_->_score, newcomersScore) << "nothing earned or spent on the way";
    std::static_pointer_cast<TPlayer>(fallen)->Kill(-1, nullptr, nullptr);
    const int32_t leftByTheDeath = state_->_score;
    EXPECT_LT(leftByTheDeath, newcomersScore) << "a death costs the team";
    Play(2000);
    ASSERT_FALSE(participant->_player);
    for (const auto& zombie : {killer, idle})
        ASSERT_LT(TEntity::DistanceBetweenEntities(*zombie, *fallen), 2 * TZombie::SWIPE_RADIUS)
            << "the zombies stay where the player fell";
    for (int64_t dead = 2000; !participant->_player; dead += UPDATE_MS) {
        ASSERT_LT(dead, TGameState::CHECKPOINT_RESPAWN_DELAY + 500)
            << "not brought back at the checkpoint; " << leftByTheDeath << " points left by the death";
        Play(UPDATE_MS);
    }
    const auto back = participant->_player;
    EXPECT_EQ(state_->_checkpointSpawnChamber.lock(), chamber) << "the same map: the chamber brought the player back";
    EXPECT_LT(std::hypot(back->X - backX, back->Y - backY), 2.0f) << "where the chamber brings players back";
    EXPECT_LT(state_->_score, leftByTheDeath) << "the chamber was paid";
    const auto nearest = [&] {
        float closest = TZombie::NO_DISTANCE;
        ZombieList.ForEach([&](const Ref<TZombie>& zombie) {
            if (zombie->_dead == 0 && zombie->Visible != 0)
                closest = std::min(closest, TEntity::DistanceBetweenEntities(*zombie, *back));
        });
        return closest;
    };
    EXPECT_GT(nearest(), SPAWN_CLEAR_DISTANCE) << "a zombie waited where the player came back";
    for (int64_t alive = 0; alive < RESPAWN_GRACE_MS; alive += UPDATE_MS) {
        Play(UPDATE_MS);
        ASSERT_GT(nearest(), TZombie::SWIPE_RADIUS)
            << "a zombie reached the player " << alive << " ms after it came back";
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
