// The zombie's mind: whom it hunts and when it changes its mind, the wait before a direct
// chase, barricades, slashing, keeping apart, and when it leaves.
#include "game/objects/zombie_barricade.h"
#include "engine/geometry.h"
#include "zombie_test_support.h"

#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using ZombieAITest = ZombieTest;

// FindClosestTarget answers twice: the player as its result, the distance through the reference.
// With both players dead the result is null and the distance is NO_DISTANCE, not the 50 left from
// the call before.
TEST_F(ZombieAITest, TheClosestLivingTargetWinsAndTiesGoToTheEarlierEntity)
{
    auto zombie = ZombieAt(0, 0);
    // Both players stand exactly 50 away, so only the order in which they are made can settle the
    // tie.
    auto first = PlayerAt(50, 0);
    auto second = PlayerAt(0, 50);
    float distance = 0;
    EXPECT_EQ(zombie->FindClosestTarget(distance), first);
    EXPECT_FLOAT_EQ(distance, 50);
    first->_dead = 1;
    EXPECT_EQ(zombie->FindClosestTarget(distance), second) << "the dead are no targets";
    second->_dead = 1;
    EXPECT_EQ(zombie->FindClosestTarget(distance), nullptr);
    EXPECT_FLOAT_EQ(distance, TZombie::NO_DISTANCE);
    EXPECT_EQ(zombie->IsTarget(nullptr), 0);
}

// The two conditions are tried one at a time: first enough time but too little gain in distance,
// then enough gain but too little time.
TEST_F(ZombieAITest, ANewTargetMustBeTwiceAsCloseAndNotWithinASecondOfTheLastChange)
{
    BeHost();
    auto zombie = ZombieAt(0, 0);
    auto far = PlayerAt(100, 0);
    zombie->UpdateAI();
    EXPECT_EQ(zombie->_targetPlayer, nullptr) << "a zombie made this moment waits a second";
    now_ += 1000;
    zombie->UpdateAI();
    ASSERT_EQ(zombie->_targetPlayer, far);

    // Half of the old target's 100 is 50, so 60 is not close enough. The full second has passed,
    // which leaves the distance as the only reason to refuse.
    auto sixtyPercent = PlayerAt(60, 0);
    now_ += 1000;
    zombie->UpdateAI();
    EXPECT_EQ(zombie->_targetPlayer, far) << "60% of the distance does not take over";

    sixtyPercent->X = 40;  // 40%: less than half
    // Restarting the timer here gives the 999 ms a known beginning. At exactly 1000 ms the change
    // is allowed.
    zombie->_timeSinceLastTargetChange = now_;
    now_ += 999;
    zombie->UpdateAI();
    EXPECT_EQ(zombie->_targetPlayer, far) << "within 1000 ms of the last change";
    now_ += 1;
    zombie->UpdateAI();
    EXPECT_EQ(zombie->_targetPlayer, sixtyPercent);
}

// The wait is strict: at 200 ms the zombie still stands, at 201 ms it moves at its lurch speed.
TEST_F(ZombieAITest, TheDirectChaseStarts200msAfterTheTargetCameIntoSight)
{
    BeHost();
    auto zombie = ZombieAt(0, 0);
    auto player = PlayerAt(100, 0);
    now_ += 1000;
    zombie->UpdateAI();
    ASSERT_EQ(zombie->_targetPlayer, player);
    // Clears any move begun while the target was picked, so that the zero velocity below speaks
    // for the wait alone.
    zombie->CancelMoveTo();
    zombie->_losTimer = now_;  // just came into sight
    now_ += 200;
    zombie->UpdateAI();
    EXPECT_EQ(zombie->_moveVelocity, 0) << "still waiting";
    now_ += 1;
    zombie->UpdateAI();
    EXPECT_FLOAT_EQ(zombie->_moveVelocity, zombie->_lurchSpeed);
    // The aim may lie up to 9 units off the player on each axis, so these checks ask for nearness,
    // not for the exact spot.
    EXPECT_NEAR(zombie->_targetPositionX, 100, 9);
    EXPECT_NEAR(zombie->_targetPositionY, 0, 9);
}

