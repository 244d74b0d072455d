// Writes the test map "Bin/Maps/test.map" with the game's own map writer: a walled yard of
// five layers over the yard tileset (drawn by Bin/Graphics/Tilesets/make_tileset.py).
//   drovask-make-test-map <content folder>
#include "engine/graphics/image.h"
#include "world/entity.h"
#include "world/map.h"
#include "world/shader_fx/reflection_zone.h"
#include "world/shader_fx/shader_fx_classes.h"
#include "world/world_classes.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {
// Frames of the yard tileset, 8 to a row.
constexpr int GRASS = 0, GRASS_TUFT = 1, DIRT = 2, FLOOR = 3, WALL = 8, CRATE = 9, SOLID = 15;
// Both in tiles, and shared by every layer, so valid columns run 0 to 23 and rows 0 to 17.
constexpr int WIDTH = 24, HEIGHT = 18;

std::shared_ptr<TMapLayer> NewLayer(TMap& map)
{
    auto layer = std::make_shared<TMapLayer>();
    map.AddLayer(layer);
    layer->Resize(WIDTH, HEIGHT);
    return layer;
}

// The frame changes only the picture: a crate gets the same SOLID collision frame as a wall, so
// both block alike.
void Wall(TMapTile& tile, int frame)
{
    tile.Frame = frame;
    tile.CollisionFrame = SOLID;
    tile.CollisionMode = 0;
}
}  // namespace

int main(int argc, char** argv)
{
    // Exit code 2 means wrong arguments, 1 a map that could not be written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <content folder>\n", argv[0]);
        return 2;
    }
    RegisterWorldClasses();
    RegisterShaderEffectClasses();
    TMap map;
    map.Name = "Test Yard";
    map.Author = "Drovask";
    map.Comments = "A walled yard with a hut, for trying the world code.";
    map.Tileset = std::make_shared<TImage>();
    map.Tileset->URL = "pak::Bin\\Config\\Tilesets\\yard.ini";

    auto ground = NewLayer(map);
    for (int x = 0; x < WIDTH; ++x) {
        for (int y = 0; y < HEIGHT; ++y) {
            TMapTile& tile = *ground->TileData.At(x, y);
            bool path = y == HEIGHT / 2 || x == WIDTH / 2;
            bool hutFloor = x >= 15 && x <= 20 && y >= 3 && y <= 7;
            // The hut floor is tested first, then the path, so tufts fall only on open grass. The
            // remainder scatters them identically on every run: in row 5, column 1 gives 7 + 15 =
            // 22, a multiple of 11, hence a tuft.
            tile.Frame = hutFloor ? FLOOR : path ? DIRT : ((x * 7 + y * 3) % 11 == 0 ? GRASS_TUFT : GRASS);
        }
    }

    auto walls = NewLayer(map);
    for (int x = 0; x < WIDTH; ++x) {
        Wall(*walls->TileData.At(x, 0), WALL);
        Wall(*walls->TileData.At(x, HEIGHT - 1), WALL);
    }
    for (int y = 0; y < HEIGHT; ++y) {
        Wall(*walls->TileData.At(0, y), WALL);
        Wall(*walls->TileData.At(WIDTH - 1, y), WALL);
    }
    // The hut's outline lies one tile outside the floor laid above (columns 15 to 20, rows 3 to
    // 7). Skipping column 17 in row 2 leaves a one-tile doorway in the north wall.
    for (int x = 14; x <= 21; ++x) {
        if (x != 17) Wall(*walls->TileData.At(x, 2), WALL);
        Wall(*walls->TileData.At(x, 8), WALL);
    }
    for (int y = 2; y <= 8; ++y) {
        Wall(*walls->TileData.At(14, y), WALL);
        Wall(*walls->TileData.At(21, y), WALL);
    }
    Wall(*walls->TileData.At(5, 4), CRATE);
    Wall(*walls->TileData.At(6, 4), CRATE);
    Wall(*walls->TileData.At(5, 13), CRATE);

    // Three blank layers on top of ground and walls make up the five.
    for (int i = 0; i < 3; ++i) NewLayer(map);
    map.OnGet_Size();

    // A pond of water in the yard's south-west that mirrors what stands above it.
    auto pond = NewEntity<TReflectionZone>();
    pond->Name = "Pond";
    // Positions and boxes are in pixels, 16 to a tile: the pond starts at (112, 192) and measures
    // 64 by 48, covering columns 7 to 10 and rows 12 to 14, clear of the crate at column 5.
    pond->X = 7 * 16;
    pond->Y = 12 * 16;
    pond->BoundingBoxWidth = pond->CollisionBoxWidth = 4 * 16;
    pond->BoundingBoxHeight = pond->CollisionBoxHeight = 3 * 16;

    std::string target = std::string(argv[1]) + "/Bin/Maps/test.map";
    if (!map.Save(target)) {
        std::fprintf(stderr, "could not write %s\n", target.c_str());
        return 1;
    }
    std::printf("wrote %s\n", target.c_str());
    map.Dispose();
    return 0;
}
