// The tile tools of the editor session: the stamp, painting a rectangle, the flood fill,
// deleting, and moving a selection with the snapshot taken when its drag began. Each checks
// the layer's own size: layers may be smaller than the map, which is as wide as its widest.
#include "engine/geometry.h"
#include "engine/graphics/image.h"
#include "tools/editor/editor_session.h"
#include "world/entity_lists.h"

#include <optional>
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

    // Regions reach the whole layer: an explicit work list of runs down a column (the order
    // the grid keeps its tiles in), never one call per tile.
    const int width = layer->Width, height = layer->Height;
    std::vector<uint8_t> visited(static_cast<std::size_t>(width) * height, 0);
    const auto fillable = [&](int x, int y) {
        const TMapTile* tile = layer->Tile(x, y);
        return tile && !visited[static_cast<std::size_t>(x) * height + y] &&
               (collision ? static_cast<int>(tile->CollisionFrame) : tile->Frame) == reference;
    };
    std::vector<std::pair<int, int>> work{{x0, y0}};
    while (!work.empty()) {
        const auto [x, seedY] = work.back();
        work.pop_back();
        if (!fillable(x, seedY)) continue;
        int top = seedY, bottom = seedY;
        while (top > 0 && fillable(x, top - 1)) --top;
        while (bottom + 1 < height && fillable(x, bottom + 1)) ++bottom;
        const int column = PositiveRemainder(x - x0, blockWidth);
        for (int y = top; y <= bottom; ++y) {
            visited[static_cast<std::size_t>(x) * height + y] = 1;
            const int row = PositiveRemainder(y - y0, blockHeight);
            Stamp(*layer->Tile(x, y), frames[static_cast<std::size_t>(row * blockWidth + column)]);
        }
        // One seed for every run of fillable tiles beside this one, in both neighbouring columns.
        for (const int side : {x - 1, x + 1}) {
            if (side < 0 || side >= width) continue;
            bool inRun = false;
            for (int y = top; y <= bottom; ++y) {
                const bool open = fillable(side, y);
                if (open && !inRun) work.emplace_back(side, y);
                inRun = open;
            }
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
    _shiftSnapshot.Take(EDITOR_LAYER_COUNT, GetMapWidth(Map(), 0), GetMapHeight(Map(), 0), x, y, width, height);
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

    const TTileRect moved{x + dx, y + dy, width, height};
    for (int l = 0; l < EDITOR_LAYER_COUNT; ++l) {
        TMapLayer* layer = Map().Layer(l);
        if (!layer) continue;
        // The rectangle's tiles as they are now.
        std::vector<std::optional<TTileSnapshotCell>> moving(static_cast<std::size_t>(width) * height);
        for (int i = 0; i < width; ++i)
            for (int j = 0; j < height; ++j)
                if (const TMapTile* tile = layer->Tile(x + i, y + j))
                    CopyMovedProperties(*tile, moving[static_cast<std::size_t>(i) * height + j].emplace());
        for (int i = 0; i < width; ++i)
            for (int j = 0; j < height; ++j) {
                const auto& cell = moving[static_cast<std::size_t>(i) * height + j];
                const int tx = x + i + dx, ty = y + j + dy;
                TMapTile* target = inMap(tx, ty) ? layer->Tile(tx, ty) : nullptr;
                if (!cell || !target) continue;
                _shiftSnapshot.Remember(l, tx, ty, *target);
                CopyMovedProperties(*cell, *target);
            }
        // Cells the selection no longer covers: empty where it started from, else what they
        // held when the drag began (it only passed over them).
        for (int i = 0; i < width; ++i)
            for (int j = 0; j < height; ++j) {
                const int cx = x + i, cy = y + j;
                TMapTile* tile = inMap(cx, cy) && !moved.Contains(cx, cy) ? layer->Tile(cx, cy) : nullptr;
                if (!tile) continue;
                const TTileSnapshotCell* before = _shiftSnapshot.At(l, cx, cy);
                if (_shiftSnapshot.InOrigin(cx, cy)) {
                    tile->Frame = -1;
                    tile->CollisionFrame = -1;
                    tile->CollisionMode = -1;
                } else if (before) {
                    CopyMovedProperties(*before, *tile);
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
