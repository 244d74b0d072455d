/*
 * Keeps the process-wide counter of tile collision changes and copies and unlinks single tiles.
 */
#include "world/map_tile.h"

#include <atomic>

namespace {
// Relaxed order is enough for counting; the counter does not publish other data between threads.
std::atomic<uint64_t> collisionGeneration{0};
}  // namespace

uint64_t TileCollisionGeneration() { return collisionGeneration.load(std::memory_order_relaxed); }

void AdvanceTileCollisionGeneration() { collisionGeneration.fetch_add(1, std::memory_order_relaxed); }

std::shared_ptr<TMapTile> TMapTile::Copy() const
{
    // Neighbours, path scratch and area data stay at their defaults, while X and Y still name the
    // source's cell.
    auto tile = std::make_shared<TMapTile>();
    tile->Frame = Frame;
    tile->Alpha = Alpha;
    tile->Red = Red;
    tile->Green = Green;
    tile->Blue = Blue;
    tile->FlipHorizontal = FlipHorizontal;
    tile->FlipVertical = FlipVertical;
    tile->CollisionFrame = CollisionFrame;
    tile->CollisionMode = CollisionMode;
    tile->X = X;
    tile->Y = Y;
    tile->Layer = Layer;
    return tile;
}

void TMapTile::Unlink()
{
    for (auto& column : Neighbours)
        for (auto& cell : column) cell = nullptr;
    Parent = nullptr;
    InsideAreaMarker.reset();
}
