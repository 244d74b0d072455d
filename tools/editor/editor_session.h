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

class TEditorFile;
class TEditorObject;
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
    // The property window follows the entity selection, and forgets an object that left
    // (null: whatever it shows); without a window nothing happens.
    virtual void ShowSelectionInProperties() {}
    virtual void ClearProperties(const TObject* onlyIfShowing) {}

    // Asks about unsaved changes: true when the command that asked may go on (nothing to
    // save, "no", or a successful save).
    bool CheckSaveRequired();
    // Asks about unsaved changes, then starts an empty map of five layers on the tileset of
    // the settings; false when the question stopped it.
    bool NewMap();

    // Map files (editor_map_files.cpp). Open asks about unsaved changes once, then loads the
    // file (an empty path asks for one); a file that gives no layers is reported and leaves
    // a new map without path. Save writes to the map's path, asking for one when it has none
    // or saveAs is 1, after copying an existing file to the next free backup; true when the
    // map was written. A failed write is reported and changes neither path nor flag.
    void OpenMap(const std::string& path);
    virtual bool SaveMap(int saveAs);
    // Saves, then starts the game on the map in a process of its own.
    void PlayMap();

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
    int _editMode = EDIT_MODE_MAP;
    int _editLayer = 2;
    int _editTool = EDIT_TOOL_PAINT;
    std::shared_ptr<TEntity> _selectedObject;
    int _showAreaShading = 0, _showLighting = 0;
    int _movingObject = 0, _movingObjectOffsetX = 0, _movingObjectOffsetY = 0;
    int _resizingObject = 0;
    int _gridSize = 4;
    // What the palette and the file tree have chosen: the entry new objects come from, and
    // the data file they take their image or sound from.
    std::shared_ptr<TEditorObject> _paletteSelection;
    std::shared_ptr<TEditorFile> _fileSelection;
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
    // Replaces the map by an empty one of five layers; no question.
    void ResetToNewMap();
    // Forgets the entities, the selection and the cameras after the map was replaced.
    void MapReplaced();
    // The tileset frame of each cell of the chosen block, row by row.
    std::vector<int> BlockFrames(int sx1, int sy1, int sx2, int sy2) const;
    void Stamp(TMapTile& tile, int frame);
    void UpdatePaintTool(bool held, bool inMap, int tx, int ty);
    void UpdateFillTool(bool held, bool inMap, int tx, int ty);
    void UpdateSelectTool(bool held, bool inMap, int tx, int ty);
    // The object side of UpdateMap (object_pointer.cpp): typing into a note, moving and
    // resizing the selection, choosing or placing an entity; pointer in map pixels.
    void UpdateObjects(bool held, int x, int y);
    void TypeIntoNote();
    void PressOnMap(int x, int y);
    void StartMapSelection(int tx, int ty);
    void GrowMapSelection(bool inMap, int tx, int ty);

    std::shared_ptr<TMap>& map_;
    std::string tilesetURL_;
    int mapRevision_ = 0;
};
