#include "ascii_map.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "world/area_classes.h"
#include "world/map_functions.h"
#include "world/path_statistics.h"
#include "world_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>

namespace {
using TCells = std::vector<std::pair<int, int>>;

TCells CellsOf(const TTilePath& path)
{
    TCells cells;
    for (const auto& tile : path) cells.emplace_back(tile->X, tile->Y);
    return cells;
}
// The plain search the map's own must match step for step: the open list kept in the order
// cells joined it, the first cell of strictly lowest F taken next, and a cell whose G drops
// keeping its place. Weights and blocked marks are read from the tiles.
std::optional<TCells> PlainSearch(TMapLayer& layer, int c0, int r0, int c1, int r1)
{
    struct TOpen {
        TMapTile* Tile;
        int G, F;
    };
    TMapTile* goal = layer.Tile(c1, r1);
    std::vector<TOpen> open{{layer.Tile(c0, r0), 0, TMap::CalcPathHeuristic(*layer.Tile(c0, r0), *goal)}};
    std::set<TMapTile*> closed;
    std::map<TMapTile*, TMapTile*> parents;
    while (!open.empty()) {
        auto lowest = open.begin();
        for (auto entry = open.begin(); entry != open.end(); ++entry)
            if (entry->F < lowest->F) lowest = entry;
        const TOpen current = *lowest;
        open.erase(lowest);
        if (current.Tile == goal) {
            TCells cells;
            for (TMapTile* tile = goal; tile; tile = parents.count(tile) ? parents[tile] : nullptr)
                cells.emplace(cells.begin(), tile->X, tile->Y);
            return cells;
        }
        closed.insert(current.Tile);
        TMapTile* slots[8];
        TMap::FindPathNeighborNodes(slots, *current.Tile, {0}, 0);
        for (TMapTile* next : slots) {
            if (!next || closed.count(next)) continue;
            const int g = current.G + TMap::CalcGScore(*current.Tile, *next);
            auto entry = std::find_if(open.begin(), open.end(), [&](const TOpen& o) { return o.Tile == next; });
            if (entry == open.end()) {
                open.push_back({next, g, g + TMap::CalcPathHeuristic(*next, *goal)});
            } else if (g < entry->G) {
                entry->G = g;
                entry->F = g + TMap::CalcPathHeuristic(*next, *goal);
            } else {
                continue;
            }
            parents[next] = current.Tile;
        }
    }
    return std::nullopt;
}
}  // namespace

class PathFindingTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        RegisterAreaClasses();
        SeedRnd(42);
        ClearFramePathStatistics();
    }
    void TearDown() override
    {
        SetClockSource({});
        WorldTest::TearDown();
    }
    std::optional<TTilePath> Search(TMap& map, int c0, int r0, int c1, int r1, const std::vector<int>& blocking = {0},
                                    float limit = 1000)
    {
        return map.CalculatePath(CellCentre(c0), CellCentre(r0), CellCentre(c1), CellCentre(r1), 0, blocking, 0,
                                 limit);
    }
    // Every step goes to one of the eight neighbours and never onto a wall.
    static void ExpectWalkable(const TMap& map, const TTilePath& path)
    {
        for (std::size_t i = 0; i < path.size(); ++i) {
            EXPECT_FALSE(path[i]->CollisionFrame >= 0 && path[i]->CollisionMode == 0);
            if (i == 0) continue;
            EXPECT_LE(std::abs(path[i]->X - path[i - 1]->X), 1);
            EXPECT_LE(std::abs(path[i]->Y - path[i - 1]->Y), 1);
        }
    }
};

