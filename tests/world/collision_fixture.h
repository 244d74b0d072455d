#pragma once
// A small map made from ASCII rows for collision tests, on a 16-pixel tileset of three
// collision frames: 0 solid, 1 the left half opaque, 2 a single opaque pixel at (15, 15).
//   '.' nothing   '#' frame 0 type 0   '/' frame 1 type 0   '2' frame 0 type 2
//   'w' frame 0 type -1 (painted, but no type)   'p' frame 2 type 0
#include "engine/graphics/image.h"
#include "platform/graphics/pixmap.h"
#include "world/map.h"
#include "world_test_support.h"

#include <string>
#include <vector>

inline std::shared_ptr<TImage> CollisionTileset()
{
    auto picture = TPlatformImage::Create(16, 16, 3, 0);
    auto solid = TPixmap::Create(16, 16), half = TPixmap::Create(16, 16), dot = TPixmap::Create(16, 16);
    solid->Clear(0xFFFFFFFFu);
    half->Clear(0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) half->WritePixel(x, y, 0xFF00FF00u);
    dot->Clear(0);
    dot->WritePixel(15, 15, 0x80FF0000u);
    picture->SetFrame(0, solid);
    picture->SetFrame(1, half);
    picture->SetFrame(2, dot);
    auto image = std::make_shared<TImage>();
    image->_image = picture;
    image->Width = image->Height = 16;
    image->FrameCount = 3;
    return image;
}

inline std::shared_ptr<TMapLayer> AsciiLayer(const std::vector<std::string>& rows)
{
    auto layer = std::make_shared<TMapLayer>();
    layer->Resize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int row = 0; row < layer->Height; ++row)
        for (int column = 0; column < layer->Width; ++column) {
            TMapTile& tile = *layer->Tile(column, row);
            switch (rows[row][column]) {
            case '#': tile.CollisionFrame = 0, tile.CollisionMode = 0; break;
            case '/': tile.CollisionFrame = 1, tile.CollisionMode = 0; break;
            case '2': tile.CollisionFrame = 0, tile.CollisionMode = 2; break;
            case 'w': tile.CollisionFrame = 0, tile.CollisionMode = -1; break;
            case 'p': tile.CollisionFrame = 2, tile.CollisionMode = 0; break;
            default: break;
            }
        }
    return layer;
}

inline std::shared_ptr<TMap> AsciiMap(const std::vector<std::string>& rows)
{
    auto map = std::make_shared<TMap>();
    map->Tileset = CollisionTileset();
    map->AddLayer(AsciiLayer(rows));
    return map;
}
