#pragma once
// The map editor's edit state and everything it does to the map that needs no display: the
// tile tools, the pointer-driven choosing and painting run once per timer tick, the state
// commands of the menus and the question about unsaved changes. TEditorWindow builds the
// gadgets around it; tests drive it directly with a map and pointer states.
#include "platform/object.h"
#include "tools/editor/editor_constants.h"
#include "tools/editor/shift_snapshot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TEntity;
class TImage;
class TMap;

// The pointer over a canvas as a tick sees it: position in canvas pixels, left button held.
struct TEditorPointer {
    int X = 0, Y = 0;
    bool Left = false;
};

// The paint controls that the stamp reads besides the colour and the flip flags.
struct TPaintControls {
    int AlphaPercent = 100;  // the alpha slider
    int CollisionItem = 0;   // the collision combo: 0 "None", 1 "Solid", ...
};

class TEditorSession : public TObject {
public:
    // Edits the map held in the slot (the editor replaces it on New).
    TEditorSession(std::shared_ptr<TMap>& map, std::string tilesetURL);
    ~TEditorSession() override;

    // Refreshes what shows the state; light 1 only the title and the status text.
    virtual void SyncWindow(int light) {}
    // Writes the map (the window's file commands); true when it was written.
    virtual bool SaveMap(int saveAs) { return false; }

    // Asks about unsaved changes: true when the command that asked may go on (nothing to
    // save, "no", or a successful save).
    bool CheckSaveRequired();
    // Asks about unsaved changes, then starts an empty map of five layers on the tileset of
    // the settings; false when the question stopped it.
    bool NewMap();

    // State commands of the menus and the tool bar.
    void SetEditLayer(int layer);
    void SetEditMode(int mode);
    void SetEditTool(int tool);
    void ToggleAreaShading();
    void ToggleLighting();
    void DeleteSelectedObject();
    // Flip flags from the flip combo's item (0 none, 1 horizontal, 2 vertical, 3 both).
    void SetFlipItem(int item);
    int FlipItem() const;

    // Tile tools (tile_tools.cpp), all on the map in the slot and doing nothing without a
    // tileset. Rectangles and positions are in tiles.
    void PaintRect(int layer, int x1, int y1, int x2, int y2, int sx1, int sy1, int sx2, int sy2);
    void FillRect(int layer, int x0, int y0, int sx1, int sy1, int sx2, int sy2);
    // The tile under the pointer (map canvas pixels) on the edited layer.
    void DeleteTiles(int pointerX, int pointerY);
    void TakeShiftSnapshot(int x, int y, int width, int height);
    void ShiftMapRect(int layer, int x, int y, int width, int height, int dx, int dy);

    // Once per timer tick while the pointer is over the tileset or the map canvas.
    void UpdateTileset(const TEditorPointer& pointer);
    void UpdateMap(const TEditorPointer& pointer);

    TMap& Map() const { return *map_; }
    const std::shared_ptr<TMap>& MapRef() const { return map_; }
    // Marks the map edited; the revision counts every edit.
    void MarkModified();
    int MapRevision() const { return mapRevision_; }
    // The map tile under a map canvas pixel (divisions toward zero), and whether it lies on
    // the map; false without a tileset.
    bool TileUnderPointer(int pointerX, int pointerY, int& tx, int& ty) const;

    int _tilesetCameraX = 0, _tilesetCameraY = 0;
    int _mapCameraX = 0, _mapCameraY = 0;
    int _movingMap = 0, _mapMoveX = 0, _mapMoveY = 0;
    int _movingTileset = 0, _tilesetMoveX = 0, _tilesetMoveY = 0;
    std::shared_ptr<TImage> _mapFullTileset;
    std::string _mapURL;
    int _mapModified = 0;
    int _selectingTiles = 0, _tileSelectionStartX = 0, _tileSelectionStartY = 0, _tileSelectionEndX = 0,
        _tileSelectionEndY = 0;
    int _selectingMap = 0, _mapSelectionStartX = 0, _mapSelectionStartY = 0, _mapSelectionEndX = 0,
        _mapSelectionEndY = 0;
    int _inTilesetCanvas = 0, _inMapCanvas = 0;
    int _editMode = EDIT_MODE_MAP;
    int _editLayer = 2;
    int _editTool = EDIT_TOOL_PAINT;
    std::shared_ptr<TEntity> _selectedObject;
    int _showAreaShading = 0, _showLighting = 0;
    int _mapMouseX = 0, _mapMouseY = 0;
    int _deletingTiles = 0;
    int _selectedMap = 0;
    int _draggingMapSelect = 0, _draggingMapStartX = 0, _draggingMapStartY = 0;
    int _colorR = 255, _colorG = 255, _colorB = 255;
    int _flipH = 0, _flipV = 0;
    TPaintControls _paintControls;
    TShiftSnapshot _shiftSnapshot;
    std::vector<std::shared_ptr<TEntity>> _shiftSnapshotEntities;

private:
    // The tileset frame of each cell of the chosen block, row by row.
    std::vector<int> BlockFrames(int sx1, int sy1, int sx2, int sy2) const;
    void Stamp(TMapTile& tile, int frame);
    void UpdatePaintTool(bool held, bool inMap, int tx, int ty);
    void UpdateFillTool(bool held, bool inMap, int tx, int ty);
    void UpdateSelectTool(bool held, bool inMap, int tx, int ty);
    void StartMapSelection(int tx, int ty);
    void GrowMapSelection(bool inMap, int tx, int ty);

    std::shared_ptr<TMap>& map_;
    std::string tilesetURL_;
    int mapRevision_ = 0;
};