TEST_F(PathFindingTest, OpenFieldGivesTheDirectRoute)
{
    auto map = MakeAsciiMap({
        "I.......",
        "........",
        "........",
        "........",
    });
    map->CalculateAreas();
    struct Case {
        int c0, r0, c1, r1;
        TCells cells;
    };
    const Case cases[] = {
        {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {5, 2, 5, 0, {{5, 2}, {5, 1}, {5, 0}}},
        {2, 1, 2, 1, {{2, 1}}},  // start and goal in one cell: a path of that one tile
    };
    for (const Case& c : cases) {
        auto path = Search(*map, c.c0, c.r0, c.c1, c.r1);
        ASSERT_TRUE(path);
        EXPECT_EQ(CellsOf(*path), c.cells);
    }
    EXPECT_EQ(PathSearchCount, 4);
    EXPECT_EQ(PathSearchFailures, 0);
}

TEST_F(PathFindingTest, RoutesGoAroundWallsWithoutCuttingCorners)
{
    auto map = MakeAsciiMap({
        "I.....",
        "..##..",
        "..#...",
        "......",
    });
    map->CalculateAreas();
    auto path = Search(*map, 1, 2, 4, 1);
    ASSERT_TRUE(path);
    ExpectWalkable(*map, *path);
    EXPECT_EQ(CellsOf(*path).front(), std::make_pair(1, 2));
    EXPECT_EQ(CellsOf(*path).back(), std::make_pair(4, 1));

    // Two walls touching at a corner close the diagonal between them.
    DisposeAllEntities();
    auto corner = MakeAsciiMap({
        ".#...",
        "I#...",
        "#...I",
    });
    corner->CalculateAreas();
    EXPECT_FALSE(Search(*corner, 0, 1, 4, 0));
}

TEST_F(PathFindingTest, BlockingTypesChooseWhatIsAWall)
{
    auto map = MakeAsciiMap({
        "I.2..",
        "..2..",
        "..2..",
    });
    map->CalculateAreas();
    struct Case {
        std::vector<int> blocking;
        bool found;
    };
    const Case cases[] = {{{0}, true}, {{0, 2}, false}, {{2}, false}, {{}, true}};
    for (const Case& c : cases) {
        auto path = Search(*map, 0, 1, 4, 1, c.blocking);
        EXPECT_EQ(static_cast<bool>(path), c.found) << c.blocking.size();
        if (path) {
            EXPECT_EQ(path->size(), 5u);
        }
    }
}

TEST_F(PathFindingTest, SearchesThatCannotStartFailAtOnceUncounted)
{
    auto map = MakeAsciiMap({
        "I..#...",
        "...#...",
    });
    map->CalculateAreas();
    EXPECT_FALSE(Search(*map, 5, 0, 0, 0));    // start outside every inside area
    EXPECT_FALSE(Search(*map, -1, 0, 1, 0));   // start off the layer
    EXPECT_FALSE(Search(*map, 0, 0, 7, 0));    // goal off the layer
    EXPECT_FALSE(Search(*map, 0, 0, 0, 40));
    EXPECT_FALSE(map->CalculatePath(CellCentre(0), CellCentre(0), CellCentre(1), CellCentre(0), 3, {0}, 0, 1000));
    EXPECT_EQ(PathSearchCount, 0);
    EXPECT_EQ(PathSearchFailures, 0);
}

TEST_F(PathFindingTest, SearchesStayInsideASmallerLayer)
{
    auto map = MakeAsciiMap({"I.......", "........", "........"});
    auto small = std::make_shared<TMapLayer>();
    map->AddLayer(small);
    small->Resize(3, 2);
    auto marker = NewEntity<TInsideMapMarker>();
    marker->LayerIndex = 1;
    map->CalculateAreas();
    EXPECT_FALSE(map->CalculatePath(CellCentre(0), CellCentre(0), CellCentre(6), CellCentre(2), 1, {0}, 0, 1000));
    auto path = map->CalculatePath(CellCentre(0), CellCentre(0), CellCentre(2), CellCentre(1), 1, {0}, 0, 1000);
    ASSERT_TRUE(path);
    EXPECT_EQ(CellsOf(*path).back(), std::make_pair(2, 1));
}

TEST_F(PathFindingTest, AGoalInAWallMovesToTheFirstValidCellOfTheRing)
{
    auto map = MakeAsciiMap({
        "I....",
        "..#..",
        ".....",
    });
    map->CalculateAreas();
    auto path = Search(*map, 0, 0, 2, 1);
    ASSERT_TRUE(path);
    EXPECT_EQ(CellsOf(*path).back(), std::make_pair(1, 1));
}

// A goal under a solid blocker moves to a free cell of the rings: the cells the blocker covers
// around it are no goal, as the search can never enter them.
TEST_F(PathFindingTest, AGoalUnderABlockerMovesToAFreeCellNotAnotherBlockedOne)
{
    struct TBlockedGoalCase {
        const char* What;
        int Column, Row, Columns, Rows;  // the cells the blocker covers
        std::pair<int, int> Goal;
    };
    const TBlockedGoalCase cases[] = {
        {"the blocker covers the first cell of the ring", 2, 2, 2, 1, {4, 2}},
        {"the blocker covers the whole first ring", 2, 1, 3, 3, {3, 4}},
    };
    for (const TBlockedGoalCase& c : cases) {
        SCOPED_TRACE(c.What);
        auto map = MakeAsciiMap({
            "I......",
            ".......",
            ".......",
            ".......",
            ".......",
            ".......",
        });
        map->CalculateAreas();
        auto blocker = NewEntity<TEntity>();
        blocker->PathBlocker = blocker->IsSolid = 1;
        blocker->Collision = 0;
        blocker->X = static_cast<float>(c.Column * TEST_TILE_SIZE);
        blocker->Y = static_cast<float>(c.Row * TEST_TILE_SIZE);
        blocker->CollisionBoxWidth = c.Columns * TEST_TILE_SIZE;
        blocker->CollisionBoxHeight = c.Rows * TEST_TILE_SIZE;
        const auto path = Search(*map, 0, 2, 3, 2);
        EXPECT_TRUE(path) << "a goal the search cannot enter";
        if (path) {
            EXPECT_EQ(CellsOf(*path).back(), c.Goal);
            for (const auto& tile : *path) EXPECT_NE(tile->Blocked, 1) << tile->X << "," << tile->Y;
        }
        DisposeAllEntities();
    }
}

TEST_F(PathFindingTest, NoPathCountsAFailedSearch)
{
    auto map = MakeAsciiMap({
        "I.#...",
        "..#...",
        "..#...",
    });
    auto other = NewEntity<TInsideMapMarker>();
    other->X = CellCentre(4);
    map->CalculateAreas();
    EXPECT_FALSE(Search(*map, 0, 0, 4, 1));
    EXPECT_EQ(PathSearchCount, 1);
    EXPECT_EQ(PathSearchFailures, 1);
}

TEST_F(PathFindingTest, EachWorldUpdateStartsAFrameOfSearchCounts)
{
    auto map = MakeAsciiMap({
        "I.#...",
        "..#...",
    });
    NewEntity<TInsideMapMarker>()->X = CellCentre(4);
    map->CalculateAreas();
    ASSERT_TRUE(Search(*map, 0, 0, 1, 1));
    ASSERT_FALSE(Search(*map, 0, 0, 4, 1));
    ASSERT_EQ(PathSearchCount, 2);
    ASSERT_EQ(PathSearchFailures, 1);
    const int64_t total = TotalPathSearchTime;
    map->Update();
    EXPECT_EQ(PathSearchCount, 0);
    EXPECT_EQ(PathSearchFailures, 0);
    EXPECT_EQ(PathSearchTime, 0);
    EXPECT_EQ(TotalPathSearchTime, total) << "the running total stays";
}

TEST_F(PathFindingTest, SolidPathBlockersAreObstacles)
{
    auto map = MakeAsciiMap({
        "I....",
        ".....",
        ".....",
    });
    map->CalculateAreas();
    auto pillar = NewEntity<TEntity>();
    pillar->PathBlocker = 1;
    pillar->IsSolid = 1;
    pillar->Collision = 0;
    pillar->X = 2 * TEST_TILE_SIZE;
    pillar->Y = TEST_TILE_SIZE;
    pillar->CollisionBoxWidth = pillar->CollisionBoxHeight = TEST_TILE_SIZE;
    auto path = Search(*map, 0, 1, 4, 1);
    ASSERT_TRUE(path);
    for (const auto& cell : CellsOf(*path)) EXPECT_NE(cell, std::make_pair(2, 1));
    EXPECT_EQ(map->Layer(0)->Tile(2, 1)->Blocked, 1);

    // The next search starts from clean marks: the pillar is gone, the way is straight.
    pillar->Dispose();
    path = Search(*map, 0, 1, 4, 1);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->size(), 5u);
    EXPECT_EQ(map->Layer(0)->Tile(2, 1)->Blocked, 0);
    // Searches keep their links to themselves: no tile is left pointing into an old search.
    for (const auto& tile : map->Layer(0)->TileData.Tiles()) {
        EXPECT_EQ(tile->Parent, nullptr);
    }
}

