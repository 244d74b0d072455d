#include "engine/geometry.h"
#include "engine/graphics/image.h"
#include "engine/log.h"
#include "platform/reflection.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/map_markers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
bool IsWallTile(const TMapTile& tile) { return tile.CollisionMode == 0 && tile.CollisionFrame >= 0; }

// The tile under a marker, clamped into its own layer; null when the layer slot is empty,
// the layer has no cells or the map has no tileset.
TMapTile* MarkerTile(const TMap& map, const TEntity& marker)
{
    TMapLayer* layer = map.Layer(marker.LayerIndex);
    if (!layer || !map.Tileset || map.Tileset->Width <= 0 || map.Tileset->Height <= 0) return nullptr;
    if (layer->TileData.Width() <= 0 || layer->TileData.Height() <= 0) return nullptr;
    // The map's size bounds the marker's cell as usual; the layer's own size too, since a
    // smaller layer has no cells out there.
    float columns = static_cast<float>(std::min(map.Width, layer->TileData.Width()) - 1);
    float rows = static_cast<float>(std::min(map.Height, layer->TileData.Height()) - 1);
    int column = static_cast<int>(std::max(std::min(marker.X / static_cast<float>(map.Tileset->Width), columns), 0.0f));
    int row = static_cast<int>(std::max(std::min(marker.Y / static_cast<float>(map.Tileset->Height), rows), 0.0f));
    return layer->Tile(column, row);
}

template <class T>
std::vector<std::shared_ptr<T>> EntitiesOfClass()
{
    std::vector<std::shared_ptr<T>> found;
    for (const auto& entity : EntityList.ToVector())
        if (auto marker = std::dynamic_pointer_cast<T>(entity)) found.push_back(marker);
    return found;
}
}  // namespace

void TMap::ResetInsideArea(int layerIndex)
{
    if (TMapLayer* layer = Layer(layerIndex)) {
        for (const auto& tile : layer->TileData.Tiles()) {
            tile->InsideArea = 0;
            tile->InsideAreaTested = 0;
        }
    }
    InsideAreaEncapsulated = 1;
}

void TMap::CalculateAreas()
{
    Log("Checking area encapsulation...");
    for (const auto& layer : Layers)
        if (layer) ResetInsideArea(layer->LayerIndex);
    OnMapLoading();

    Log(" - Segmenting zones...");
    int n = 0;
    for (const auto& marker : EntitiesOfClass<TInsideMapMarker>()) {
        ++n;
        marker->AreaColorRed = (64 * n) % 128 + 128;
        marker->AreaColorBlue = (32 * n) % 128 + 128;
        marker->AreaColorGreen = (16 * n) % 128 + 128;
        if (TMapTile* tile = MarkerTile(*this, *marker)) CalculateInsideArea(*tile, marker);
    }
    OnMapLoading();

    Log(" - Checking encapsulation...");
    for (const auto& marker : EntitiesOfClass<TOutsideMapMarker>()) {
        TMapTile* tile = MarkerTile(*this, *marker);
        if (tile && tile->InsideArea == 1) {
            Log("Layer " + std::to_string(marker->LayerIndex) +
                " is not fully encapsulated, pathing may be slow and fodder zombies will not be generated!");
            InsideAreaEncapsulated = 0;
        }
    }
    OnMapLoading();

    if (InsideAreaEncapsulated == 1) Log("Everything is encapsulated, should be good to go!");
}

void TMap::CalculateInsideArea(TMapTile& tile, const std::shared_ptr<TInsideMapMarker>& marker)
{
    CalculateInsideAreaFloodFill(tile, marker, 1);
    CalculateInsideAreaFloodFill(tile, marker, 0);
}

void TMap::CalculateInsideAreaFloodFill(TMapTile& seed, const std::shared_ptr<TInsideMapMarker>& marker, int startFlag)
{
    // The marker's layer: a tile's Layer byte is only as current as the layer's last resize.
    TMapLayer* layer = Layer(marker ? marker->LayerIndex : seed.Layer);
    if (!layer || layer->Tile(seed.X, seed.Y) != &seed || !Tileset) return;
    const int tw = Tileset->Width;
    const int th = Tileset->Height;

    // Only entities that can stop the fill or mark spawn flags matter to it.
    std::vector<std::shared_ptr<TEntity>> relevant;
    for (const auto& entity : EntityList.ToVector())
        if (entity->ZoneSeperator == 1 || entity->BlockZombieSpawns == 1 || entity->BlockFodderSpawns == 1)
            relevant.push_back(entity);

    // An explicit stack in place of recursion: maps have tens of thousands of tiles. Pushing
    // the neighbours in reverse keeps the recursive visiting order, which decides which of
    // two touching markers claims a tile.
    std::vector<TMapTile*> stack{&seed};
    bool start = startFlag == 1;
    while (!stack.empty()) {
        TMapTile& tile = *stack.back();
        stack.pop_back();
        if (tile.InsideAreaTested == 1) {
            auto owner = tile.InsideAreaMarker.lock();
            if (owner && owner != marker) Log("Multiple zones appear to be touching, to many zone markers?");
            continue;
        }
        tile.InsideAreaTested = 1;
        const bool wall = IsWallTile(tile);
        if (!wall) tile.InsideArea = 1;

        if (!start) {
            bool separated = false;
            for (const auto& entity : relevant) {
                if (!RectsOverlap(static_cast<int32_t>(entity->X) + entity->CollisionBoxX,
                                  static_cast<int32_t>(entity->Y) + entity->CollisionBoxY, entity->CollisionBoxWidth,
                                  entity->CollisionBoxHeight, tile.X * tw, tile.Y * th, tw, th))
                    continue;
                if (entity->ZoneSeperator == 1) {
                    separated = true;
                    break;
                }
                if (entity->BlockZombieSpawns == 1) {
                    tile.StaticEntityOnTop = 1;
                    entity->Zone = marker;
                } else if (entity->BlockFodderSpawns == 1) {
                    tile.NoFodder = 1;
                    entity->Zone = marker;
                }
            }
            if (separated) continue;
        }
        if (wall) {
            start = false;
            continue;
        }
        if (!start) tile.InsideAreaMarker = marker;
        start = false;

        const int column = tile.X;
        const int row = tile.Y;
        TMapTile* next[4] = {layer->Tile(column - 1, row), layer->Tile(column + 1, row), layer->Tile(column, row - 1),
                             layer->Tile(column, row + 1)};
        for (int i = 3; i >= 0; --i)
            if (next[i]) stack.push_back(next[i]);
    }
}
