// Zombies keeping apart through the cells of where they stand: the same pushes, in the same
// order, as a walk over every zombie, and moves the cells were not told of are seen once the
// world says that such moves happened.
#include "game/zombies/zombie_crowd_cells.h"
#include "world/entity_moves.h"
#include "world/world_services.h"
#include "zombie_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace {

class ZombieCrowdTest : public ZombieTest {
protected:
    void TearDown() override
    {
        ZombieCrowdCellsOn = true;
        ZombieTest::TearDown();
    }

    static uint64_t Bits(float x, float y)
    {
        uint32_t bx = 0, by = 0;
        std::memcpy(&bx, &x, sizeof bx);
        std::memcpy(&by, &y, sizeof by);
        return (static_cast<uint64_t>(bx) << 32) | by;
    }

    // A crowd of plain and fodder zombies (some despawned) on a 96-pixel square, rounds of each
    // stepping a little and keeping apart in list order; along the way some are carried off by
    // hand (and the world says so), one stands beyond every cell, one leaves and one joins.
    // Every position after every push, as bits.
    std::vector<uint64_t> RunCrowd(bool cells, int& pushes)
    {
        ZombieCrowdCellsOn = cells;
        for (const auto& fodder : FodderZombieList.ToVector()) fodder->RealDispose();
        for (const auto& zombie : ZombieList.ToVector()) zombie->Dispose();
        std::mt19937 random(99);
        auto spot = [&] { return static_cast<float>(std::uniform_int_distribution<int>(0, 96)(random)); };
        auto step = [&] { return static_cast<float>(std::uniform_int_distribution<int>(-20, 20)(random)) / 10.0f; };
        auto join = [&](int i) {
            if (i % 3 == 0) {
                auto fodder = ZombieAt<TFodderZombie>(spot(), spot());
                fodder->_isSpawned = i % 2;
            } else {
                ZombieAt(spot(), spot());
            }
        };
        for (int i = 0; i < 40; ++i) join(i);
        std::vector<uint64_t> positions;
        pushes = 0;
        for (int round = 0; round < 40; ++round) {
            if (round % 7 == 3) {
                const auto crowd = ZombieList.ToVector();
                MoveCentreTo(*crowd[random() % crowd.size()], spot(), spot());
                NoteUntoldEntityMoves();
            }
            if (round == 10) ZombieList.First()->X = 2.0e7f;  // beyond every cell
            if (round == 20) ZombieList.First()->X = spot();
            if (round % 9 == 5) {
                ZombieList.Last()->Dispose();
                join(round);
            }
            for (const auto& zombie : ZombieList.ToVector()) {
                // Its own step, as its update would make it, then the push.
                zombie->X += step();
                zombie->Y += step();
                const uint64_t before = Bits(zombie->X, zombie->Y);
                zombie->PushAwayFromZombies();
                const uint64_t after = Bits(zombie->X, zombie->Y);
                if (after != before) ++pushes;
                positions.push_back(after);
            }
        }
        return positions;
    }
};

TEST_F(ZombieCrowdTest, CellsPushExactlyAsAWalkOverEveryZombie)
{
    int pushesWithCells = 0, pushesWithWalk = 0;
    const auto withCells = RunCrowd(true, pushesWithCells);
    const auto withWalk = RunCrowd(false, pushesWithWalk);
    EXPECT_GT(pushesWithWalk, 200) << "the crowd must be dense enough to push";
    EXPECT_EQ(pushesWithCells, pushesWithWalk);
    ASSERT_EQ(withCells.size(), withWalk.size());
    std::size_t firstDifference = withCells.size();
    for (std::size_t i = 0; i < withCells.size() && firstDifference == withCells.size(); ++i)
        if (withCells[i] != withWalk[i]) firstDifference = i;
    EXPECT_EQ(firstDifference, withCells.size()) << "positions part at push " << firstDifference;
}

