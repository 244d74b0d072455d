#pragma once
// One tile layer of a map: its grid of tiles with neighbour links, parallax and tiling.
// Drawing and collision work on the same data in their own files.
#include "world/tile_grid.h"

#include <cstdint>
#include <memory>
#include <vector>

class TMap;
class TStream;
class TObject;
using TCollisionOwners = std::vector<std::shared_ptr<TObject>>;

class TMapLayer : public TObject {
public:
    // The defaults, then a 16 x 14 grid of default tiles.
    TMapLayer();

    virtual void PreRender() {}
    virtual void Update(TMap& map) {}
    // Pass 0 draws the visible tiles and then this layer's entities; pass 1 (normal maps)
    // draws only the entities that have a normal map.
    virtual void Render(TMap& map, int pass);
    // Keeps the tiles that still fit, makes new ones for the rest and relinks the grid.
    virtual void Resize(int width, int height);
    // Breaks the links between the grid's tiles and empties it.
    virtual void DisposeTileData(TTileGrid& grid);
    // Gives every tile its eight neighbours of the current grid.
    virtual void UpdatePathNodes();
    // Rotates the contents with wrap-around: new cell [i, j] holds old cell [i + dx, j + dy].
    virtual void Shift(int dx, int dy);
    // The layer record of the map file, after its class name.
    virtual void Save(TStream& stream) const;
    virtual void Load(TStream& stream);
    void Dispose() override;
    // The tile at the cell when it lies inside the layer and has a collision shape of a type,
    // else null; lines walk it per cell, so no share is taken.
    virtual const std::shared_ptr<TMapTile>& CheckAndGetTile(const TMap& map, int column, int row) const;

    // Collision (world/map_collision.cpp). PaintRectCollision writes the tiles within one
    // query-size margin of the rectangle and the entities of the layer index overlapping that
    // window; RectCollide empties the collision layer, paints and tests the rectangle.
    virtual void PaintRectCollision(TMap& map, float x, float y, float width, float height, int layerIndex,
                                    int noTiles, int noEntities);
    virtual TCollisionOwners RectCollide(TMap& map, float x, float y, float width, float height, int layerIndex,
                                         int noTiles, int noEntities);
    // Paints every tile with a collision shape and the entities of this layer in the camera view
    // (solid ones with a type, or any when solidOnly is 0), without emptying the layer first.
    virtual void PaintCollision(TMap& map, int32_t mask, int solidOnly);
    // Tiles with a collision type along the line, then the path-blocking solid entities of the
    // layer index that the line crosses.
    virtual TCollisionOwners LineCollide(const TMap& map, float x1, float y1, float x2, float y2, int layerIndex) const;

    // The tile at the cell, or null outside the layer.
    TMapTile* Tile(int column, int row) const
    {
        return TileData.Contains(column, row) ? TileData.At(column, row).get() : nullptr;
    }

    int32_t LayerIndex = 0;
    TTileGrid TileData;
    int32_t Width = 16;
    int32_t Height = 14;
    float ParallaxX = 1.0f;
    float ParallaxY = 1.0f;
    int32_t IsTiled = 0;
    int32_t PreRendered = 0;
};