TEST_F(PathFindingTest, TheTimeLimitEndsASearchUncounted)
{
    auto map = MakeAsciiMap({
        "I...................",
        "....................",
        "....................",
    });
    map->CalculateAreas();
    int64_t now = 1000;
    SetClockSource([&] { return now++; });  // every look at the clock takes a millisecond
    const int64_t totalBefore = TotalPathSearchTime;
    EXPECT_FALSE(Search(*map, 0, 0, 19, 2, {0}, 5));
    EXPECT_EQ(PathSearchCount, 0);
    EXPECT_EQ(PathSearchFailures, 0);
    EXPECT_GT(TotalPathSearchTime, totalBefore);
    EXPECT_TRUE(Search(*map, 0, 0, 19, 2, {0}, 1000));
}

TEST_F(PathFindingTest, ALongSearchEndsWhenTheClockRunsOut)
{
    // The goal sits in a walled pocket of its own area: the search walks all of the map's
    // 4,000 cells before it fails, reading the clock less often once it has run a while.
    std::vector<std::string> rows(64, std::string(64, '.'));
    rows[0][0] = 'I';
    rows[61].replace(61, 3, "###");
    rows[62][61] = rows[63][61] = '#';
    rows[63][63] = 'I';
    auto map = MakeAsciiMap(rows);
    map->CalculateAreas();
    struct TCase {
        float Limit;
        bool Finishes;
    };
    for (const TCase& c : {TCase{100, false}, TCase{100000, true}}) {
        ClearFramePathStatistics();
        int64_t now = 1000;
        SetClockSource([&] { return now++; });  // every look at the clock takes a millisecond
        EXPECT_FALSE(Search(*map, 0, 0, 62, 62, {0}, c.Limit)) << c.Limit;
        EXPECT_EQ(PathSearchFailures, c.Finishes ? 1 : 0) << c.Limit;
    }
}

