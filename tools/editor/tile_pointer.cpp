// The pointer side of the tile tools, run once per timer tick: choosing a block on the
// tileset canvas, and painting, filling or selecting and dragging on the map canvas.
#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "tools/editor/editor_session.h"

#include <algorithm>

// A press on a valid cell starts the block, holding stretches it and releasing ends it. The
// corners stay set after the release, because the paint and fill tools read them as their source
// block.
void TEditorSession::UpdateTileset(const TEditorPointer& pointer)
{
    const TImage* tileset = Map().Tileset.get();
    if (!tileset || !_mapFullTileset) return;
    // The step from one cell to the next includes the spacing, the same step BlockFrames uses to
    // look up frames.
    const int cellWidth = tileset->Width + tileset->HSpace, cellHeight = tileset->Height + tileset->VSpace;
    if (cellWidth <= 0 || cellHeight <= 0) return;
    const int cx = (pointer.X - _tilesetCameraX) / cellWidth, cy = (pointer.Y - _tilesetCameraY) / cellHeight;
    // Only whole steps count: a sheet 100 wide with a step of 16 has columns 0 to 5.
    const bool valid =
        cx >= 0 && cy >= 0 && cx < _mapFullTileset->Width / cellWidth && cy < _mapFullTileset->Height / cellHeight;
    if (!_selectingTiles) {
        if (pointer.Left && valid) {
            _tileSelectionStartX = _tileSelectionEndX = cx;
            _tileSelectionStartY = _tileSelectionEndY = cy;
            _selectingTiles = 1;
        }
    } else if (!pointer.Left) {
        _selectingTiles = 0;
    } else if (valid) {
        // The block grows right and down from where the press began.
        _tileSelectionEndX = std::max(cx, _tileSelectionStartX);
        _tileSelectionEndY = std::max(cy, _tileSelectionStartY);
    }
}

void TEditorSession::UpdateMap(const TEditorPointer& pointer)
{
    TImage* tileset = Map().Tileset.get();
    if (!tileset) return;
    // Runs before the choice of tool, so the tileset's animations advance on each tick, even with
    // the pointer off the map.
    for (const auto& animation : tileset->_animationList)
        if (animation) animation->Update();
    int tx = 0, ty = 0;
    const bool inMap = TileUnderPointer(pointer.X, pointer.Y, tx, ty);
    // The select tool takes the tile path in every edit mode; paint and fill do so only in map and
    // collision mode.
    const bool tileSide = _editMode == EDIT_MODE_MAP || _editMode == EDIT_MODE_COLLISION || _editTool == EDIT_TOOL_SELECT;
    if (!tileSide) {
        UpdateObjects(pointer.Left, pointer.X - _mapCameraX, pointer.Y - _mapCameraY);
        return;
    }
    switch (_editTool) {
    case EDIT_TOOL_PAINT: UpdatePaintTool(pointer.Left, inMap, tx, ty); break;
    case EDIT_TOOL_FILL: UpdateFillTool(pointer.Left, inMap, tx, ty); break;
    case EDIT_TOOL_SELECT: UpdateSelectTool(pointer.Left, inMap, tx, ty); break;
    default: break;
    }
}

void TEditorSession::StartMapSelection(int tx, int ty)
{
    _mapSelectionStartX = _mapSelectionEndX = tx;
    _mapSelectionStartY = _mapSelectionEndY = ty;
    _selectingMap = 1;
}

// Off the map the last end tile is kept. The end never goes left of or above the start, so the
// rectangle is at least one tile in size.
void TEditorSession::GrowMapSelection(bool inMap, int tx, int ty)
{
    if (!inMap) return;
    _mapSelectionEndX = std::max(tx, _mapSelectionStartX);
    _mapSelectionEndY = std::max(ty, _mapSelectionStartY);
}

