#pragma once
// What the map generators share: layers of one size over the yard tileset
// (Bin/Graphics/Tilesets/make_tileset.py), walls, placed objects with both boxes, and writing
// the map where the archive's Bin tree is made.
#include "engine/graphics/image.h"
#include "world/entity.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/objects/player_start.h"

#include <cstdio>
#include <memory>
#include <string>

namespace map_building {

// Frames of the yard tileset, 8 to a row.
constexpr int GRASS = 0, GRASS_TUFT = 1, DIRT = 2, FLOOR = 3, PAVING = 6, WALL = 8, CRATE = 9, SOLID = 15;
// Collision mode of a kerb that players jump down southwards and cannot climb.
constexpr int LEDGE_SOUTH = 2;

inline std::shared_ptr<TMapLayer> NewLayer(TMap& map, int width, int height)
{
    auto layer = std::make_shared<TMapLayer>();
    map.AddLayer(layer);
    layer->Resize(width, height);
    return layer;
}

inline void Wall(TMapTile& tile, int frame)
{
    tile.Frame = frame;
    tile.CollisionFrame = SOLID;
    tile.CollisionMode = 0;
}

// A kerb along a row, from column first to last: jumped down from the north, a wall from the south.
inline void LedgeRow(TMapLayer& layer, int row, int first, int last)
{
    for (int x = first; x <= last; ++x) {
        TMapTile& tile = *layer.TileData.At(x, row);
        tile.Frame = PAVING;
        tile.CollisionFrame = SOLID;
        tile.CollisionMode = LEDGE_SOUTH;
    }
}

// The outer wall of a yard.
inline void WallAround(TMapLayer& layer, int width, int height)
{
    for (int x = 0; x < width; ++x) {
        Wall(*layer.TileData.At(x, 0), WALL);
        Wall(*layer.TileData.At(x, height - 1), WALL);
    }
    for (int y = 0; y < height; ++y) {
        Wall(*layer.TileData.At(0, y), WALL);
        Wall(*layer.TileData.At(width - 1, y), WALL);
    }
}

inline void UseYardTileset(TMap& map)
{
    map.Tileset = std::make_shared<TImage>();
    map.Tileset->URL = "pak::Bin\\Config\\Tilesets\\yard.ini";
}

// Places an object with both boxes given, so that the editor reads back what is written.
template <class T>
std::shared_ptr<T> Place(float x, float y, int layer, int width, int height)
{
    auto entity = NewEntity<T>();
    entity->X = x;
    entity->Y = y;
    entity->LayerIndex = layer;
    entity->CollisionBoxWidth = entity->BoundingBoxWidth = width;
    entity->CollisionBoxHeight = entity->BoundingBoxHeight = height;
    return entity;
}

// A map start of the given participant with the boxes the editor gives one.
inline std::shared_ptr<TPlayerStart> PlaceStart(float x, float y, int layer, int32_t playerID, int32_t direction)
{
    auto start = Place<TPlayerStart>(x, y, layer, 0, 0);
    start->CollisionBoxX = 26, start->CollisionBoxY = 43, start->CollisionBoxWidth = 10, start->CollisionBoxHeight = 14;
    start->BoundingBoxX = 19, start->BoundingBoxY = 19, start->BoundingBoxWidth = 25, start->BoundingBoxHeight = 39;
    start->_playerID = playerID;
    start->_direction = direction;
    start->_mapStart = 1;
    return start;
}

// Writes content/Bin/Maps/<file>, then lets the map and its objects go; 0 on success.
inline int SaveAndRelease(TMap& map, const std::string& contentFolder, const std::string& file)
{
    const std::string target = contentFolder + "/Bin/Maps/" + file;
    const bool saved = map.Save(target);
    if (saved) std::printf("wrote %s\n", target.c_str());
    else std::fprintf(stderr, "could not write %s\n", target.c_str());
    map.Dispose();
    for (const auto& entity : EntityList.ToVector()) entity->Dispose();
    return saved ? 0 : 1;
}

}  // namespace map_building
