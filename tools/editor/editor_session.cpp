/*
 * Keeps the state of an editing session: the map and its path, whether it has unsaved changes, and
 * the layer, mode, tool, flips and selection in use. NewMap and OpenMap ask through
 * CheckSaveRequired before they drop a map, and finish in MapReplaced, which resets what belonged
 * to the old one. The map revision goes up with each replacement and each marked change, so a
 * reader can tell by comparing numbers that something is different.
 */
#include "tools/editor/editor_session.h"

#include "engine/graphics/image.h"
#include "platform/dialogs.h"
#include "tools/editor/editor_palette.h"
#include "world/entity_lists.h"
#include "world/map_functions.h"

TEditorSession::TEditorSession(std::shared_ptr<TMap>& map, std::string tilesetURL)
    : map_(map), tilesetURL_(std::move(tilesetURL))
{
    // The other methods use map_ without testing it for null.
    if (!map_) map_ = CreateMap();
}

TEditorSession::~TEditorSession() = default;

// True means the caller may drop the map: it was unchanged, was saved, or the user declined to
// save. False means a wanted save was cancelled or failed.
bool TEditorSession::CheckSaveRequired()
{
    bool proceed = true;
    if (_mapModified == 1 && Confirm("The current map has been modified, would you like to save first?")) {
        // The map counts as saved only once it was written; otherwise what asked stops here.
        if (SaveMap(0))
            _mapModified = 0;
        else
            proceed = false;
    }
    SyncWindow(0);
    return proceed;
}

bool TEditorSession::NewMap()
{
    if (!CheckSaveRequired()) return false;
    ResetToNewMap();
    return true;
}

// Asks nothing, so callers must have dealt with unsaved changes already.
void TEditorSession::ResetToNewMap()
{
    for (const auto& entity : EntityList.ToVector()) entity->Dispose();
    map_ = CreateMap();
    SetCurrentMap(map_);
    _mapFullTileset.reset();
    if (!tilesetURL_.empty()) {
        map_->Tileset = LoadINIImage(tilesetURL_);
        if (map_->Tileset) _mapFullTileset = TImage::LoadFromINI(tilesetURL_, 1);
    }
    for (int i = 0; i < EDITOR_LAYER_COUNT; ++i) map_->AddLayer(CreateLayer());
    // With no path, the next save asks for one.
    _mapURL.clear();
    MapReplaced();
}

// Call it once map_ and _mapURL are final, since it brings the window up to date.
void TEditorSession::MapReplaced()
{
    _tilesetCameraX = _tilesetCameraY = 0;
    _mapCameraX = _mapCameraY = 0;
    _mapModified = 0;
    _selectedObject.reset();
    _movingObject = 0;
    ++mapRevision_;
    SyncWindow(0);
    ClearProperties(nullptr);
}

void TEditorSession::SetEditLayer(int layer) { _editLayer = layer; }

void TEditorSession::SetEditMode(int mode) { _editMode = mode; }

void TEditorSession::SetEditTool(int tool)
{
    // A rectangle of one tool is no business of another: a selection left by the select tool
    // would otherwise be painted by the paint tool's first tick.
    if (tool != _editTool) _selectingMap = _selectedMap = _draggingMapSelect = 0;
    _editTool = tool;
}

void TEditorSession::ToggleAreaShading()
{
    _showAreaShading = _showAreaShading ? 0 : 1;
    // Areas are worked out when the shading is switched on, not when it goes off.
    if (_showAreaShading) map_->CalculateAreas();
}

void TEditorSession::ToggleLighting()
{
    _showLighting = _showLighting ? 0 : 1;
    if (_showLighting) EntityList.ForEach([](const std::shared_ptr<TEntity>& entity) { entity->GenerateLighting(); });
}

void TEditorSession::DeleteSelectedObject()
{
    if (!_selectedObject) return;
    // This second reference keeps the entity alive after the selection is reset, so the pointer
    // given to ClearProperties is still valid.
    const auto deleted = _selectedObject;
    deleted->Dispose();
    _selectedObject.reset();
    // A property sheet still showing the deleted entity would write into it.
    ClearProperties(deleted.get());
    MarkModified();
}

void TEditorSession::SetFlipItem(int item)
{
    // Item 1 is horizontal, 2 vertical, 3 both; any other value clears both flips. FlipItem is the
    // inverse and must change along with this.
    _flipH = item == 1 || item == 3 ? 1 : 0;
    _flipV = item == 2 || item == 3 ? 1 : 0;
}

int TEditorSession::FlipItem() const { return _flipH && _flipV ? 3 : _flipV ? 2 : _flipH ? 1 : 0; }

void TEditorSession::MarkModified()
{
    _mapModified = 1;
    ++mapRevision_;
}

bool TEditorSession::TileUnderPointer(int pointerX, int pointerY, int& tx, int& ty) const
{
    const TImage* tileset = map_->Tileset.get();
    if (!tileset || tileset->Width <= 0 || tileset->Height <= 0) return false;
    // With the camera at -64 and 32-pixel tiles, pointer x 100 gives (100 + 64) / 32 = tile 5.
    tx = (pointerX - _mapCameraX) / tileset->Width;
    ty = (pointerY - _mapCameraY) / tileset->Height;
    // The map size is taken in tiles here (second argument 0), unlike the pixel size used for
    // rendering. Past the far edge tx and ty are still written, so callers must go by the result.
    return tx >= 0 && ty >= 0 && tx < GetMapWidth(*map_, 0) && ty < GetMapHeight(*map_, 0);
}