// Nothing is painted while the button is held; the release paints the whole rectangle once, even
// if the pointer has left the map by then.
void TEditorSession::UpdatePaintTool(bool held, bool inMap, int tx, int ty)
{
    if (!_selectingMap) {
        if (held && inMap) StartMapSelection(tx, ty);
    } else if (held) {
        GrowMapSelection(inMap, tx, ty);
    } else {
        PaintRect(_editLayer, _mapSelectionStartX, _mapSelectionStartY, _mapSelectionEndX, _mapSelectionEndY,
                  _tileSelectionStartX, _tileSelectionStartY, _tileSelectionEndX, _tileSelectionEndY);
        _selectingMap = 0;
        SyncWindow(0);
    }
}

void TEditorSession::UpdateFillTool(bool held, bool inMap, int tx, int ty)
{
    if (!held || !inMap) return;
    FillRect(_editLayer, tx, ty, _tileSelectionStartX, _tileSelectionStartY, _tileSelectionEndX, _tileSelectionEndY);
    SyncWindow(0);
}

// Works in three stages across ticks: _selectingMap while the rectangle is drawn, _selectedMap
// once it stands, _draggingMapSelect while it is moved. Each tick handles one stage and returns.
void TEditorSession::UpdateSelectTool(bool held, bool inMap, int tx, int ty)
{
    const int x = _mapSelectionStartX, y = _mapSelectionStartY;
    const int width = _mapSelectionEndX - x + 1, height = _mapSelectionEndY - y + 1;
    if (!_selectedMap) {
        if (!_selectingMap) {
            if (held && inMap) StartMapSelection(tx, ty);
        } else if (held) {
            GrowMapSelection(inMap, tx, ty);
        } else {
            // _selectingMap stays set here; a press outside the selection clears both flags
            // together.
            _selectedMap = 1;
        }
        return;
    }
    if (!_draggingMapSelect) {
        if (!held) return;
        const bool onSelection = inMap && tx >= x && ty >= y && tx < x + width && ty < y + height;
        if (onSelection) {
            _draggingMapStartX = tx;
            _draggingMapStartY = ty;
            _draggingMapSelect = 1;
            // Must come before the first ShiftMapRect of the drag, which saves cells into this
            // snapshot and restores from it.
            TakeShiftSnapshot(x, y, width, height);
        } else {
            // This tick only drops the selection. If the button is still held on the next one, a
            // new rectangle starts there.
            _selectedMap = 0;
            _selectingMap = 0;
        }
        return;
    }
    if (!held) {
        _draggingMapSelect = 0;
        return;
    }
    const int dx = tx - _draggingMapStartX, dy = ty - _draggingMapStartY;
    if (dx == 0 && dy == 0) return;
    const int mapWidth = GetMapWidth(Map(), 0), mapHeight = GetMapHeight(Map(), 0);
    const auto inside = [&](int cx, int cy) { return cx >= 0 && cy >= 0 && cx < mapWidth && cy < mapHeight; };
    // Both corners must stay on the map, or the whole step is dropped: with a map 20 wide and a
    // selection over columns 17 to 19, dx = 1 moves nothing. The drag start is left alone, so the
    // next step still counts from the last applied position.
    if (!inside(_mapSelectionStartX + dx, _mapSelectionStartY + dy) || !inside(_mapSelectionEndX + dx, _mapSelectionEndY + dy))
        return;
    // Needs the rectangle as it was before the move, so the selection corners are changed only
    // afterwards.
    ShiftMapRect(_editLayer, x, y, width, height, dx, dy);
    // Makes the next distance relative to this step: a pointer going from column 5 to 7 to 8
    // shifts by 2, then by 1.
    _draggingMapStartX = tx;
    _draggingMapStartY = ty;
    _mapSelectionStartX = std::clamp(_mapSelectionStartX + dx, 0, mapWidth - 1);
    _mapSelectionStartY = std::clamp(_mapSelectionStartY + dy, 0, mapHeight - 1);
    _mapSelectionEndX = std::clamp(_mapSelectionEndX + dx, 0, mapWidth - 1);
    _mapSelectionEndY = std::clamp(_mapSelectionEndY + dy, 0, mapHeight - 1);
}
