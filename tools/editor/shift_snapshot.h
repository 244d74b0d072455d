#pragma once
// What a selection drag starts from: the rectangle the selection covered when the drag
// began, and what every cell the drag writes held at that moment. A cell is saved just
// before the drag first writes it, which gives the same values as copying the whole map at
// the start (the drag is all that writes tiles while the button holds the selection) without a
// pause at the start of a drag on a big map.
#include "world/map.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct TTileSnapshotCell {
    int32_t Frame = -1;
    int32_t CollisionFrame = -1;
    int32_t CollisionMode = -1;
    float Alpha = 1.0f;
    uint8_t FlipHorizontal = 0, FlipVertical = 0;
};

// The six properties a selection drag moves, and restores where it passed.
void CopyMovedProperties(const TMapTile& from, TTileSnapshotCell& to);
void CopyMovedProperties(const TTileSnapshotCell& from, TMapTile& to);

class TShiftSnapshot {
public:
    // A new drag of the selection at the rectangle (tiles) on a map of that many layers and
    // that size.
    void Take(int layers, int mapWidth, int mapHeight, int x, int y, int width, int height);
    // Saves the tile's drag-start state, once: call before the drag writes it.
    void Remember(int layer, int x, int y, const TMapTile& tile);
    // The tile's state when the drag began; null for a tile the drag has not written.
    const TTileSnapshotCell* At(int layer, int x, int y) const;
    bool InOrigin(int x, int y) const;

private:
    // Saved cells live in pages made on first use: a drag over a corner of a big map keeps
    // few, a drag of the whole map keeps them all in order.
    static constexpr std::size_t PAGE_CELLS = 256;
    struct TPage {
        std::array<TTileSnapshotCell, PAGE_CELLS> Cells;
        std::bitset<PAGE_CELLS> Saved;
    };
    // The cell's place in layer, column, row order; none outside the map.
    std::optional<std::size_t> Place(int layer, int x, int y) const;

    int layers_ = 0, width_ = 0, height_ = 0;
    int originX_ = 0, originY_ = 0, originWidth_ = 0, originHeight_ = 0;
    std::vector<std::unique_ptr<TPage>> pages_;
};
