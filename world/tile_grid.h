#pragma once
// A layer's cells: a width x height grid of tiles indexed [column, row], stored column by
// column as the map file stores them.
#include "world/map_tile.h"

#include <cstddef>
#include <memory>
#include <vector>

class TTileGrid {
public:
    TTileGrid() = default;
    TTileGrid(int width, int height)
        : width_(width), height_(height), tiles_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    {
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(int column, int row) const { return column >= 0 && row >= 0 && column < width_ && row < height_; }
    std::shared_ptr<TMapTile>& At(int column, int row) { return tiles_[Index(column, row)]; }
    const std::shared_ptr<TMapTile>& At(int column, int row) const { return tiles_[Index(column, row)]; }
    std::vector<std::shared_ptr<TMapTile>>& Tiles() { return tiles_; }
    const std::vector<std::shared_ptr<TMapTile>>& Tiles() const { return tiles_; }
    void Clear()
    {
        tiles_.clear();
        width_ = height_ = 0;
    }

private:
    std::size_t Index(int column, int row) const
    {
        return static_cast<std::size_t>(column) * static_cast<std::size_t>(height_) + static_cast<std::size_t>(row);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::shared_ptr<TMapTile>> tiles_;
};
