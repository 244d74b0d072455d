// The tile tools of the editor session: the stamp, painting a rectangle, the flood fill,
// deleting, and moving a selection with the snapshot taken when its drag began. Each checks
// the layer's own size: layers may be smaller than the map, which is as wide as its widest.
#include "engine/geometry.h"
#include "engine/graphics/image.h"
#include "tools/editor/editor_session.h"
#include "world/entity_lists.h"

#include <vector>

namespace {

// A remainder in 0 .. divisor - 1 also for negative values.
int PositiveRemainder(int value, int divisor) { return ((value % divisor) + divisor) % divisor; }

struct TTileRect {
    int X, Y, Width, Height;
    bool Contains(int x, int y) const { return x >= X && y >= Y && x < X + Width && y < Y + Height; }
};

// An entity's rectangle for moving with a selection: its image frame at its position, or its
// bounding box's size without an image.
TTileRect EntityRect(const TEntity& entity)
{
    const int x = static_cast<int>(entity.X), y = static_cast<int>(entity.Y);
    if (entity.Image) return {x, y, entity.Image->Width, entity.Image->Height};
    return {x, y, entity.BoundingBoxWidth, entity.BoundingBoxHeight};
}

}  // namespace

std::vector<int> TEditorSession::BlockFrames(int sx1, int sy1, int sx2, int sy2) const
{
    const TImage& tileset = *Map().Tileset;
    std::vector<int> frames;
    for (int cy = sy1; cy <= sy2; ++cy)
        for (int cx = sx1; cx <= sx2; ++cx)
            frames.push_back(
                tileset.GetFrameByPosition((tileset.Width + tileset.HSpace) * cx, (tileset.Height + tileset.VSpace) * cy));
    return frames;
}

void TEditorSession::Stamp(TMapTile& tile, int frame)
{
    if (_editMode == EDIT_MODE_COLLISION) {
        const int item = _paintControls.CollisionItem;
        tile.CollisionFrame = item > 0 ? frame : -1;
        tile.CollisionMode = item > 0 ? item - 1 : -1;
    } else {
        tile.Frame = frame;
        tile.Red = static_cast<uint8_t>(_colorR);
        tile.Green = static_cast<uint8_t>(_colorG);
        tile.Blue = static_cast<uint8_t>(_colorB);
        tile.Alpha = static_cast<float>(_paintControls.AlphaPercent) / 100.0f;
        tile.FlipHorizontal = static_cast<uint8_t>(_flipH);
        tile.FlipVertical = static_cast<uint8_t>(_flipV);
    }
}

void TEditorSession::PaintRect(int layerIndex, int x1, int y1, int x2, int y2, int sx1, int sy1, int sx2, int sy2)
{
    TMapLayer* layer = Map().Layer(layerIndex);
    const int blockWidth = sx2 - sx1 + 1, blockHeight = sy2 - sy1 + 1;
    if (!Map().Tileset || !layer || blockWidth <= 0 || blockHeight <= 0) return;
    const std::vector<int> frames = BlockFrames(sx1, sy1, sx2, sy2);
    bool painted = false;
    // The block repeats from the rectangle's corner, also where the rectangle leaves the layer.
    for (int x = std::max(x1, 0); x <= std::min(x2, layer->Width - 1); ++x)
        for (int y = std::max(y1, 0); y <= std::min(y2, layer->Height - 1); ++y)
            if (TMapTile* tile = layer->Tile(x, y)) {
                const int row = (y - y1) % blockHeight, column = (x - x1) % blockWidth;
                Stamp(*tile, frames[static_cast<std::size_t>(row * blockWidth + column)]);
                painted = true;
            }
    if (painted) MarkModified();
    SyncWindow(1);
}

void TEditorSession::FillRect(int layerIndex, int x0, int y0, int sx1, int sy1, int sx2, int sy2)
{
    TMapLayer* layer = Map().Layer(layerIndex);
    const int blockWidth = sx2 - sx1 + 1, blockHeight = sy2 - sy1 + 1;
    if (!Map().Tileset || !layer || blockWidth <= 0 || blockHeight <= 0) return;
    const TMapTile* start = layer->Tile(x0, y0);
    if (!start) return;
    const bool collision = _editMode == EDIT_MODE_COLLISION;
    const int reference = collision ? static_cast<int>(start->CollisionFrame) : start->Frame;
    const std::vector<int> frames = BlockFrames(sx1, sy1, sx2, sy2);

    // Regions reach the whole layer: an explicit work list, never one call per tile.
    const int width = layer->Width, height = layer->Height;
    std::vector<uint8_t> visited(static_cast<std::size_t>(width) * height, 0);
    std::vector<std::pair<int, int>> work{{x0, y0}};
    visited[static_cast<std::size_t>(x0) * height + y0] = 1;
    while (!work.empty()) {
        const auto [x, y] = work.back();
        work.pop_back();
        TMapTile& tile = *layer->Tile(x, y);
        const int row = PositiveRemainder(y - y0, blockHeight), column = PositiveRemainder(x - x0, blockWidth);
        Stamp(tile, frames[static_cast<std::size_t>(row * blockWidth + column)]);
        const std::pair<int, int> neighbours[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& [nx, ny] : neighbours) {
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            uint8_t& mark = visited[static_cast<std::size_t>(nx) * height + ny];
            const TMapTile* next = layer->Tile(nx, ny);
            if (mark || !next || (collision ? static_cast<int>(next->CollisionFrame) : next->Frame) != reference) continue;
            mark = 1;
            work.emplace_back(nx, ny);
        }
    }
    MarkModified();
}