TEST_F(ZombieAITest, AZombieWithin12PixelsOfABarricadeSlashesItUntilItBreaks)
{
    BeHost();
    auto barricade = NewEntity<TZombieBarricade>();
    // With an empty box the barricade is a single point, so the X given to the zombie is its
    // distance: 13 is out of reach, 12 is just within it.
    barricade->CollisionBoxWidth = barricade->CollisionBoxHeight = 0;
    for (const auto& [distance, slashes] : {std::pair{13.0f, false}, std::pair{12.0f, true}}) {
        // Cleared at the start of a turn and not at its end, so the slash of the last turn is
        // still queued when the events are applied after the loop.
        CurrentNetwork().WorldEvents.clear();
        auto zombie = ZombieAt(distance, 0);
        now_ += 1;
        zombie->UpdateAI();
        EXPECT_EQ(zombie->_swipingBarricade == 1, slashes) << distance;
        EXPECT_EQ(QueuedEvents(TZombieBarricade::WORLD_EVENT_ID_DAMAGE), slashes ? 1 : 0) << distance;
        zombie->Dispose();
    }
    CurrentNetwork().ApplyWorldEvents();
    EXPECT_FLOAT_EQ(barricade->_health, 92.0f);

    // Taking 8 from 4 would give -4; the health must stop at 0, which is also what makes the
    // barricade count as broken for the next zombie.
    barricade->_health = 4;
    barricade->Damage(8);
    EXPECT_FLOAT_EQ(barricade->_health, 0) << "never below 0";
    auto zombie = ZombieAt(12, 0);
    zombie->UpdateAI();
    EXPECT_EQ(zombie->_hasBrokenBarricade, 1) << "a broken barricade is walked past";
}

// The first update starts the wait. Half an interval is 375 ms and a whole one 750 ms, and both
// must be exceeded: slashes land at 376 ms and then 751 ms later.
TEST_F(ZombieAITest, ATargetWithinReachIsSlashedAfterHalfAnIntervalThenEveryInterval)
{
    auto zombie = ZombieAt(0, 0);
    auto player = PlayerAt(30, 0);
    zombie->UpdateAI();
    now_ += 375;
    zombie->UpdateAI();
    EXPECT_TRUE(player->Slashes.empty());
    now_ += 1;
    zombie->UpdateAI();
    EXPECT_EQ(player->Slashes, std::vector<float>{4.5f});
    now_ += 750;
    zombie->UpdateAI();
    EXPECT_EQ(player->Slashes.size(), 1u);
    now_ += 1;
    zombie->UpdateAI();
    EXPECT_EQ(player->Slashes.size(), 2u);

    zombie->_frozen = 1;
    // Far longer than one interval, so only the frozen state can be what holds the slash back.
    now_ += 10000;
    zombie->UpdateAI();
    EXPECT_EQ(player->Slashes.size(), 2u) << "a frozen zombie does not slash";
}

TEST_F(ZombieAITest, OffScreenDisposalOnlyOnceSeenAndPastABarricade)
{
    BeHost();
    struct TOffscreenCase {
        bool Seen, PastBarricade, Disposed;
    };
    // The first case meets both conditions and is disposed; each of the others lacks just one of
    // them and must stay.
    for (const TOffscreenCase c : {TOffscreenCase{true, true, true}, TOffscreenCase{false, true, false},
                                   TOffscreenCase{true, false, false}}) {
        auto player = PlayerAt(c.Seen ? 0 : 1000, 0);
        auto zombie = ZombieAt(0, 0);
        zombie->_hasBrokenBarricade = c.PastBarricade ? 1 : 0;
        zombie->UpdateAI();
        // Far enough to be off screen, yet well inside the 3000 at which a zombie leaves for
        // another reason, so the two rules do not mix.
        player->X = 1000;
        now_ += 3600;
        zombie->UpdateAI();
        EXPECT_EQ(zombie->Disposed, 0) << "not before 3600 ms";
        now_ += 1;
        zombie->UpdateAI();
        EXPECT_EQ(zombie->Disposed == 1, c.Disposed) << c.Seen << c.PastBarricade;
        zombie->Dispose();
        player->Dispose();
    }
}

// Exactly 3000 is still near enough, 3001 is not. The client's turn must end like the host's, and
// the zombie must be out of both lists as soon as its update returns.
TEST_F(ZombieAITest, AZombieFartherThan3000FromEveryTargetLeavesOnEveryMachine)
{
    for (const bool host : {true, false}) {
        CurrentNetwork().SetIsServer(host ? 1 : 0);
        auto player = PlayerAt(3000, 0);
        auto zombie = ZombieAt(0, 0);
        zombie->UpdateAI();
        EXPECT_EQ(zombie->Disposed, 0);
        player->X = 3001;
        zombie->UpdateAI();
        EXPECT_EQ(zombie->Disposed, 1) << host;
        EXPECT_FALSE(ZombieList.Contains(zombie.get()));
        EXPECT_FALSE(HitTargetList.Contains(zombie.get()));
        player->Dispose();
    }
}