TEST_F(PathFindingTest, ScoresFollowTheGrid)
{
    TMapTile a, b;
    a.X = 2;
    a.Y = 3;
    b.X = 7;
    b.Y = 5;
    EXPECT_EQ(TMap::CalcGScore(a, b), 14);
    b.Y = 3;
    EXPECT_EQ(TMap::CalcGScore(a, b), 10);
    b.Y = 5;
    a.Weight = 3;
    b.Weight = 4;
    EXPECT_EQ(TMap::CalcPathHeuristic(a, b), 14 * 2 + 10 * 3 + 7);
}

// The search keeps a copy of where the walls are between searches: a wall made after one
// search, by any way of writing it, is seen by the next.
TEST_F(PathFindingTest, AWallWrittenBetweenSearchesIsSeen)
{
    const std::vector<std::pair<const char*, std::function<void(TMapLayer&)>>> writes = {
        {"field", [](TMapLayer& layer) { layer.Tile(2, 0)->CollisionFrame = 0; }},
        {"SetTileCollision", [](TMapLayer& layer) { SetTileCollision(*layer.Tile(2, 0), 0); }},
        {"reflection",
         [](TMapLayer& layer) { TypeIdOf<TMapTile>()->FindField("CollisionFrame")->SetInt(*layer.Tile(2, 0), 0); }},
        {"value of another tile",
         [](TMapLayer& layer) { layer.Tile(2, 0)->CollisionFrame = layer.Tile(0, 1)->CollisionFrame; }},
        {"another tile in the cell",
         [](TMapLayer& layer) {
             auto wall = layer.Tile(2, 0)->Copy();
             wall->CollisionFrame = 0;
             layer.TileData.Set(2, 0, wall);
             layer.UpdatePathNodes();
         }},
    };
    for (const auto& [name, write] : writes) {
        auto map = MakeAsciiMap({
            "I...",
            "#...",
        });
        map->CalculateAreas();
        TMapLayer& layer = *map->Layer(0);
        layer.Tile(2, 0)->CollisionMode = 0;  // a wall type without a shape: still open
        ASSERT_TRUE(Search(*map, 0, 0, 3, 0));
        EXPECT_EQ(CellsOf(*Search(*map, 0, 0, 3, 0)), (TCells{{0, 0}, {1, 0}, {2, 0}, {3, 0}})) << name;

        write(layer);
        const auto path = Search(*map, 0, 0, 3, 0);
        ASSERT_TRUE(path) << name;
        const TCells cells = CellsOf(*path);
        EXPECT_EQ(std::count(cells.begin(), cells.end(), std::make_pair(2, 0)), 0) << name;
        EXPECT_EQ(cells.back(), std::make_pair(3, 0)) << name;
        DisposeAllEntities();
    }
}

