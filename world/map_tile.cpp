#include "world/map_tile.h"

std::shared_ptr<TMapTile> TMapTile::Copy() const
{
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
