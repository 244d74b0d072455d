/*
 * Checks how CalculateAreas floods the inside of buildings, starting from the inside markers on a
 * map. Maps are drawn as text, where '#' is a wall, 'I' an inside marker and 'O' an outside
 * marker. The fill writes its result into the tiles, into the Zone of entities standing in the
 * area and into the map's encapsulated flag. Markers are taken from the global EntityList, so
 * their order there matters and leftovers from an earlier map would take part.
 */
#include "ascii_map.h"
#include "world/area_classes.h"
#include "world_test_support.h"

class InsideAreasTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        RegisterAreaClasses();
    }
    // Returns the tile itself on layer 0, not a copy. The coordinates must lie within the layer.
    static TMapTile& At(const TMap& map, int column, int row) { return *map.Layer(0)->Tile(column, row); }
    // One character per tile: '#' wall, 'x' inside with a marker, 's' inside without one
    // (a seed or a tile stopped by a separator), '.' outside.
    static std::vector<std::string> Picture(const TMap& map)
    {
        const TMapLayer& layer = *map.Layer(0);
        std::vector<std::string> rows;
        for (int row = 0; row < layer.Height; ++row) {
            std::string line;
            for (int column = 0; column < layer.Width; ++column) {
                const TMapTile& tile = *layer.Tile(column, row);
                // Walls are tested first, so a wall the fill has touched still shows as '#'.
                if (tile.CollisionMode == 0 && tile.CollisionFrame >= 0) line += '#';
                else if (tile.InsideArea == 0) line += '.';
                else line += tile.InsideAreaMarker.lock() ? 'x' : 's';
            }
            rows.push_back(line);
        }
        return rows;
    }
};

TEST_F(InsideAreasTest, MarkersAreColouredInListOrder)
{
    auto map = MakeAsciiMap({"#######", "#IIII.#", "#######"});
    map->CalculateAreas();
    const int expected[4][3] = {{192, 144, 160}, {128, 160, 192}, {192, 176, 224}, {128, 192, 128}};
    int n = 0;
    for (const auto& entity : EntityList.ToVector()) {
        auto marker = std::dynamic_pointer_cast<TInsideMapMarker>(entity);
        // The map creates no entities other than its markers; another one would stop the test
        // here.
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->AreaColorRed, expected[n][0]);
        EXPECT_EQ(marker->AreaColorGreen, expected[n][1]);
        EXPECT_EQ(marker->AreaColorBlue, expected[n][2]);
        ++n;
    }
    EXPECT_EQ(n, 4);
}

TEST_F(InsideAreasTest, FillStopsAtWallsAndLeavesTheSeedUnmarked)
{
    auto map = MakeAsciiMap({
        "#######",
        "#I..#..",
        "#...#..",
        "#######",
    });
    map->CalculateAreas();
    // The tile under the marker is inside but gets no marker reference, hence the 's' at column 1.
    // The tiles right of the wall are not reached.
    EXPECT_EQ(Picture(*map), (std::vector<std::string>{
                                 "#######",
                                 "#sxx#..",
                                 "#xxx#..",
                                 "#######",
                             }));
    EXPECT_EQ(At(*map, 5, 1).InsideAreaTested, 0);
    // The fill spreads in four directions and not diagonally: it tests the wall beside the seed at
    // (0, 1) but does not get to the corner at (0, 0).
    EXPECT_EQ(At(*map, 0, 0).InsideAreaTested, 0);
    EXPECT_EQ(At(*map, 0, 1).InsideAreaTested, 1);
    EXPECT_EQ(map->InsideAreaEncapsulated, 1);
}

TEST_F(InsideAreasTest, OutsideMarkersDecideEncapsulation)
{
    struct Case {
        std::vector<std::string> rows;
        int encapsulated;
    };
    // The flag drops to 0 when a fill from an inside marker reaches an outside marker. In the
    // first map a wall lies between them, in the second they share a room.
    const Case cases[] = {
        {{"#####...", "#I..#.O.", "#####..."}, 1},
        {{"#####...", "#I.O#...", "#####..."}, 0},
        {{"#####...", "#I...O..", "#####..."}, 0},  // an open wall lets the area out
    };
    for (const Case& c : cases) {
        // Otherwise the markers of the previous map would be filled again on the new one.
        DisposeAllEntities();
        auto map = MakeAsciiMap(c.rows);
        map->CalculateAreas();
        EXPECT_EQ(map->InsideAreaEncapsulated, c.encapsulated) << c.rows[1];
    }
}