// Each layer's walls are its own, also when searches take turns on the layers.
TEST_F(PathFindingTest, SearchesTakingTurnsOnLayersSeeEachLayersWalls)
{
    auto map = MakeAsciiMap({
        "....",
        "....",
    });
    map->AddLayer(std::make_shared<TMapLayer>());
    map->Layer(1)->Resize(4, 2);
    for (int layer = 0; layer < 2; ++layer)
        for (const auto& tile : map->Layer(layer)->TileData.Tiles()) tile->InsideArea = 1;
    TMapTile& wall = *map->Layer(1)->Tile(2, 0);
    wall.CollisionFrame = 0;
    wall.CollisionMode = 0;
    auto search = [&](int layer) {
        auto path = map->CalculatePath(CellCentre(0), CellCentre(0), CellCentre(3), CellCentre(0), layer, {0}, 0, 1000);
        return path ? CellsOf(*path) : TCells{};
    };
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(search(0), (TCells{{0, 0}, {1, 0}, {2, 0}, {3, 0}})) << round;
        const TCells aroundTheWall = search(1);
        ASSERT_FALSE(aroundTheWall.empty()) << round;
        EXPECT_EQ(std::count(aroundTheWall.begin(), aroundTheWall.end(), std::make_pair(2, 0)), 0) << round;
    }
}

