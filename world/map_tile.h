#pragma once
// One cell of a map layer: what is drawn there, its collision shape and type, and the
// scratch data of path searches and inside areas.
#include "platform/object.h"

#include <cstdint>
#include <memory>

class TInsideMapMarker;

// Advances whenever a tile's collision data changes or a grid cell gets another tile.
// Copies derived from that data (the path search's dense wall map) are rebuilt when it
// has moved on since they were made.
uint64_t TileCollisionGeneration();
void AdvanceTileCollisionGeneration();

// A tile's collision frame or type: reads as its number, and every write advances
// TileCollisionGeneration, so no writer can leave a derived copy stale.
class TTileCollisionValue {
public:
    TTileCollisionValue(int32_t value) : value_(value) {}
    TTileCollisionValue(const TTileCollisionValue&) = default;
    TTileCollisionValue& operator=(const TTileCollisionValue& other) { return *this = other.value_; }
    TTileCollisionValue& operator=(int32_t value)
    {
        value_ = value;
        AdvanceTileCollisionGeneration();
        return *this;
    }
    operator int32_t() const { return value_; }
    // The stored number for reflected access, which may write through it: counts as a change.
    int32_t* StorageForReflection()
    {
        AdvanceTileCollisionGeneration();
        return &value_;
    }

private:
    int32_t value_;
};

class TMapTile : public TObject {
public:
    std::shared_ptr<TMapTile> Copy() const;
    // Empties the neighbour grid and the path and area links.
    void Unlink();

    int32_t Frame = -1;
    float Alpha = 1.0f;
    uint8_t Red = 255, Green = 255, Blue = 255;
    uint8_t FlipHorizontal = 0, FlipVertical = 0;
    TTileCollisionValue CollisionFrame = -1;
    TTileCollisionValue CollisionMode = -1;
    uint16_t X = 0, Y = 0;
    uint8_t Layer = 0;
    float FScore = 0, GScore = 0, HScore = 0;
    // Links inside the owning layer's grid, which owns the tiles; they own nothing.
    TMapTile* Parent = nullptr;
    uint8_t InOpenList = 0, InClosedList = 0;
    // [i][j] is the cell at column X + i - 1, row Y + j - 1; the centre stays empty.
    TMapTile* Neighbours[3][3] = {};
    uint8_t Blocked = 0;
    uint16_t Weight = 0;
    uint8_t InsideArea = 0;
    std::weak_ptr<TInsideMapMarker> InsideAreaMarker;
    uint8_t InsideAreaTested = 0;
    uint8_t StaticEntityOnTop = 0;
    uint8_t NoFodder = 0;
};