void TEditorSession::DeleteTiles(int pointerX, int pointerY)
{
    int tx = 0, ty = 0;
    if (!TileUnderPointer(pointerX, pointerY, tx, ty)) return;
    TMapLayer* layer = Map().Layer(_editLayer);
    TMapTile* tile = layer ? layer->Tile(tx, ty) : nullptr;
    if (!tile) return;
    if (_editMode == EDIT_MODE_COLLISION) {
        tile->CollisionFrame = -1;
        tile->CollisionMode = -1;
    } else {
        tile->Frame = -1;
        tile->Alpha = 1.0f;
        tile->FlipHorizontal = tile->FlipVertical = 0;
    }
    MarkModified();
}

void TEditorSession::TakeShiftSnapshot(int x, int y, int width, int height)
{
    const TImage* tileset = Map().Tileset.get();
    if (!tileset) return;
    _shiftSnapshot.Take(Map(), EDITOR_LAYER_COUNT, x, y, width, height);
    const int fw = tileset->Width, fh = tileset->Height;
    _shiftSnapshotEntities.clear();
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        const TTileRect r = EntityRect(*entity);
        if (RectsOverlap(r.X, r.Y, r.Width, r.Height, x * fw, y * fh, width * fw, height * fh))
            _shiftSnapshotEntities.push_back(entity);
    });
}

void TEditorSession::ShiftMapRect(int, int x, int y, int width, int height, int dx, int dy)
{
    const TImage* tileset = Map().Tileset.get();
    if (!tileset || width <= 0 || height <= 0) return;
    const int mapWidth = GetMapWidth(Map(), 0), mapHeight = GetMapHeight(Map(), 0);
    const auto inMap = [&](int cx, int cy) { return cx >= 0 && cy >= 0 && cx < mapWidth && cy < mapHeight; };

    // The rectangle's tiles as they are now, on every layer.
    std::vector<TTileSnapshotCell> moving(static_cast<std::size_t>(EDITOR_LAYER_COUNT) * width * height);
    const auto movingCell = [&](int l, int i, int j) -> TTileSnapshotCell& {
        return moving[(static_cast<std::size_t>(l) * width + i) * height + j];
    };
    for (int l = 0; l < EDITOR_LAYER_COUNT; ++l)
        if (const TMapLayer* layer = Map().Layer(l))
            for (int i = 0; i < width; ++i)
                for (int j = 0; j < height; ++j)
                    if (const TMapTile* tile = layer->Tile(x + i, y + j)) CopyMovedProperties(*tile, movingCell(l, i, j));

    const TTileRect moved{x + dx, y + dy, width, height};
    for (int l = 0; l < EDITOR_LAYER_COUNT; ++l) {
        TMapLayer* layer = Map().Layer(l);
        if (!layer) continue;
        for (int i = 0; i < width; ++i)
            for (int j = 0; j < height; ++j) {
                const TTileSnapshotCell& cell = movingCell(l, i, j);
                TMapTile* target = inMap(x + i + dx, y + j + dy) ? layer->Tile(x + i + dx, y + j + dy) : nullptr;
                if (cell.Present && target) CopyMovedProperties(cell, *target);
            }
        // Cells the selection no longer covers: empty where it started from, else what they
        // held when the drag began (it may only have passed over them).
        for (int i = 0; i < width; ++i)
            for (int j = 0; j < height; ++j) {
                const int cx = x + i, cy = y + j;
                TMapTile* tile = inMap(cx, cy) && !moved.Contains(cx, cy) ? layer->Tile(cx, cy) : nullptr;
                if (!tile) continue;
                const TTileSnapshotCell* before = _shiftSnapshot.At(l, cx, cy);
                if (before && before->Present && !_shiftSnapshot.InOrigin(cx, cy)) {
                    CopyMovedProperties(*before, *tile);
                } else {
                    tile->Frame = -1;
                    tile->CollisionFrame = -1;
                    tile->CollisionMode = -1;
                }
            }
    }

    for (const auto& entity : _shiftSnapshotEntities) {
        entity->X += static_cast<float>(dx * tileset->Width);
        entity->Y += static_cast<float>(dy * tileset->Height);
    }
    MarkModified();
    SyncWindow(0);
}
