/*
 * Builds and keeps the byte maps that let collision queries skip empty cells. The constructor
 * reads a whole layer once; TileShapeCellsOf returns the kept result, or builds it again when the
 * generation, tileset, frame count or layer size has changed. The cache is shared without a lock,
 * so calls from several threads must not overlap.
 */
#include "world/tile_shape_cells.h"

#include "engine/graphics/image.h"
#include "world/map.h"
#include "world/map_layer.h"
#include "world/map_tile.h"

#include <algorithm>
#include <memory>
#include <vector>

TTileShapeCells::TTileShapeCells(const TMapLayer& layer, const TMap& map)
    : width_(layer.TileData.Width()), height_(layer.TileData.Height()),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_))
{
    // Without a tileset there are 0 frames, so no cell gets the SHAPE bit.
    const int frames = map.Tileset ? map.Tileset->FrameCount : 0;
    for (int column = 0; column < width_; ++column)
        for (int row = 0; row < height_; ++row) {
            const auto& tile = layer.TileData.At(column, row);
            uint8_t cell = 0;
            if (tile && tile->CollisionFrame >= 0 && tile->CollisionFrame < frames) cell |= SHAPE;
            if (layer.CheckAndGetTile(map, column, row)) {
                cell |= TYPED;
                anyTyped_ = true;
            }
            // The same column-first index as in At: in a layer 5 cells high, column 2, row 3 is
            // byte 13.
            cells_[static_cast<std::size_t>(column) * static_cast<std::size_t>(height_) +
                   static_cast<std::size_t>(row)] = cell;
        }
}

// The reference lasts until a later call drops or rebuilds this entry, so fetch it anew for each
// query instead of storing it.
const TTileShapeCells& TileShapeCellsOf(const TMapLayer& layer, const TMap& map)
{
    struct TKept {
        // This address and the tileset's are only compared, not followed, so an entry may outlive
        // what they point to.
        const TMapLayer* Layer;
        const TImage* Tileset;
        int FrameCount;
        std::unique_ptr<TTileShapeCells> Cells;
    };
    // Layers that went away leave their entries until the next change, which every map load
    // makes: then all are dropped. A map has a few layers, so a scan finds one sooner than a hash.
    static uint64_t generation = 0;
    static std::vector<TKept> kept;
    if (generation != TileCollisionGeneration()) {
        kept.clear();
        generation = TileCollisionGeneration();
    }
    const TImage* tileset = map.Tileset.get();
    const int frameCount = tileset ? tileset->FrameCount : 0;
    auto entry = std::find_if(kept.begin(), kept.end(), [&](const TKept& known) { return known.Layer == &layer; });
    // A new entry has no cells yet, which makes the test below build them.
    if (entry == kept.end()) entry = kept.insert(kept.end(), TKept{&layer, nullptr, 0, nullptr});
    if (!entry->Cells || entry->Tileset != tileset || entry->FrameCount != frameCount ||
        entry->Cells->Width() != layer.TileData.Width() || entry->Cells->Height() != layer.TileData.Height())
        *entry = TKept{&layer, tileset, frameCount, std::make_unique<TTileShapeCells>(layer, map)};
    return *entry->Cells;
}
