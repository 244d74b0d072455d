/*
 * Exercises the map model in memory: building, resizing and shifting layers, filling layer slots,
 * size and tile look-ups, copying a tile and the small network state. Tests that rebuild or
 * rearrange a grid end with ExpectGridConsistent, which compares each tile's links with the cells
 * that now surround it. Look-ups in pixels need a tileset, which TilesetOf supplies as bare sizes
 * and a frame count.
 */
#include "engine/graphics/image.h"
#include "world/map.h"
#include "world_test_support.h"

namespace {

// Every tile sits at its cell and every neighbour link points at the true adjacent cell.
void ExpectGridConsistent(const TMapLayer& layer)
{
    // A failed ASSERT leaves only this helper; the calling test goes on. For a 0 x 0 layer the
    // loops do nothing and these two size checks are all that is left.
    ASSERT_EQ(layer.TileData.Width(), layer.Width);
    ASSERT_EQ(layer.TileData.Height(), layer.Height);
    for (int x = 0; x < layer.Width; ++x) {
        for (int y = 0; y < layer.Height; ++y) {
            const TMapTile& tile = *layer.TileData.At(x, y);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    // Link [i][j] stands for the offset (i - 1, j - 1): link [0][2] of cell 3,3 is
                    // cell 2,4. The middle one would be the tile itself and must be null.
                    TMapTile* expected = (i == 1 && j == 1) ? nullptr : layer.Tile(x + i - 1, y + j - 1);
                    ASSERT_EQ(tile.Neighbours[i][j], expected) << "cell " << x << "," << y << " link " << i << j;
                }
        }
    }
}

std::shared_ptr<TImage> TilesetOf(int size, int frames)
{
    auto image = std::make_shared<TImage>();
    image->Width = image->Height = size;
    image->FrameCount = frames;
    return image;
}

TEST(MapModel, NewLayerIsSixteenByFourteenDefaultTiles)
{
    TMapLayer layer;
    ASSERT_EQ(layer.Width, 16);
    ASSERT_EQ(layer.Height, 14);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 14; ++y) {
            const TMapTile& tile = *layer.TileData.At(x, y);
            EXPECT_EQ(tile.Frame, -1);
            EXPECT_EQ(tile.Alpha, 1.0f);
            EXPECT_EQ(tile.Red + tile.Green + tile.Blue, 3 * 255);
            EXPECT_EQ(tile.CollisionFrame, -1);
            EXPECT_EQ(tile.CollisionMode, -1);
            EXPECT_EQ(tile.X, x);
            EXPECT_EQ(tile.Y, y);
        }
    ExpectGridConsistent(layer);
    layer.Dispose();
}

TEST(MapModel, ResizeKeepsTilesThatFitAndRelinks)
{
    struct Case {
        int width, height, kept;
    };
    // What is kept is the overlap with 16 x 14: 20 x 20 keeps 16 * 14 = 224 tiles, 8 x 5 keeps 40
    // and 0 x 0 none.
    for (Case c : {Case{20, 20, 224}, Case{8, 5, 40}, Case{16, 14, 224}, Case{1, 1, 1}, Case{0, 0, 0}}) {
        TMapLayer layer;
        // Set after the tiles were built, so the check for 3 below also shows that Resize passes
        // the index on to the tiles it keeps.
        layer.LayerIndex = 3;
        std::vector<TMapTile*> old;
        // Filled column by column, so cell x,y is at x * 14 + y; 2,3 is at 31. These pointers do
        // not own their tiles. Those that Resize drops may be gone afterwards, so the list is only
        // compared with, never dereferenced.
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 14; ++y) old.push_back(layer.TileData.At(x, y).get());
        layer.Resize(c.width, c.height);
        int kept = 0;
        for (int x = 0; x < c.width; ++x)
            for (int y = 0; y < c.height; ++y) {
                const TMapTile& tile = *layer.TileData.At(x, y);
                EXPECT_EQ(tile.X, x);
                EXPECT_EQ(tile.Y, y);
                EXPECT_EQ(tile.Layer, 3);
                if (x < 16 && y < 14) {
                    EXPECT_EQ(&tile, old[x * 14 + y]);
                    ++kept;
                } else {
                    EXPECT_EQ(tile.Frame, -1);
                }
            }
        EXPECT_EQ(kept, c.kept) << c.width << "x" << c.height;
        ExpectGridConsistent(layer);
        layer.Dispose();
    }
}

