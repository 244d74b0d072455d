/*
 * Gathers the tiles of all found marker paths into one list, and returns that same list again
 * while map, revision and pointer tile match the last search.
 */
#include "tools/editor/zone_paths.h"

#include "engine/graphics/image.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/map_markers.h"

const std::vector<std::pair<int, int>>& TZonePaths::Tiles(TMap& map, int mapRevision, int pointerX, int pointerY)
{
    if (!map.Tileset || map.Tileset->Width <= 0 || map.Tileset->Height <= 0) {
        tiles_.clear();
        // Forgetting the map forces a new search once a usable tileset is back.
        map_ = nullptr;
        return tiles_;
    }
    const int tileX = pointerX / map.Tileset->Width, tileY = pointerY / map.Tileset->Height;
    // With tiles 16 wide, pointer x 33 and 47 are both column 2 and share one result.
    if (&map == map_ && mapRevision == revision_ && tileX == tileX_ && tileY == tileY_) return tiles_;
    map_ = &map;
    revision_ = mapRevision;
    tileX_ = tileX, tileY_ = tileY;
    tiles_.clear();
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        if (!dynamic_cast<TInsideMapMarker*>(entity.get())) return;
        ++searches_;
        const auto path = map.CalculatePath(entity->X + 8, entity->Y + 8, static_cast<float>(pointerX),
                                            static_cast<float>(pointerY), ZONE_LAYER, {0}, 0, 1000);
        // A marker without a path adds nothing; the others still do.
        if (!path) return;
        for (const auto& tile : *path) tiles_.emplace_back(tile->X, tile->Y);
    });
    return tiles_;
}