// Zombies far apart that jump about, told each time: cells empty and new ones take their
// slots all along, and every question still answers each zombie near enough, in list order.
TEST_F(ZombieCrowdTest, CellsThatEmptyAndFillAgainStillAnswerEveryNeighbourInListOrder)
{
    for (const auto& zombie : ZombieList.ToVector()) zombie->Dispose();
    std::mt19937 random(7);
    auto coordinate = [&] { return static_cast<float>(std::uniform_int_distribution<int>(0, 160)(random)); };
    auto jump = [&] { return static_cast<float>(std::uniform_int_distribution<int>(-45, 45)(random)); };
    for (int i = 0; i < 24; ++i) ZombieAt(coordinate(), coordinate());
    const auto crowd = ZombieList.ToVector();
    constexpr float DISTANCE = 18.0f;
    int neighbourPairs = 0;
    for (int round = 0; round < 150; ++round) {
        for (const auto& zombie : crowd) {
            // Kept on the square, so that they meet.
            zombie->X = std::clamp(zombie->X + jump(), 0.0f, 160.0f);
            zombie->Y = std::clamp(zombie->Y + jump(), 0.0f, 160.0f);
            ZombieMoved(*zombie);
        }
        for (std::size_t self = 0; self < crowd.size(); ++self) {
            const auto near = ZombiesNear(*crowd[self], DISTANCE);
            std::vector<std::size_t> places;
            for (const TZombie* zombie : near)
                places.push_back(static_cast<std::size_t>(
                    std::find_if(crowd.begin(), crowd.end(), [&](const auto& z) { return z.get() == zombie; }) -
                    crowd.begin()));
            ASSERT_TRUE(std::is_sorted(places.begin(), places.end())) << "round " << round;
            ASSERT_EQ(std::adjacent_find(places.begin(), places.end()), places.end()) << "round " << round;
            ASSERT_EQ(std::find(places.begin(), places.end(), self), places.end()) << "never itself";
            float x = 0, y = 0;
            crowd[self]->Centre(x, y);
            for (std::size_t other = 0; other < crowd.size(); ++other) {
                float ox = 0, oy = 0;
                crowd[other]->Centre(ox, oy);
                if (other == self || std::hypot(ox - x, oy - y) > DISTANCE) continue;
                ++neighbourPairs;
                EXPECT_NE(std::find(places.begin(), places.end(), other), places.end())
                    << "round " << round << ": zombie " << other << " missing near " << self;
            }
        }
    }
    EXPECT_GT(neighbourPairs, 100) << "the zombies must meet now and then";
}

// A zombie carried off between questions by something that tells the cells nothing (the game
// rules between passes, a script's native): the next question finds it where it is once the
// world has said that such moves happened, by a pass of the map's update or a script's run.
TEST_F(ZombieCrowdTest, AZombieCarriedOffUntoldIsSeenOnceTheWorldSaysMovesWentUntold)
{
    struct TUntoldWay {
        const char* what;
        std::function<void(TEntity& carried)> carryOff;
    };
    const TUntoldWay ways[] = {
        {"a pass of the map's update",
         [](TEntity& carried) {
             MoveCentreTo(carried, 10, 0);
             // The pass moves no zombie and follows none on the network (which tells the cells).
             const auto follow = std::exchange(WorldServices().UpdateNetworkState, nullptr);
             TMap().Update();
             WorldServices().UpdateNetworkState = follow;
         }},
        {"a script's run",
         [](TEntity& carried) {
             const TUntoldMovesScope scriptRuns;
             MoveCentreTo(carried, 10, 0);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        for (const auto& zombie : ZombieList.ToVector()) zombie->Dispose();
        auto zombie = ZombieAt(0, 0);
        auto other = ZombieAt(100, 0);
        zombie->Enabled = other->Enabled = 0;  // no pass moves them
        zombie->PushAwayFromZombies();  // the cells are made with the other far off
        float x = 0, y = 0;
        zombie->Centre(x, y);
        EXPECT_FLOAT_EQ(x, 0.0f);

        way.carryOff(*other);
        zombie->PushAwayFromZombies();
        zombie->Centre(x, y);
        EXPECT_FLOAT_EQ(x, -1.0f) << "pushed one unit away from the other";
    }
}

}  // namespace