TEST(MapModel, ShiftRotatesWithWrapAroundInBothDirections)
{
    struct Case {
        int dx, dy;
        std::vector<int> columns;  // old column now in new columns 0..3
        std::vector<int> rows;     // old row now in new rows 0..2
    };
    // New column x shows old column x + dx, wrapped to the width, so a shift of 1 moves the
    // picture left. With 4 columns -5 acts as -1 and 4 as no shift; with 3 rows -2 and 7 both act
    // as 1.
    const Case cases[] = {
        {1, 0, {1, 2, 3, 0}, {0, 1, 2}},
        {-1, 0, {3, 0, 1, 2}, {0, 1, 2}},
        {-5, 0, {3, 0, 1, 2}, {0, 1, 2}},
        {4, -2, {0, 1, 2, 3}, {1, 2, 0}},
        {0, 7, {0, 1, 2, 3}, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        TMapLayer layer;
        layer.Resize(4, 3);
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 3; ++y) layer.TileData.At(x, y)->Frame = x * 10 + y;
        layer.Shift(c.dx, c.dy);
        std::vector<TMapTile*> seen;
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 3; ++y) {
                const TMapTile& tile = *layer.TileData.At(x, y);
                EXPECT_EQ(tile.Frame, c.columns[x] * 10 + c.rows[y]) << "shift " << c.dx << "," << c.dy;
                // The tile keeps the coordinates it had.
                EXPECT_EQ(tile.X, c.columns[x]);
                seen.push_back(layer.TileData.At(x, y).get());
            }
        // Sorting brings equal pointers together, so unique returns the end only if all 12 cells
        // hold different tiles.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "a tile sits in two cells";
        ExpectGridConsistent(layer);
        layer.Dispose();
    }
}

TEST(MapModel, AddLayerReusesTheSlotThatRemoveLayerEmptied)
{
    TMap map;
    auto a = std::make_shared<TMapLayer>(), b = std::make_shared<TMapLayer>(), c = std::make_shared<TMapLayer>();
    map.AddLayer(a);
    map.AddLayer(b);
    map.RemoveLayer(a);
    EXPECT_EQ(a->LayerIndex, -1);
    // The emptied slot stays in place, so the list is still two long while only one layer counts.
    EXPECT_EQ(map.Layers.size(), 2u);
    EXPECT_EQ(GetMapLayerCount(map), 1);
    map.AddLayer(c);
    EXPECT_EQ(c->LayerIndex, 0);
    EXPECT_EQ(map.Layers[0], c);
    EXPECT_EQ(map.Layers.size(), 2u);
    map.Dispose();
    a->Dispose();
}

TEST(MapModel, SizeQueries)
{
    TMap map;
    EXPECT_EQ(GetMapWidth(map, 1), 0);
    auto wide = std::make_shared<TMapLayer>(), tall = std::make_shared<TMapLayer>();
    wide->Resize(30, 5);
    tall->Resize(10, 40);
    map.AddLayer(wide);
    map.AddLayer(tall);
    EXPECT_EQ(GetMapWidth(map, 1), 30);  // no tileset: tiles
    map.Tileset = TilesetOf(16, 4);
    // Width comes from the wide layer and height from the tall one: 30 * 16 = 480 and 40 * 16 =
    // 640 pixels. A last argument of 0 asks for tiles instead.
    EXPECT_EQ(GetMapWidth(map, 1), 480);
    EXPECT_EQ(GetMapHeight(map, 1), 640);
    EXPECT_EQ(GetMapHeight(map, 0), 40);
    map.OnGet_Size();
    EXPECT_EQ(map.Width, 30);
    EXPECT_EQ(map.Height, 40);
    map.Width = 12;
    map.Height = 9;
    map.OnSet_Size();
    EXPECT_EQ(wide->Width, 12);
    EXPECT_EQ(tall->Height, 9);
    map.Dispose();
    EXPECT_TRUE(map.Layers.empty());
    EXPECT_EQ(map.Tileset, nullptr);
}

