#pragma once
// A layer's cells: a width x height grid of tiles indexed [column, row], stored column by
// column as the map file stores them. Every change of which tile sits in a cell goes through
// Set, Clear or assignment, which advance TileCollisionGeneration.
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
    TTileGrid(const TTileGrid&) = delete;
    TTileGrid& operator=(const TTileGrid&) = delete;
    TTileGrid(TTileGrid&& other) noexcept = default;
    TTileGrid& operator=(TTileGrid&& other) noexcept
    {
        width_ = other.width_;
        height_ = other.height_;
        tiles_ = std::move(other.tiles_);
        other.Clear();
        AdvanceTileCollisionGeneration();
        return *this;
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(int column, int row) const { return column >= 0 && row >= 0 && column < width_ && row < height_; }
    const std::shared_ptr<TMapTile>& At(int column, int row) const { return tiles_[Index(column, row)]; }
    void Set(int column, int row, std::shared_ptr<TMapTile> tile)
    {
        tiles_[Index(column, row)] = std::move(tile);
        AdvanceTileCollisionGeneration();
    }
    const std::vector<std::shared_ptr<TMapTile>>& Tiles() const { return tiles_; }
    void Clear()
    {
        tiles_.clear();
        width_ = height_ = 0;
        AdvanceTileCollisionGeneration();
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
