#pragma once
// Collision queries look at many cells and find shapes in few. For each layer they ask, a
// byte a cell says whether its tile has a collision shape (a valid collision frame, which a
// rectangle query paints) and whether CheckAndGetTile gives it (a shape of a type, which a
// line meets), so a query reads only the tiles that have one. The bytes are made again once
// any tile's collision data or any layer's cells changed (TileCollisionGeneration), or the
// map's tileset did.
#include <cstdint>
#include <vector>

class TMap;
class TMapLayer;

class TTileShapeCells {
public:
    TTileShapeCells(const TMapLayer& layer, const TMap& map);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Whether the tile at the cell has a valid collision frame.
    bool HasShape(int column, int row) const { return (At(column, row) & SHAPE) != 0; }
    // Whether CheckAndGetTile gives the tile at the cell.
    bool HasTypedShape(int column, int row) const { return (At(column, row) & TYPED) != 0; }
    // Whether it gives one anywhere on the layer.
    bool AnyTypedShape() const { return anyTyped_; }

private:
    static constexpr uint8_t SHAPE = 1, TYPED = 2;
    uint8_t At(int column, int row) const
    {
        if (column < 0 || row < 0 || column >= width_ || row >= height_) return 0;
        return cells_[static_cast<std::size_t>(column) * static_cast<std::size_t>(height_) +
                      static_cast<std::size_t>(row)];
    }
    int width_ = 0, height_ = 0;
    bool anyTyped_ = false;
    std::vector<uint8_t> cells_;
};

// The layer's cells as the map's tiles stand now.
const TTileShapeCells& TileShapeCellsOf(const TMapLayer& layer, const TMap& map);
