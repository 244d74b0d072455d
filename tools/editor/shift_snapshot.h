#pragma once
// What a selection drag starts from: the six moved properties of every tile of the five
// layers (one small record a cell, so a drag over a big map stays quick), and the rectangle
// the selection covered when the drag began.
#include "world/map.h"

#include <cstdint>
#include <vector>

struct TTileSnapshotCell {
    int32_t Frame = -1;
    int32_t CollisionFrame = -1;
    int32_t CollisionMode = -1;
    float Alpha = 1.0f;
    uint8_t FlipHorizontal = 0, FlipVertical = 0;
    uint8_t Present = 0;  // 0 where the layer has no tile
};

// The six properties a selection drag moves, and restores where it passed.
void CopyMovedProperties(const TMapTile& from, TTileSnapshotCell& to);
void CopyMovedProperties(const TTileSnapshotCell& from, TMapTile& to);

struct TShiftSnapshot {
    int Layers = 0, Width = 0, Height = 0;  // in tiles; empty until taken
    int OriginX = 0, OriginY = 0, OriginWidth = 0, OriginHeight = 0;
    std::vector<TTileSnapshotCell> Cells;  // [layer][x][y]

    // Takes all layers of the map (up to count), with the selection at the origin rectangle.
    void Take(const TMap& map, int count, int x, int y, int width, int height);
    // The cell, or null outside the snapshot.
    const TTileSnapshotCell* At(int layer, int x, int y) const;
    bool InOrigin(int x, int y) const;
};
