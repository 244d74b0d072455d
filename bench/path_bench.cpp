// Path searches per second on a 256 x 256 grid with 30% walls over 1,000 fixed random
// start/goal pairs: the map's A* against libtcod's A* on the same grid and pairs. The last
// line prints "astar/libtcod ratio: X", the map's time over libtcod's (at most 1.0 is the aim).
#include "engine/graphics/image.h"
#include "world/map.h"

#include <libtcod/fov.h>
#include <libtcod/path.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {
constexpr int SIDE = 256, PAIRS = 1000, TILE = 16;
constexpr double WALL_SHARE = 0.3;

struct TCell {
    int column, row;
};

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

int main()
{
    std::mt19937 random(20261214);
    std::bernoulli_distribution wall(WALL_SHARE);
    std::vector<bool> walls(SIDE * SIDE);
    for (std::size_t i = 0; i < walls.size(); ++i) walls[i] = wall(random);

    TMap map;
    auto tileset = std::make_shared<TImage>();
    tileset->Width = tileset->Height = TILE;
    map.Tileset = tileset;
    map.AddLayer(std::make_shared<TMapLayer>());
    map.Resize(SIDE, SIDE);
    TCOD_Map* grid = TCOD_map_new(SIDE, SIDE);
    for (int column = 0; column < SIDE; ++column) {
        for (int row = 0; row < SIDE; ++row) {
            const bool isWall = walls[column * SIDE + row];
            TMapTile& tile = *map.Layer(0)->Tile(column, row);
            // Every open cell counts as inside an area, so every pair may start a search.
            tile.InsideArea = isWall ? 0 : 1;
            if (isWall) tile.CollisionFrame = tile.CollisionMode = 0;
            TCOD_map_set_properties(grid, column, row, !isWall, !isWall);
        }
    }

    std::uniform_int_distribution<int> coordinate(0, SIDE - 1);
    auto openCell = [&] {
        for (;;) {
            TCell cell{coordinate(random), coordinate(random)};
            if (!walls[cell.column * SIDE + cell.row]) return cell;
        }
    };
    std::vector<std::pair<TCell, TCell>> pairs;
    for (int i = 0; i < PAIRS; ++i) pairs.emplace_back(openCell(), openCell());

    const std::vector<int> blocking = {0};
    int found = 0;
    auto start = std::chrono::steady_clock::now();
    for (const auto& [from, to] : pairs) {
        auto path = map.CalculatePath(from.column * TILE + TILE / 2.0f, from.row * TILE + TILE / 2.0f,
                                      to.column * TILE + TILE / 2.0f, to.row * TILE + TILE / 2.0f, 0, blocking, 0,
                                      1e9f);
        if (path) ++found;
    }
    const double astarMs = MillisecondsSince(start);

    TCOD_Path* tcodPath = TCOD_path_new_using_map(grid, 1.41f);
    int tcodFound = 0;
    start = std::chrono::steady_clock::now();
    for (const auto& [from, to] : pairs)
        if (TCOD_path_compute(tcodPath, from.column, from.row, to.column, to.row)) ++tcodFound;
    const double tcodMs = MillisecondsSince(start);
    TCOD_path_delete(tcodPath);
    TCOD_map_delete(grid);
    map.Dispose();

    std::printf("astar: %d searches, %d found, %.1f ms, %.0f searches/s\n", PAIRS, found, astarMs,
                PAIRS / (astarMs / 1000.0));
    std::printf("libtcod: %d searches, %d found, %.1f ms, %.0f searches/s\n", PAIRS, tcodFound, tcodMs,
                PAIRS / (tcodMs / 1000.0));
    std::printf("astar/libtcod ratio: %.2f\n", astarMs / tcodMs);
    return 0;
}
