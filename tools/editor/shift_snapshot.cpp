/*
 * Holds the first-seen state of map cells that a drag overwrites, in pages created only where they
 * are needed. Take must come first: it sets the map size that Place checks and turns into a cell
 * index. Remember and At split that index the same way into page and slot, so a saved cell is
 * found where it was put.
 */
#include "tools/editor/shift_snapshot.h"

void CopyMovedProperties(const TMapTile& from, TTileSnapshotCell& to)
{
    to.Frame = from.Frame;
    to.CollisionFrame = from.CollisionFrame;
    to.CollisionMode = from.CollisionMode;
    to.FlipHorizontal = from.FlipHorizontal;
    to.FlipVertical = from.FlipVertical;
    to.Alpha = from.Alpha;
}

void CopyMovedProperties(const TTileSnapshotCell& from, TMapTile& to)
{
    to.Frame = from.Frame;
    // Every collision write makes the path search rebuild its wall map: only real changes.
    if (to.CollisionFrame != from.CollisionFrame) to.CollisionFrame = from.CollisionFrame;
    if (to.CollisionMode != from.CollisionMode) to.CollisionMode = from.CollisionMode;
    to.FlipHorizontal = from.FlipHorizontal;
    to.FlipVertical = from.FlipVertical;
    to.Alpha = from.Alpha;
}

void TShiftSnapshot::Take(int layers, int mapWidth, int mapHeight, int x, int y, int width, int height)
{
    layers_ = layers, width_ = mapWidth, height_ = mapHeight;
    originX_ = x, originY_ = y, originWidth_ = width, originHeight_ = height;
    const std::size_t cells = static_cast<std::size_t>(layers_) * width_ * height_;
    // Cleared before resizing so that no page of an earlier drag survives; every entry starts as
    // null.
    pages_.clear();
    // Rounds up to whole pages: 300 cells need (300 + 255) / 256 = 2.
    pages_.resize((cells + PAGE_CELLS - 1) / PAGE_CELLS);
}

std::optional<std::size_t> TShiftSnapshot::Place(int layer, int x, int y) const
{
    if (layer < 0 || x < 0 || y < 0 || layer >= layers_ || x >= width_ || y >= height_) return std::nullopt;
    // On a map 10 wide and 20 high, layer 1, x 2, y 3 gives (1 * 10 + 2) * 20 + 3 = 243.
    return (static_cast<std::size_t>(layer) * width_ + x) * height_ + y;
}

void TShiftSnapshot::Remember(int layer, int x, int y, const TMapTile& tile)
{
    const auto place = Place(layer, x, y);
    if (!place) return;
    auto& page = pages_[*place / PAGE_CELLS];
    if (!page) page = std::make_unique<TPage>();
    const std::size_t slot = *place % PAGE_CELLS;
    // The first save wins; a later one would store tiles the drag itself had put there.
    if (page->Saved[slot]) return;
    page->Saved[slot] = true;
    CopyMovedProperties(tile, page->Cells[slot]);
}

const TTileSnapshotCell* TShiftSnapshot::At(int layer, int x, int y) const
{
    const auto place = Place(layer, x, y);
    if (!place) return nullptr;
    const auto& page = pages_[*place / PAGE_CELLS];
    const std::size_t slot = *place % PAGE_CELLS;
    return page && page->Saved[slot] ? &page->Cells[slot] : nullptr;
}

bool TShiftSnapshot::InOrigin(int x, int y) const
{
    return x >= originX_ && y >= originY_ && x < originX_ + originWidth_ && y < originY_ + originHeight_;
}