// Random walls, a solid blocker and the crossing paths of walkers, whose weights spread F far
// and make cells come back to the open list: every search finds what the plain one finds.
// Maps without walkers have many cells of equal F, where the place a cell keeps when it comes
// back decides which is taken first.
TEST_F(PathFindingTest, SearchesMatchThePlainSearchAmongWeightedPaths)
{
    constexpr int COLUMNS = 24, ROWS = 16, STEPS = 40;
    struct TCase {
        unsigned MapSeed;
        int Walkers;
    };
    for (const auto [mapSeed, walkerCount] : {TCase{1, 12}, {2, 12}, {3, 12}, {4, 12}, {4, 0}, {10, 0}, {12, 0}}) {
        std::mt19937 random(mapSeed);
        std::vector<std::string> rows(ROWS, std::string(COLUMNS, '.'));
        for (auto& row : rows)
            for (char& cell : row)
                if (random() % 5 == 0) cell = '#';
        for (const auto& [column, row] : {std::pair{2, 2}, {21, 2}, {2, 13}, {21, 13}}) rows[row][column] = 'I';
        auto map = MakeAsciiMap(rows);
        map->CalculateAreas();
        CurrentMap = map;
        TMapLayer& layer = *map->Layer(0);
        std::vector<std::pair<int, int>> open;
        for (int column = 0; column < COLUMNS; ++column)
            for (int row = 0; row < ROWS; ++row)
                if (layer.Tile(column, row)->InsideArea != 0 && rows[row][column] != '#')
                    open.emplace_back(column, row);
        ASSERT_GT(open.size(), 50u) << mapSeed;
        auto pick = [&] { return open[random() % open.size()]; };

        auto blocker = NewEntity<TEntity>();
        blocker->PathBlocker = blocker->IsSolid = 1;
        blocker->Collision = 0;
        const auto [bc, br] = pick();
        blocker->X = static_cast<float>(bc * TEST_TILE_SIZE);
        blocker->Y = static_cast<float>(br * TEST_TILE_SIZE);
        blocker->CollisionBoxWidth = blocker->CollisionBoxHeight = TEST_TILE_SIZE;
        // Paths taken through SetPath keep their cells, the others are looked up by tile.
        std::vector<std::shared_ptr<TEntity>> walkers;
        for (int w = 0; w < walkerCount; ++w) {
            auto [column, row] = pick();
            TTilePath path;
            for (int step = 0; step < STEPS; ++step) {
                path.push_back(layer.TileData.At(column, row));
                column = std::clamp(column + static_cast<int>(random() % 3) - 1, 0, COLUMNS - 1);
                row = std::clamp(row + static_cast<int>(random() % 3) - 1, 0, ROWS - 1);
            }
            auto walker = NewEntity<TEntity>();
            if (w % 2 == 0) walker->SetPath(path, 1.0f, blocker, 0);
            else walker->_currentPath = path;
            walkers.push_back(walker);
        }

        for (int pair = 0; pair < 16; ++pair) {
            const auto [c0, r0] = pick();
            const auto [c1, r1] = pick();
            // The weights the search will draw: one number per path tile, walkers in list order.
            const int32_t seed = static_cast<int32_t>(mapSeed * 100 + pair + 1);
            SeedRnd(seed);
            std::map<TMapTile*, uint16_t> weights;
            for (const auto& walker : walkers)
                for (const auto& tile : *walker->_currentPath) {
                    const double weight = Rnd(80, 150);
                    weights[tile.get()] = static_cast<uint16_t>(static_cast<int64_t>(weights[tile.get()] + weight));
                }
            SeedRnd(seed);
            const auto found = Search(*map, c0, r0, c1, r1);
            const std::string where = std::to_string(mapSeed) + ": " + std::to_string(c0) + "," +
                                      std::to_string(r0) + " to " + std::to_string(c1) + "," + std::to_string(r1);
            if (layer.Tile(c1, r1)->Blocked == 1) continue;  // the goal moves off the blocker
            for (const auto& [tile, weight] : weights) tile->Weight = weight;
            const auto plain = PlainSearch(layer, c0, r0, c1, r1);
            for (const auto& [tile, weight] : weights) tile->Weight = 0;
            ASSERT_EQ(found.has_value(), plain.has_value()) << where;
            if (found) {
                EXPECT_EQ(CellsOf(*found), *plain) << where;
            }
        }
        CurrentMap.reset();
        DisposeAllEntities();
    }
}