TEST_F(ZombieAITest, ZombiesOfOneClassPushApartButNotFromDespawnedFodder)
{
    auto zombie = ZombieAt(0, 0);
    auto neighbour = ZombieAt(10, 0);
    zombie->PushAwayFromZombies();
    float x = 0, y = 0;
    zombie->Centre(x, y);
    EXPECT_FLOAT_EQ(x, -1.0f) << "one unit away from the neighbour";

    // The despawned one is only 5 away and would push if it counted. The plain zombies at -1 and
    // 10 are near as well, but of another class.
    auto fodder = ZombieAt<TFodderZombie>(0, 0);
    auto despawned = ZombieAt<TFodderZombie>(5, 0);
    despawned->_isSpawned = 0;
    fodder->_isSpawned = 1;
    fodder->PushAwayFromZombies();
    fodder->Centre(x, y);
    EXPECT_FLOAT_EQ(x, 0.0f) << "a despawned fodder zombie is not in the crowd";
    // The other plain zombie now stands at -1, so the gap is 11 and the push moves this one from
    // 10 to 11.
    neighbour->PushAwayFromZombies();
    neighbour->Centre(x, y);
    EXPECT_FLOAT_EQ(x, 11.0f) << "still within 18: pushed one further";
}

// Neighbours on the very spot, exactly at the push distance or far off add nothing to the push,
// not even the sign of a zero: the step is the average of the others' unit vectors, to the bit.
TEST_F(ZombieAITest, OnlyNeighboursStrictlyWithinThePushDistanceSteerThePush)
{
    struct TCase {
        const char* Name;
        std::vector<std::pair<float, float>> Neighbours;  // centres, the zombie's at (0, 0)
    };
    // The push distance is 18, so 18 itself is out while 17.5 and -17.99 are in. In the second
    // case three neighbours count: those at 17.5, at (5, 5) and at (-3, 0.25).
    const TCase cases[] = {
        {"none counts", {{0, 0}, {18, 0}, {0, -18}, {500, 3}}},
        {"counting ones among those that do not", {{0, 0}, {17.5f, 0}, {0, 18}, {5, 5}, {900, 0}, {-3, 0.25f}}},
        {"one just inside, on the other side of one that does not", {{-17.99f, 0}, {-18, 0}}},
    };
    for (const TCase& test : cases) {
        for (const auto& zombie : ZombieList.ToVector()) zombie->Dispose();
        auto zombie = ZombieAt(0, 0);
        for (const auto& [x, y] : test.Neighbours) ZombieAt(x, y);
        // Summed in the order the neighbours were made: float addition depends on order, and the
        // result is compared to the bit.
        float sumX = 0, sumY = 0;
        int counted = 0;
        for (const auto& [x, y] : test.Neighbours) {
            const float distance = DistanceBetweenPoints(x, y, 0, 0);
            if (distance >= TZombie::PUSH_AWAY_DISTANCE || distance == 0) continue;
            float ux = 0, uy = 0;
            VectorToPoint(x, y, 0, 0, ux, uy);
            sumX += ux;
            sumY += uy;
            ++counted;
        }
        const float fromX = zombie->X, fromY = zombie->Y;
        zombie->PushAwayFromZombies();
        // With nobody counted the start is taken as it is: dividing by a count of 0 gives no
        // number, and even adding 0 would turn -0 into +0.
        const float toX = counted ? fromX + sumX / static_cast<float>(counted) : fromX;
        const float toY = counted ? fromY + sumY / static_cast<float>(counted) : fromY;
        // Comparing floats directly would call 0 and -0 equal; their bits differ.
        EXPECT_EQ(std::bit_cast<uint32_t>(zombie->X), std::bit_cast<uint32_t>(toX)) << test.Name;
        EXPECT_EQ(std::bit_cast<uint32_t>(zombie->Y), std::bit_cast<uint32_t>(toY)) << test.Name;
    }
}

TEST_F(ZombieAITest, ADisposingZombieInTheMiddleOfAWalkBreaksNothing)
{
    PlayerAt(5000, 0);
    // These references keep the zombies alive after the lists drop them, so their state can still
    // be read at the end.
    std::vector<Ref<TZombie>> zombies;
    for (int i = 0; i < 4; ++i) zombies.push_back(ZombieAt(static_cast<float>(i * 5), 0));
    // Each one is too far from the player: each disposes itself while ZombieList is walked.
    now_ += 1;
    // Each update takes a zombie out of the list being walked. If the walk skipped one because of
    // that, it would still be in the list afterwards.
    ZombieList.ForEach([](const std::shared_ptr<TZombie>& zombie) { zombie->Update(); });
    EXPECT_TRUE(ZombieList.IsEmpty());
    for (const auto& zombie : zombies) EXPECT_EQ(zombie->Disposed, 1);
}

}  // namespace