TEST(MapModel, FindTileByPositionTruncatesTowardZero)
{
    TMap map;
    map.Tileset = TilesetOf(16, 4);
    map.AddLayer(std::make_shared<TMapLayer>());
    struct Case {
        int x, y, layer, column, row;  // column -1: no tile
    };
    // -1 / 16 truncates to 0 and so still finds column 0, while -16 gives -1 and finds nothing.
    // 255,223 is the last pixel of tile 15,13; 256 and 224 are the first ones past the 16 x 14
    // grid. Layers 1 and -1 do not exist.
    for (Case c : {Case{-1, 5, 0, 0, 0}, Case{-16, 5, 0, -1, 0}, Case{17, 33, 0, 1, 2}, Case{255, 223, 0, 15, 13},
                   Case{256, 0, 0, -1, 0}, Case{0, 224, 0, -1, 0}, Case{0, 0, 1, -1, 0}, Case{0, 0, -1, -1, 0}}) {
        auto tile = map.FindTileByPosition(c.x, c.y, c.layer);
        if (c.column < 0) {
            EXPECT_EQ(tile, nullptr) << c.x << "," << c.y;
        } else {
            ASSERT_NE(tile, nullptr) << c.x << "," << c.y;
            EXPECT_EQ(tile->X, c.column);
            EXPECT_EQ(tile->Y, c.row);
        }
    }
    map.Dispose();
}

TEST(MapModel, CheckAndGetTileWantsACollisionTypeAndAValidFrame)
{
    TMap map;
    map.Tileset = TilesetOf(16, 4);
    auto layer = std::make_shared<TMapLayer>();
    map.AddLayer(layer);
    TMapTile& tile = *layer->TileData.At(2, 3);
    struct Case {
        int frame, mode;
        bool found;
    };
    // The tileset has four frames, so 3 is the last valid one and 4 is past the end. Mode -1 means
    // no collision type, which rules the tile out even with a valid frame.
    for (Case c : {Case{1, -1, false}, Case{1, 0, true}, Case{3, 2, true}, Case{4, 0, false}, Case{-1, 0, false}}) {
        tile.CollisionFrame = c.frame;
        tile.CollisionMode = c.mode;
        EXPECT_EQ(layer->CheckAndGetTile(map, 2, 3) != nullptr, c.found) << c.frame << "/" << c.mode;
    }
    EXPECT_EQ(layer->CheckAndGetTile(map, 16, 0), nullptr);
    map.Dispose();
}

TEST(MapModel, TileCopyLeavesPathAndAreaData)
{
    TMapTile tile;
    tile.Frame = 7;
    tile.Alpha = 0.5f;
    tile.Green = 3;
    tile.FlipVertical = 1;
    tile.CollisionFrame = 2;
    tile.CollisionMode = 4;
    tile.X = 9;
    tile.Y = 8;
    tile.Layer = 2;
    tile.GScore = 5;
    tile.InsideArea = 1;
    auto copy = tile.Copy();
    EXPECT_EQ(copy->Frame, 7);
    EXPECT_EQ(copy->Alpha, 0.5f);
    EXPECT_EQ(copy->Green, 3);
    EXPECT_EQ(copy->FlipVertical, 1);
    EXPECT_EQ(copy->CollisionMode, 4);
    EXPECT_EQ(copy->X, 9);
    EXPECT_EQ(copy->Layer, 2);
    EXPECT_EQ(copy->GScore, 0);
    EXPECT_EQ(copy->InsideArea, 0);
}

TEST(MapModel, NetworkStateIsTwoBytes)
{
    TMap map;
    map.NightTime = 1;
    auto stream = StreamOf({});
    map.SaveNetworkState(*stream);
    EXPECT_EQ(BytesOf(*stream), (std::vector<uint8_t>{1, 255}));
    TMap other;
    stream->Seek(0);
    other.LoadNetworkState(*stream);
    EXPECT_EQ(other.NightTime, 1);
    EXPECT_EQ(other.GameMode, 255);
}

}  // namespace