TEST_F(PathFindingTest, SearchesAcrossRowsOfWallsMatchThePlainSearch)
{
    // Rows of walls with one gap each, a few pillars (two touch only at a corner), crowded
    // paths whose weights reach thousands, and one walked over so often that its cell's
    // weight wraps past 16 bits.
    constexpr int COLUMNS = 40, ROWS = 33;
    std::vector<std::string> rows(ROWS, std::string(COLUMNS, '.'));
    for (int row = 8; row < ROWS; row += 8)
        for (int column = 0; column < COLUMNS; ++column)
            if (std::abs(column - (row * 13) % (COLUMNS - 4) - 2) > 1) rows[row][column] = '#';
    for (const auto& [column, row] : {std::pair{5, 3}, {6, 4}, {20, 12}, {30, 27}}) rows[row][column] = '#';
    rows[1][1] = 'I';
    auto map = MakeAsciiMap(rows);
    map->CalculateAreas();
    CurrentMap = map;
    TMapLayer& layer = *map->Layer(0);

    std::mt19937 random(7);
    std::vector<std::shared_ptr<TEntity>> walkers;
    for (int w = 0; w < 30; ++w) {
        int column = static_cast<int>(random() % COLUMNS), row = static_cast<int>(random() % ROWS);
        TTilePath path;
        for (int step = 0; step < 120; ++step) {
            path.push_back(layer.TileData.At(column, row));
            column = std::clamp(column + static_cast<int>(random() % 3) - 1, 0, COLUMNS - 1);
            row = std::clamp(row + static_cast<int>(random() % 3) - 1, 0, ROWS - 1);
        }
        auto walker = NewEntity<TEntity>();
        walker->SetPath(path, 1.0f, walker, 0);
        walkers.push_back(walker);
    }
    auto pacer = NewEntity<TEntity>();
    pacer->_currentPath = TTilePath(700, layer.TileData.At(10, 20));
    walkers.push_back(pacer);

    struct TPair {
        int C0, R0, C1, R1;
    };
    const TPair pairs[] = {
        {1, 1, 38, 31},  {38, 31, 1, 1},  {0, 0, 39, 31}, {20, 4, 20, 28}, {2, 30, 37, 2},
        {10, 19, 10, 21}, {10, 20, 30, 5}, {7, 7, 7, 7},   {7, 7, 8, 6},   {4, 4, 7, 3},
    };
    for (const TPair& pair : pairs) {
        const std::string where = std::to_string(pair.C0) + "," + std::to_string(pair.R0) + " to " +
                                  std::to_string(pair.C1) + "," + std::to_string(pair.R1);
        // The weights the search draws: one number per path tile, walkers in list order.
        SeedRnd(pair.C0 * 1000 + pair.R1 + 1);
        std::map<TMapTile*, uint16_t> weights;
        for (const auto& walker : walkers)
            for (const auto& tile : *walker->_currentPath) {
                const double weight = Rnd(80, 150);
                weights[tile.get()] = static_cast<uint16_t>(static_cast<int64_t>(weights[tile.get()] + weight));
            }
        const int32_t drawn = RndSeed();
        SeedRnd(pair.C0 * 1000 + pair.R1 + 1);
        const auto found = Search(*map, pair.C0, pair.R0, pair.C1, pair.R1);
        EXPECT_EQ(RndSeed(), drawn) << where << ": one number per path tile";
        for (const auto& [tile, weight] : weights) tile->Weight = weight;
        const auto plain = PlainSearch(layer, pair.C0, pair.R0, pair.C1, pair.R1);
        for (const auto& [tile, weight] : weights) tile->Weight = 0;
        ASSERT_TRUE(plain.has_value()) << where;
        ASSERT_TRUE(found.has_value()) << where;
        EXPECT_EQ(CellsOf(*found), *plain) << where;
    }
    CurrentMap.reset();
    DisposeAllEntities();
}


// The server window shows the frame's search time: searches of a fraction of a millisecond
// each add that fraction, where whole milliseconds would add nothing.
TEST_F(PathFindingTest, ACompletedSearchAddsItsTimeWithTheFraction)
{
    auto map = MakeAsciiMap({
        "I.......",
        "........",
    });
    map->CalculateAreas();
    ASSERT_TRUE(Search(*map, 0, 0, 7, 1));
    ASSERT_TRUE(Search(*map, 7, 1, 0, 0));
    EXPECT_EQ(PathSearchCount, 2);
    EXPECT_GT(PathSearchTime, 0.0f);
    EXPECT_NE(PathSearchTime, std::floor(PathSearchTime));

    // On a replaced clock, where every look takes a millisecond, the search counts them.
    ClearFramePathStatistics();
    int64_t now = 1000;
    SetClockSource([&] { return now++; });
    ASSERT_TRUE(Search(*map, 0, 0, 7, 1));
    EXPECT_GE(PathSearchTime, 1.0f);
    EXPECT_EQ(PathSearchTime, std::floor(PathSearchTime));
}
