#pragma once
// Small maps drawn as text for the area and path tests: one character per tile, rows top to
// bottom. '#' is a wall (the solid collision frame 0, type 0), a digit 1-9 a solid tile of
// that collision type, 'I' and 'O' floor with an inside or outside marker on it, anything
// else plain floor. The tileset is the collision tests' one.
#include "collision_fixture.h"
#include "engine/graphics/image.h"
#include "world/map.h"
#include "world/map_markers.h"

#include <memory>
#include <string>
#include <vector>

constexpr int TEST_TILE_SIZE = 16;

inline std::shared_ptr<TMap> MakeAsciiMap(const std::vector<std::string>& rows)
{
    auto map = std::make_shared<TMap>();
    map->Tileset = CollisionTileset();
    map->AddLayer(std::make_shared<TMapLayer>());
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows.front().size());
    map->Resize(width, height);
    TMapLayer& layer = *map->Layer(0);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            TMapTile& tile = *layer.Tile(column, row);
            const char c = rows[row][column];
            if (c == '#') {
                tile.CollisionFrame = 0;
                tile.CollisionMode = 0;
            } else if (c >= '1' && c <= '9') {
                tile.CollisionFrame = 0;
                tile.CollisionMode = c - '0';
            } else if (c == 'I' || c == 'O') {
                std::shared_ptr<TEntity> marker;
                if (c == 'I') marker = NewEntity<TInsideMapMarker>();
                else marker = NewEntity<TOutsideMapMarker>();
                marker->X = static_cast<float>(column * TEST_TILE_SIZE);
                marker->Y = static_cast<float>(row * TEST_TILE_SIZE);
            }
        }
    }
    return map;
}

// Pixel centre of a cell.
inline float CellCentre(int cell) { return static_cast<float>(cell * TEST_TILE_SIZE + TEST_TILE_SIZE / 2); }
