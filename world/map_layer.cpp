/*
 * Keeps a layer's grid of tiles, the links between neighbouring tiles, and the layer's form in a
 * map file. Resize and Shift share one path: fill a new grid with the tile objects, unlink what
 * the old grid holds, swap the grids, then let UpdatePathNodes link everything again. Load sizes
 * the grid through Resize before filling the tiles. It reads the fields in the order Save writes
 * them, so the two must change together, along with MAP_TILE_RECORD_SIZE.
 */
#include "world/map_layer.h"

#include "engine/graphics/image.h"
#include "platform/stream.h"
#include "world/map.h"
#include "world/map_format.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// A remainder that is never negative, so negative offsets rotate the other way.
int WrapIndex(int value, int size) { return ((value % size) + size) % size; }
}  // namespace

TMapLayer::TMapLayer() { TMapLayer::Resize(16, 14); }

void TMapLayer::Resize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    TTileGrid grid(width, height);
    for (int column = 0; column < width; ++column) {
        for (int row = 0; row < height; ++row) {
            // A tile inside both sizes stays the same object, so its frame and colour survive; new
            // cells get a default tile. Going from 16 x 14 to 20 x 10 keeps 160 tiles and makes
            // 40.
            std::shared_ptr<TMapTile> tile = TileData.Contains(column, row) ? TileData.At(column, row) : nullptr;
            if (!tile) tile = std::make_shared<TMapTile>();
            tile->X = static_cast<uint16_t>(column);
            tile->Y = static_cast<uint16_t>(row);
            tile->Layer = static_cast<uint8_t>(LayerIndex);
            grid.Set(column, row, std::move(tile));
        }
    }
    // Unlinks the kept tiles too, since both grids point to them, so UpdatePathNodes has to run
    // after this.
    DisposeTileData(TileData);
    TileData = std::move(grid);
    Width = width;
    Height = height;
    UpdatePathNodes();
}

void TMapLayer::DisposeTileData(TTileGrid& grid)
{
    for (const auto& tile : grid.Tiles())
        if (tile) tile->Unlink();
    grid.Clear();
}

void TMapLayer::UpdatePathNodes()
{
    for (int column = 0; column < TileData.Width(); ++column) {
        for (int row = 0; row < TileData.Height(); ++row) {
            // The cell is dereferenced without a test, so the grid must be full. Neighbours[1][1]
            // stands for the tile itself and stays null; [0][1] is the tile one column lower.
            TMapTile& tile = *TileData.At(column, row);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    tile.Neighbours[i][j] = (i == 1 && j == 1) ? nullptr : Tile(column + i - 1, row + j - 1);
        }
    }
}

void TMapLayer::Shift(int dx, int dy)
{
    // An empty layer has nothing to rotate, and WrapIndex would divide by zero.
    if (Width <= 0 || Height <= 0) return;
    TTileGrid grid(Width, Height);
    // Each cell takes the tile dx columns and dy rows further on, so a positive dx moves the
    // content towards lower columns. In 16 columns with dx -1, column 0 asks for WrapIndex(-1,
    // 16), which is 15.
    for (int column = 0; column < Width; ++column)
        for (int row = 0; row < Height; ++row)
            grid.Set(column, row, TileData.At(WrapIndex(dx + column, Width), WrapIndex(dy + row, Height)));
    DisposeTileData(TileData);
    TileData = std::move(grid);
    UpdatePathNodes();
}

void TMapLayer::Save(TStream& stream) const
{
    stream.WriteInt(LayerIndex);
    stream.WriteInt(Width);
    stream.WriteInt(Height);
    stream.WriteFloat(ParallaxX);
    stream.WriteFloat(ParallaxY);
    stream.WriteByte(static_cast<uint8_t>(IsTiled));
    // One block for all tiles: a big layer is hundreds of thousands of records.
    std::vector<uint8_t> bytes(TileData.Tiles().size() * MAP_TILE_RECORD_SIZE);
    uint8_t* out = bytes.data();
    // Lowest byte first, whatever the machine: 258 becomes 2, 1, 0, 0. The get32 in Load undoes
    // it.
    auto put32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) *out++ = static_cast<uint8_t>(v >> (8 * i));
    };
    for (const auto& tile : TileData.Tiles()) {
        uint32_t alpha;
        std::memcpy(&alpha, &tile->Alpha, 4);
        put32(static_cast<uint32_t>(tile->Frame));
        put32(alpha);
        *out++ = tile->Red;
        *out++ = tile->Green;
        *out++ = tile->Blue;
        put32(static_cast<uint32_t>(tile->CollisionFrame));
        put32(static_cast<uint32_t>(tile->CollisionMode));
        *out++ = tile->FlipHorizontal;
        *out++ = tile->FlipVertical;
    }
    stream.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TMapLayer::Load(TStream& stream)
{
    // Must be set before Resize, which stamps it on the tiles. Its range is checked by ReadLayers
    // after the load.
    LayerIndex = stream.ReadInt();
    int32_t width = stream.ReadInt();
    int32_t height = stream.ReadInt();
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width < 0 || height < 0 || width > MapLimits::MaxLayerSide || height > MapLimits::MaxLayerSide ||
        static_cast<int64_t>(width) * height > MapLimits::MaxLayerTiles)
        throw TMapFormatError("bad layer size " + size);
    // The parallax factors and the tiled flag come before the tiles.
    const int64_t needed = static_cast<int64_t>(width) * height * MAP_TILE_RECORD_SIZE + 9;
    // Tested before Resize, so a short file cannot make it build tiles for bytes that are not
    // there. A 16 x 14 layer needs 224 * 21 + 9 = 4713 bytes.
    if (needed > BytesLeft(stream))
        throw TMapFormatError("the file ends before layer " + std::to_string(LayerIndex) + " does: its " + size +
                              " tiles need " + std::to_string(needed) + " bytes, " + std::to_string(BytesLeft(stream)) +
                              " are left");
    Resize(width, height);
    ParallaxX = stream.ReadFloat();
    ParallaxY = stream.ReadFloat();
    IsTiled = stream.ReadByte();

    std::vector<uint8_t> bytes(TileData.Tiles().size() * MAP_TILE_RECORD_SIZE);
    stream.ReadBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
    const uint8_t* in = bytes.data();
    auto get32 = [&in]() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(*in++) << (8 * i);
        return v;
    };
    for (const auto& tile : TileData.Tiles()) {
        tile->Frame = static_cast<int32_t>(get32());
        uint32_t alpha = get32();
        std::memcpy(&tile->Alpha, &alpha, 4);
        tile->Red = *in++;
        tile->Green = *in++;
        tile->Blue = *in++;
        tile->CollisionFrame = static_cast<int32_t>(get32());
        tile->CollisionMode = static_cast<int32_t>(get32());
        // 255 marks "no collision type" in files as well as -1.
        if (tile->CollisionMode == 255) tile->CollisionMode = -1;
        tile->FlipHorizontal = *in++;
        tile->FlipVertical = *in++;
    }
    UpdatePathNodes();
}

void TMapLayer::Dispose() { DisposeTileData(TileData); }

const std::shared_ptr<TMapTile>& TMapLayer::CheckAndGetTile(const TMap& map, int column, int row) const
{
    // The result is a reference, so the empty answer needs an object that outlives the call.
    static const std::shared_ptr<TMapTile> none;
    if (!TileData.Contains(column, row) || !map.Tileset) return none;
    const auto& tile = TileData.At(column, row);
    if (tile->CollisionMode == -1 || tile->CollisionFrame < 0 || tile->CollisionFrame >= map.Tileset->FrameCount)
        return none;
    return tile;
}