TEST_F(InsideAreasTest, ZoneSeparatorsStopTheFillAndSpawnBlockersJoinTheZone)
{
    auto map = MakeAsciiMap({
        "#########",
        "#I......#",
        "#########",
    });
    auto door = NewEntity<TEntity>();  // separates zones by default
    door->X = 5 * TEST_TILE_SIZE;
    door->Y = TEST_TILE_SIZE;
    door->CollisionBoxWidth = door->CollisionBoxHeight = TEST_TILE_SIZE;
    // Keeps the default spawn flags, while the rubble below reverses them. That shows which flag
    // sets which tile field.
    auto crate = NewEntity<TEntity>();
    crate->ZoneSeperator = 0;
    crate->X = 3 * TEST_TILE_SIZE;
    crate->Y = TEST_TILE_SIZE;
    crate->CollisionBoxWidth = crate->CollisionBoxHeight = TEST_TILE_SIZE;
    auto rubble = NewEntity<TEntity>();
    rubble->ZoneSeperator = 0;
    rubble->BlockZombieSpawns = 0;
    rubble->BlockFodderSpawns = 1;
    rubble->X = 4 * TEST_TILE_SIZE;
    rubble->Y = TEST_TILE_SIZE;
    rubble->CollisionBoxWidth = rubble->CollisionBoxHeight = TEST_TILE_SIZE;

    map->CalculateAreas();
    // The door at column 5 is marked inside but gets no marker, and the fill ends there, leaving
    // columns 6 and 7 outside. The crate and rubble at 3 and 4 do not stop it.
    EXPECT_EQ(Picture(*map)[1], "#sxxxs..#");
    EXPECT_EQ(At(*map, 3, 1).StaticEntityOnTop, 1);
    EXPECT_EQ(At(*map, 3, 1).NoFodder, 0);
    EXPECT_EQ(At(*map, 4, 1).NoFodder, 1);
    EXPECT_EQ(At(*map, 4, 1).StaticEntityOnTop, 0);
    // The map was built before the three entities, so its marker is first in the list.
    auto marker = EntityList.ToVector().front();
    EXPECT_EQ(crate->Zone.lock(), marker);
    EXPECT_EQ(rubble->Zone.lock(), marker);
    // The separator itself belongs to no zone.
    EXPECT_EQ(door->Zone.lock(), nullptr);
}

TEST_F(InsideAreasTest, TouchingMarkersLeaveEveryTileToTheFirst)
{
    auto map = MakeAsciiMap({"######", "#I..I#", "######"});
    map->CalculateAreas();
    auto first = EntityList.ToVector().front();
    // Column 4 is the second marker's own tile, and even that one refers to the first marker.
    for (int column = 2; column <= 4; ++column) EXPECT_EQ(At(*map, column, 1).InsideAreaMarker.lock(), first);
}

TEST_F(InsideAreasTest, FillStaysInsideASmallerLayer)
{
    auto map = MakeAsciiMap({"........", "........", "........"});
    auto small = std::make_shared<TMapLayer>();
    map->AddLayer(small);
    // Shrinks the layer after it was added, so it is smaller than the 8x3 map.
    small->Resize(2, 2);
    auto marker = NewEntity<TInsideMapMarker>();
    marker->LayerIndex = 1;
    marker->X = 7 * TEST_TILE_SIZE;  // beyond the small layer: it takes the layer's last column
    marker->Y = 2 * TEST_TILE_SIZE;
    map->CalculateAreas();
    // The marker's row 2 is beyond the layer as well, so the fill starts from the last tile (1, 1)
    // and covers all four.
    for (int column = 0; column < 2; ++column)
        for (int row = 0; row < 2; ++row) EXPECT_EQ(small->Tile(column, row)->InsideArea, 1);
    // The fill stays on the marker's layer.
    EXPECT_EQ(At(*map, 0, 0).InsideArea, 0);
}

TEST_F(InsideAreasTest, ResetKeepsMarkersButClearsTheArea)
{
    auto map = MakeAsciiMap({"####", "#I.#", "####"});
    map->CalculateAreas();
    // Set by hand to the opposite value, so that the 1 below can only come from the reset.
    map->InsideAreaEncapsulated = 0;
    map->ResetInsideArea(0);
    EXPECT_EQ(At(*map, 2, 1).InsideArea, 0);
    EXPECT_EQ(At(*map, 2, 1).InsideAreaTested, 0);
    // The reference is left behind, so a marker on a tile does not prove that it is inside;
    // InsideArea decides.
    EXPECT_NE(At(*map, 2, 1).InsideAreaMarker.lock(), nullptr);
    EXPECT_EQ(map->InsideAreaEncapsulated, 1);
}
