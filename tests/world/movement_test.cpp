/*
 * Drives entity movement and path following on small maps drawn as text, with a clock that moves
 * when a test changes now. A test installs its map with Use, places walkers by cell, then calls
 * UpdatePath by hand, so distance travelled follows from the number of updates, the speed and
 * WorldServices().Delta. Searches are observed through the global counters PathSearchCount and
 * PathSearchFailures. Those counters, the clock source, the random seed and CurrentMap are shared
 * state, so the fixture prepares them before a test and TearDown detaches the clock and the map.
 */
#include "ascii_map.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "world/area_classes.h"
#include "world/map_functions.h"
#include "world/path_statistics.h"
#include "world_test_support.h"

class MovementTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        RegisterAreaClasses();
        // A fixed seed makes the random back-off delay after a failed search repeat from run to
        // run.
        SeedRnd(7);
        ClearFramePathStatistics();
        SetClockSource([this] { return now; });
        WorldServices().ServerFlag = 1;
    }
    void TearDown() override
    {
        // The installed clock captures this, so it has to go before the fixture is destroyed, or a
        // later clock read would use a dead object.
        SetClockSource({});
        CurrentMap = std::make_shared<TMap>();
        WorldTest::TearDown();
    }
    void Use(const std::shared_ptr<TMap>& map)
    {
        map_ = map;
        // Areas are calculated before the map becomes current, so a search started through
        // CurrentMap finds them ready.
        map_->CalculateAreas();
        CurrentMap = map_;
    }
    // An 8 x 8 walker whose box centre stands on the centre of the cell.
    static std::shared_ptr<TEntity> Walker(int column, int row)
    {
        auto entity = NewEntity<TEntity>();
        entity->CollisionBoxWidth = entity->CollisionBoxHeight = 8;
        entity->X = CellCentre(column) - 4;
        entity->Y = CellCentre(row) - 4;
        return entity;
    }
    static std::pair<int, int> CellOf(const TEntity& entity)
    {
        // Adds back the 4 that Walker took off, so the box centre decides the cell. The cast and
        // the integer division both drop the remainder.
        return {static_cast<int>(entity.X + 4) / TEST_TILE_SIZE, static_cast<int>(entity.Y + 4) / TEST_TILE_SIZE};
    }

    int64_t now = 10000;
    std::shared_ptr<TMap> map_;
};

TEST_F(MovementTest, RequestedMovesAreScaledByDelta)
{
    TEntity entity;
    WorldServices().Delta = 1.5f;
    entity.RequestMoveTo(100, 0, 2.0f);
    // The stored vector is a direction of length 1, not the 100 units asked for; speed is kept
    // apart from it.
    EXPECT_EQ(entity._moveVectorX, 1.0f);
    EXPECT_EQ(entity._lastMoveRequest, now);
    entity.UpdatePath();
    // One update covers speed times delta: 2.0 * 1.5 = 3.0.
    EXPECT_FLOAT_EQ(entity.X, 3.0f);
    EXPECT_EQ(entity.Y, 0.0f);

    // A request to where it stands keeps the old direction.
    entity.RequestMoveTo(3, 0, 1.0f);
    EXPECT_EQ(entity._moveVectorX, 1.0f);
    entity.CancelMoveTo();
    entity.UpdatePath();
    EXPECT_FLOAT_EQ(entity.X, 3.0f);
}

TEST_F(MovementTest, AMoveEndsWhenItWouldOvershoot)
{
    TEntity entity;
    entity.RequestMoveTo(5, 0, 2.0f);
    for (int i = 0; i < 10; ++i) entity.UpdatePath();
    // With a delta of 1, steps of 2 pass 4 and 6 but cannot land on 5, hence the tolerance of two
    // steps. Ten unchecked steps would reach 20.
    EXPECT_NEAR(entity.X, 5.0f, 2 * 2.0f);
    EXPECT_EQ(entity._moveVelocity, 0.0f);
}

TEST_F(MovementTest, StraightMovesAndRelativeQueries)
{
    TEntity entity;
    entity.MoveToRelative(10, 0, 2.0f);
    EXPECT_EQ(entity.IsMoving, 1);
    EXPECT_EQ(entity.MoveTargetX, 10.0f);
    EXPECT_EQ(entity.MoveSpeed, 2.0f);
    EXPECT_EQ(entity.CanMoveToRelative(5, 5), 1);
}

TEST_F(MovementTest, FollowsAPathToItsTargetAndStopsThere)
{
    Use(MakeAsciiMap({
        "I.......",
        "...#....",
        "...#....",
        "........",
    }));
    auto walker = Walker(0, 1);
    auto target = Walker(6, 1);
    walker->RegeneratePath(target, 2.0f, 0);
    ASSERT_EQ(walker->PathExists(), 1);
    EXPECT_EQ(walker->_currentPathIndex, 0);
    // The velocity test keeps updating after the path is gone, so a last move can finish. The
    // limit of 500 stops a walker that gets stuck from hanging the test.
    for (int i = 0; i < 500 && (walker->PathExists() || walker->_moveVelocity > 0); ++i) walker->UpdatePath();
    EXPECT_EQ(CellOf(*walker), std::make_pair(6, 1));
    // At the end it searched once more, found itself beside the target and stopped.
    EXPECT_EQ(walker->PathExists(), 0);
    EXPECT_EQ(PathSearchCount, 2);
}

