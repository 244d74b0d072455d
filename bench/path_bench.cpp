// Path searches per second on a 256 x 256 grid with 30% walls over 1,000 fixed random
// start/goal pairs: the map's A* against libtcod's A* on the same grid and pairs. Both sides
// allow the same moves: the eight neighbours, but no diagonal step past a wall at its corner,
// so both must find a path for the same pairs. The last line prints "astar/libtcod ratio: X",
// the map's time over libtcod's (at most 1.0 is the aim).
#include "engine/graphics/image.h"
#include "world/map.h"

#include <libtcod/path.h>

#include <algorithm>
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

struct TGrid {
    std::vector<bool> Walls;
    bool Wall(int column, int row) const
    {
        return column < 0 || row < 0 || column >= SIDE || row >= SIDE || Walls[column * SIDE + row];
    }
};

// libtcod's step cost with the map's move rule: a diagonal step needs both cells beside it
// open (0 forbids a step; libtcod multiplies diagonal steps by its diagonal cost itself).
float StepCost(int fromColumn, int fromRow, int toColumn, int toRow, void* data)
{
    const auto& grid = *static_cast<const TGrid*>(data);
    if (grid.Wall(toColumn, toRow)) return 0.0f;
    if (fromColumn != toColumn && fromRow != toRow &&
        (grid.Wall(fromColumn, toRow) || grid.Wall(toColumn, fromRow)))
        return 0.0f;
    return 1.0f;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

int main()
{
    std::mt19937 random(20261214);
    std::bernoulli_distribution wall(WALL_SHARE);
    TGrid grid;
    std::vector<bool>& walls = grid.Walls;
    walls.resize(SIDE * SIDE);
    for (std::size_t i = 0; i < walls.size(); ++i) walls[i] = wall(random);

    TMap map;
    auto tileset = std::make_shared<TImage>();
    tileset->Width = tileset->Height = TILE;
    map.Tileset = tileset;
    map.AddLayer(std::make_shared<TMapLayer>());
    map.Resize(SIDE, SIDE);
    for (int column = 0; column < SIDE; ++column) {
        for (int row = 0; row < SIDE; ++row) {
            const bool isWall = walls[column * SIDE + row];
            TMapTile& tile = *map.Layer(0)->Tile(column, row);
            // Every open cell counts as inside an area, so every pair may start a search.
            tile.InsideArea = isWall ? 0 : 1;
            if (isWall) tile.CollisionFrame = tile.CollisionMode = 0;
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
    std::vector<bool> found(PAIRS, false);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < PAIRS; ++i) {
        const auto& [from, to] = pairs[i];
        found[i] = map.CalculatePath(from.column * TILE + TILE / 2.0f, from.row * TILE + TILE / 2.0f,
                                     to.column * TILE + TILE / 2.0f, to.row * TILE + TILE / 2.0f, 0, blocking, 0,
                                     1e9f)
                       .has_value();
    }
    const double astarMs = MillisecondsSince(start);

    TCOD_Path* tcodPath = TCOD_path_new_using_function(SIDE, SIDE, StepCost, &grid, 1.4f);
    std::vector<bool> tcodFound(PAIRS, false);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < PAIRS; ++i) {
        const auto& [from, to] = pairs[i];
        tcodFound[i] = TCOD_path_compute(tcodPath, from.column, from.row, to.column, to.row);
    }
    const double tcodMs = MillisecondsSince(start);
    TCOD_path_delete(tcodPath);
    map.Dispose();

    const auto count = [](const std::vector<bool>& flags) {
        return static_cast<int>(std::count(flags.begin(), flags.end(), true));
    };
    int disagreements = 0;
    for (int i = 0; i < PAIRS; ++i) disagreements += found[i] != tcodFound[i] ? 1 : 0;
    std::printf("astar: %d searches, %d paths found, %.1f ms, %.0f searches/s\n", PAIRS, count(found), astarMs,
                PAIRS / (astarMs / 1000.0));
    std::printf("libtcod: %d searches, %d paths found, %.1f ms, %.0f searches/s\n", PAIRS, count(tcodFound), tcodMs,
                PAIRS / (tcodMs / 1000.0));
    std::printf("pairs where one side found a path and the other did not: %d\n", disagreements);
    std::printf("astar/libtcod ratio: %.2f\n", astarMs / tcodMs);
    return 0;
}
