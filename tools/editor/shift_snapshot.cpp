#include "tools/editor/shift_snapshot.h"

void CopyMovedProperties(const TMapTile& from, TTileSnapshotCell& to)
{
    to.Frame = from.Frame;
    to.CollisionFrame = from.CollisionFrame;
    to.CollisionMode = from.CollisionMode;
    to.FlipHorizontal = from.FlipHorizontal;
    to.FlipVertical = from.FlipVertical;
    to.Alpha = from.Alpha;
    to.Present = 1;
}

void CopyMovedProperties(const TTileSnapshotCell& from, TMapTile& to)
{
    to.Frame = from.Frame;
    to.CollisionFrame = from.CollisionFrame;
    to.CollisionMode = from.CollisionMode;
    to.FlipHorizontal = from.FlipHorizontal;
    to.FlipVertical = from.FlipVertical;
    to.Alpha = from.Alpha;
}

void TShiftSnapshot::Take(const TMap& map, int count, int x, int y, int width, int height)
{
    Layers = count;
    Width = GetMapWidth(map, 0);
    Height = GetMapHeight(map, 0);
    OriginX = x, OriginY = y, OriginWidth = width, OriginHeight = height;
    Cells.assign(static_cast<std::size_t>(Layers) * Width * Height, TTileSnapshotCell{});
    for (int l = 0; l < Layers; ++l) {
        const TMapLayer* layer = map.Layer(l);
        if (!layer) continue;
        for (int column = 0; column < std::min(Width, layer->Width); ++column)
            for (int row = 0; row < std::min(Height, layer->Height); ++row)
                if (const TMapTile* tile = layer->Tile(column, row))
                    CopyMovedProperties(*tile, Cells[(static_cast<std::size_t>(l) * Width + column) * Height + row]);
    }
}

const TTileSnapshotCell* TShiftSnapshot::At(int layer, int x, int y) const
{
    if (layer < 0 || layer >= Layers || x < 0 || y < 0 || x >= Width || y >= Height) return nullptr;
    return &Cells[(static_cast<std::size_t>(layer) * Width + x) * Height + y];
}

bool TShiftSnapshot::InOrigin(int x, int y) const
{
    return x >= OriginX && y >= OriginY && x < OriginX + OriginWidth && y < OriginY + OriginHeight;
}