TEST_F(MovementTest, StartAndGoalInOneTileIsAnArrival)
{
    Use(MakeAsciiMap({"I...", "...."}));
    auto walker = Walker(1, 1);
    auto target = Walker(1, 1);
    walker->RegeneratePath(target, 1.0f, 0);
    EXPECT_EQ(walker->PathExists(), 0);
    // The search is still counted, although it leaves no path to follow.
    EXPECT_EQ(PathSearchCount, 1);
}

TEST_F(MovementTest, ATargetThatWandersOffIsSearchedAgain)
{
    Use(MakeAsciiMap({
        "I..........",
        "....#######",
        "...........",
    }));
    auto walker = Walker(0, 0);
    auto target = Walker(5, 0);
    walker->RegeneratePath(target, 0.5f, 0);
    walker->UpdatePath();
    EXPECT_EQ(PathSearchCount, 1);
    target->X += 10;  // still near the path's end
    walker->UpdatePath();
    EXPECT_EQ(PathSearchCount, 1);
    target->X = CellCentre(10) - 4;  // far off and behind the wall
    target->Y = CellCentre(2) - 4;
    walker->UpdatePath();
    EXPECT_EQ(PathSearchCount, 2);
    // Path nodes hold cell coordinates, so the last one can be compared with the target's new cell
    // (10, 2).
    EXPECT_EQ((*walker->_currentPath).back()->X, 10);
    EXPECT_EQ((*walker->_currentPath).back()->Y, 2);
}

TEST_F(MovementTest, FailedSearchesBackOffOnlyWithTheFlag)
{
    Use(MakeAsciiMap({
        "I.#..I",
        "..#...",
    }));
    auto walker = Walker(0, 0);
    auto target = Walker(4, 1);

    walker->RegeneratePath(target, 1.0f, 0);
    // The clock has not moved, yet with a last argument of 0 the second call searches again and
    // fails again.
    walker->RegeneratePath(target, 1.0f, 0);
    EXPECT_EQ(PathSearchFailures, 2);

    walker->RegeneratePath(target, 1.0f, 1);
    EXPECT_EQ(PathSearchFailures, 3);
    EXPECT_GE(walker->_pathRegenFailedTimer, now + TEntity::MIN_PATH_DELAY_TIME);
    EXPECT_LE(walker->_pathRegenFailedTimer, now + TEntity::MAX_PATH_DELAY_TIME);
    // One tick before the shortest possible delay, so the call is held back whatever delay was
    // drawn.
    now += TEntity::MIN_PATH_DELAY_TIME - 1;
    walker->RegeneratePath(target, 1.0f, 1);
    EXPECT_EQ(PathSearchFailures, 3);
    // The clock is now MIN - 1 + MAX past the failure, which is beyond the longest delay too.
    now += TEntity::MAX_PATH_DELAY_TIME;
    walker->RegeneratePath(target, 1.0f, 1);
    EXPECT_EQ(PathSearchFailures, 4);
}

TEST_F(MovementTest, AClientProcessNeitherSearchesNorMoves)
{
    Use(MakeAsciiMap({"I...", "...."}));
    WorldServices().ServerFlag = 0;
    auto walker = Walker(0, 0);
    auto target = Walker(3, 1);
    walker->RegeneratePath(target, 1.0f, 0);
    EXPECT_EQ(walker->PathExists(), 0);
    walker->RequestMoveTo(40, 0, 2.0f);
    const float x = walker->X;
    walker->UpdatePath();
    EXPECT_EQ(walker->X, x);
    EXPECT_EQ(PathSearchCount, 0);
}

TEST_F(MovementTest, MovesSlideAlongWallsUnlessTheTypeIsZero)
{
    Use(MakeAsciiMap({
        "I.....",
        "......",
        "######",
    }));
    auto walker = Walker(1, 1);
    const float y = walker->Y;
    // Straight into the wall below and to the right: only the x part goes through.
    EXPECT_EQ(walker->MoveToWithCollision(walker->X + 5, y + 10), 1);
    EXPECT_EQ(walker->X, CellCentre(1) - 4 + 5);
    EXPECT_EQ(walker->Y, y);
    EXPECT_EQ(walker->CanMoveToRelative(0, 10), 0);

    walker->Collision = 0;
    // The same 10 down that was refused above goes through once Collision is 0.
    EXPECT_EQ(walker->MoveToWithCollision(walker->X, y + 10), 1);
    EXPECT_EQ(walker->Y, y + 10);
}
