#pragma once
// Small editor maps drawn as text: one character per tile, rows top to bottom. In a layer's
// text a letter is the tile's frame ('A' frame 0, 'B' frame 1 ...) and '.' an empty tile; the
// tileset is 4 x 2 frames of 16 x 16 pixels, so the cell (column, row) of a block holds frame
// row * 4 + column.
#include "engine/graphics/image.h"
#include "tools/editor/editor_session.h"
#include "world/entity_lists.h"
#include "world/map.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

constexpr int EDITOR_TILE = 16;

inline std::shared_ptr<TImage> EditorTestTileset(int columns = 4, int rows = 2)
{
    auto image = std::make_shared<TImage>();
    image->Width = image->Height = EDITOR_TILE;
    image->FullWidth = columns * EDITOR_TILE;
    image->FullHeight = rows * EDITOR_TILE;
    image->FrameCount = columns * rows;
    return image;
}

// The whole sheet as one frame, as the tileset canvas shows it.
inline std::shared_ptr<TImage> EditorTestSheet()
{
    auto sheet = std::make_shared<TImage>();
    sheet->Width = 4 * EDITOR_TILE;
    sheet->Height = 2 * EDITOR_TILE;
    sheet->FrameCount = 1;
    return sheet;
}

using TTileField = std::function<int(const TMapTile&)>;
inline int FrameOf(const TMapTile& tile) { return tile.Frame; }
inline int CollisionFrameOf(const TMapTile& tile) { return tile.CollisionFrame; }

// A layer of the text's size with each tile's field set from its letter.
inline std::shared_ptr<TMapLayer> TextLayer(const std::vector<std::string>& rows, bool collision = false)
{
    auto layer = std::make_shared<TMapLayer>();
    const int height = static_cast<int>(rows.size()), width = static_cast<int>(rows.front().size());
    layer->Resize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            const int value = c == '.' ? -1 : c - 'A';
            TMapTile& tile = *layer->Tile(x, y);
            if (collision) {
                tile.CollisionFrame = value;
                tile.CollisionMode = value < 0 ? -1 : 0;
            } else {
                tile.Frame = value;
            }
        }
    return layer;
}

inline std::vector<std::string> LayerText(const TMapLayer& layer, const TTileField& field = FrameOf)
{
    std::vector<std::string> rows;
    for (int y = 0; y < layer.Height; ++y) {
        std::string row;
        for (int x = 0; x < layer.Width; ++x) {
            const int value = field(*layer.Tile(x, y));
            row += value < 0 ? '.' : static_cast<char>('A' + value);
        }
        rows.push_back(row);
    }
    return rows;
}

// A map of five layers on the test tileset; the given layers replace the first ones, the
// rest are blank layers of the first one's size.
inline std::shared_ptr<TMap> TextMap(const std::vector<std::shared_ptr<TMapLayer>>& layers)
{
    auto map = std::make_shared<TMap>();
    map->Tileset = EditorTestTileset();
    for (int i = 0; i < EDITOR_LAYER_COUNT; ++i) {
        if (i < static_cast<int>(layers.size())) {
            map->AddLayer(layers[static_cast<std::size_t>(i)]);
        } else {
            auto blank = std::make_shared<TMapLayer>();
            blank->Resize(layers.front()->Width, layers.front()->Height);
            map->AddLayer(blank);
        }
    }
    return map;
}

// A session on the map with the whole-sheet image of the test tileset, editing layer 0.
struct TSessionFixture {
    explicit TSessionFixture(std::shared_ptr<TMap> start) : Map(std::move(start)), Session(Map, "")
    {
        Session._mapFullTileset = EditorTestSheet();
        Session._editLayer = 0;
    }
    ~TSessionFixture()
    {
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
    }
    TMapLayer& Layer(int index = 0) const { return *Map->Layer(index); }

    std::shared_ptr<TMap> Map;
    TEditorSession Session;
};

// A pointer over the centre of the map tile (camera at 0, 0), button held or not.
inline TEditorPointer OnTile(int x, int y, bool held)
{
    return {x * EDITOR_TILE + EDITOR_TILE / 2, y * EDITOR_TILE + EDITOR_TILE / 2, held};
}
