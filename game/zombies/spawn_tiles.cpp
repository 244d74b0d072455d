/*
 * Goes through the spawn layer column by column and passes each tile where a zombie may appear to
 * the caller's function, with its corner and centre in map pixels.
 */
#include "game/zombies/spawn_tiles.h"

#include "engine/graphics/image.h"
#include "world/map.h"
#include "world/map_layer.h"
#include "world/map_markers.h"
#include "world/map_tile.h"

void ForEachSpawnTile(const TMap& map, bool forFodder, const std::function<void(const TSpawnTile&)>& visit)
{
    const TMapLayer* layer = map.Layer(ZOMBIE_SPAWN_LAYER);
    if (!layer || !map.Tileset) return;
    const int tileWidth = map.Tileset->Width, tileHeight = map.Tileset->Height;
    for (int column = 0; column < layer->Width; ++column) {
        for (int row = 0; row < layer->Height; ++row) {
            const TMapTile* tile = layer->Tile(column, row);
            if (!tile || tile->InsideArea == 0 || tile->StaticEntityOnTop == 1) continue;
            if (forFodder && tile->NoFodder == 1) continue;
            // The tile holds its area marker weakly: a marker that is gone rules the tile out,
            // just like an inactive zone.
            const auto marker = tile->InsideAreaMarker.lock();
            if (!marker || marker->ZoneActive == 0) continue;
            TSpawnTile spawn;
            spawn.Column = column;
            spawn.Row = row;
            spawn.Left = static_cast<float>(column * tileWidth);
            spawn.Top = static_cast<float>(row * tileHeight);
            // Halved as an integer: with tiles 32 wide, column 3 has its left edge at 96 and its
            // centre at 112.
            spawn.CentreX = static_cast<float>(column * tileWidth + tileWidth / 2);
            spawn.CentreY = static_cast<float>(row * tileHeight + tileHeight / 2);
            visit(spawn);
        }
    }
}
