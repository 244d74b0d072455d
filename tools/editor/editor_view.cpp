/*
 * Works out what the window shows from the session's edit state, as plain values and without
 * touching a gadget. Menu and tool-bar states come out as lists of the ids that are on, so an id
 * missing from its list means off. The session is only read.
 */
#include "tools/editor/editor_view.h"

#include "engine/graphics/image.h"
#include "platform/filesystem.h"
#include "tools/editor/editor_session.h"
#include "world/map.h"

TEditorView ComposeEditorView(const TEditorSession& s, const std::string& gameName)
{
    TEditorView view;
    view.Title = gameName + " SDK";
    if (!s._mapURL.empty()) view.Title += " - " + StripDir(s._mapURL);
    if (s._mapModified == 1) view.Title += "*";

    // Layer and mode count from zero and are added to the first id of their group, so those ids
    // must stay consecutive: layer 2 checks MENU_LAYER_1 + 2.
    view.CheckedMenus = {MENU_LAYER_1 + s._editLayer, MENU_MODE_TILEMAP + s._editMode};
    view.CheckedMenus.push_back(s._editTool == EDIT_TOOL_SELECT ? MENU_TOOL_SELECT
                                : s._editTool == EDIT_TOOL_PAINT ? MENU_TOOL_PAINT
                                                                 : MENU_TOOL_FILL);
    view.SelectedButtons = {TOOLBAR_MODE_FIRST + s._editMode, TOOLBAR_LAYER_FIRST + s._editLayer,
                            TOOLBAR_TOOL_FIRST + s._editTool};
    if (s._showAreaShading) {
        view.CheckedMenus.push_back(MENU_SHOW_ZONE_ENCAPSULATION);
        view.SelectedButtons.push_back(TOOLBAR_SHOW_ZONES);
    }
    if (s._showLighting) {
        view.CheckedMenus.push_back(MENU_SHOW_LIGHTING);
        view.SelectedButtons.push_back(TOOLBAR_SHOW_LIGHTING);
    }

    view.AlphaSliderEnabled = view.FlipComboEnabled = s._editMode == EDIT_MODE_MAP;
    view.CollisionComboEnabled = s._editMode == EDIT_MODE_COLLISION;
    view.ShowTileset = s._editMode != EDIT_MODE_OBJECT;
    view.ObjectCommandsEnabled = s._editMode == EDIT_MODE_OBJECT && s._selectedObject != nullptr;
    view.FlipItem = s.FlipItem();

    const TImage* tileset = s.Map().Tileset.get();
    // Both sizes are divisors below, so zero must not get through.
    if (tileset && tileset->Width > 0 && tileset->Height > 0) {
        // Pointer 100 with camera -60 is map pixel 160, tile 5 at a width of 32. Division goes
        // toward zero, so pixels -31 to 31 all read as tile 0.
        const int px = s._mapMouseX - s._mapCameraX, py = s._mapMouseY - s._mapCameraY;
        view.StatusText = "Tile Position:{" + std::to_string(px / tileset->Width) + "," +
                          std::to_string(py / tileset->Height) + "} Pixel Position:{" + std::to_string(px) + "," +
                          std::to_string(py) + "} Camera Position:{" + std::to_string(s._mapCameraX) + "," +
                          std::to_string(s._mapCameraY) + "}      H/V=Flip Tiles, Shift+RMB=Delete Tile";
    }
    return view;
}
