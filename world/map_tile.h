#pragma once
// One cell of a map layer: what is drawn there, its collision shape and type, and the
// scratch data of path searches and inside areas.
#include "platform/object.h"

#include <cstdint>
#include <memory>

class TInsideMapMarker;

class TMapTile : public TObject {
public:
    std::shared_ptr<TMapTile> Copy() const;
    // Empties the neighbour grid and the path and area links.
    void Unlink();

    // What a path search reads of every cell it looks at comes first, on one cache line.
    int32_t CollisionFrame = -1;
    int32_t CollisionMode = -1;
    uint8_t Blocked = 0;
    uint16_t Weight = 0;
    int32_t Frame = -1;
    float Alpha = 1.0f;
    uint8_t Red = 255, Green = 255, Blue = 255;
    uint8_t FlipHorizontal = 0, FlipVertical = 0;
    uint16_t X = 0, Y = 0;
    uint8_t Layer = 0;
    float FScore = 0, GScore = 0, HScore = 0;
    // Links inside the owning layer's grid, which owns the tiles; they own nothing.
    TMapTile* Parent = nullptr;
    uint8_t InOpenList = 0, InClosedList = 0;
    // [i][j] is the cell at column X + i - 1, row Y + j - 1; the centre stays empty.
    TMapTile* Neighbours[3][3] = {};
    uint8_t InsideArea = 0;
    std::weak_ptr<TInsideMapMarker> InsideAreaMarker;
    uint8_t InsideAreaTested = 0;
    uint8_t StaticEntityOnTop = 0;
    uint8_t NoFodder = 0;
};
