/*
 * Turns menu ids and toolbar button positions into one shared set of commands, and supplies the
 * menu table, button tips and about text. A command is a kind and, for modes, tools and layers, a
 * value telling which one. The menu table carries the ids that MenuCommand turns into commands, so
 * a new entry needs a line in both, and a toolbar button for it a case in ToolbarCommand as well.
 */
#include "tools/editor/editor_commands.h"

#include "platform/gui/gui_events.h"
#include "platform/gui/gui_keys.h"
#include "tools/editor/editor_constants.h"

namespace {
using K = TEditorCommandKind;
constexpr int CTRL = MODIFIER_CONTROL;

// The path names the menus from the top down, split by "/", with the entry's own label last.
TEditorMenuEntry Item(std::string path, int id, int key, int mods, std::string icon, bool checkable = false)
{
    return {std::move(path), id, key, mods, std::move(icon), checkable};
}

// The path is just the menu the separator goes in; id, key and modifiers are all 0.
TEditorMenuEntry Separator(std::string menu) { return Item(std::move(menu), 0, 0, 0, ""); }
}  // namespace

// Each case gives the kind and, where one is needed, its value; an id that matches nothing gives a
// default-constructed command.
TEditorCommand MenuCommand(int id)
{
    switch (id) {
    case MENU_NEW: return {K::NewMap};
    case MENU_OPEN: return {K::OpenMap};
    case MENU_SAVE: return {K::SaveMap};
    case MENU_SAVEAS: return {K::SaveMapAs};
    case MENU_PLAY_MAP: return {K::PlayMap};
    case MENU_EXIT: return {K::Exit};
    case MENU_MODE_TILEMAP: return {K::SetMode, EDIT_MODE_MAP};
    case MENU_MODE_COLLISION: return {K::SetMode, EDIT_MODE_COLLISION};
    case MENU_MODE_OBJECT: return {K::SetMode, EDIT_MODE_OBJECT};
    case MENU_TOOL_SELECT: return {K::SetTool, EDIT_TOOL_SELECT};
    case MENU_TOOL_PAINT: return {K::SetTool, EDIT_TOOL_PAINT};
    case MENU_TOOL_FILL: return {K::SetTool, EDIT_TOOL_FILL};
    case MENU_OBJECT_PROPERTIES: return {K::ObjectProperties};
    case MENU_DELETE_OBJECT: return {K::DeleteObject};
    case MENU_MAP_PROPERTIES: return {K::MapProperties};
    case MENU_SHOW_ZONE_ENCAPSULATION: return {K::ToggleAreaShading};
    case MENU_SHOW_LIGHTING: return {K::ToggleLighting};
    case MENU_BUILD_MOD: return {K::BuildMod};
    case MENU_RENDER_MAP: return {K::RenderMap};
    case MENU_ABOUT: return {K::About};
    default: break;
    }
    // Layer ids are consecutive and the value counts from 0: MENU_LAYER_1 + 2, labelled "Layer 3",
    // gives SetLayer with 2.
    if (id >= MENU_LAYER_1 && id < MENU_LAYER_1 + EDITOR_LAYER_COUNT) return {K::SetLayer, id - MENU_LAYER_1};
    return {};
}

// Works from the button's position. Single buttons are matched first, then the runs of mode, layer
// and tool buttons.
TEditorCommand ToolbarCommand(int index)
{
    switch (index) {
    case TOOLBAR_NEW_MAP: return {K::NewMap};
    case TOOLBAR_OPEN_MAP: return {K::OpenMap};
    case TOOLBAR_SAVE_MAP: return {K::SaveMap};
    case TOOLBAR_MAP_PROPERTIES: return {K::MapProperties};
    case TOOLBAR_OBJECT_PROPERTIES: return {K::ObjectProperties};
    case TOOLBAR_DELETE_OBJECT: return {K::DeleteObject};
    case TOOLBAR_SHOW_ZONES: return {K::ToggleAreaShading};
    case TOOLBAR_SHOW_LIGHTING: return {K::ToggleLighting};
    case TOOLBAR_PLAY_MAP: return {K::PlayMap};
    default: break;
    }
    // The offset within the run is used as the mode itself, so the three buttons must stand in the
    // order of the EDIT_MODE values. The same holds for the tools below.
    if (index >= TOOLBAR_MODE_FIRST && index < TOOLBAR_MODE_FIRST + 3) return {K::SetMode, index - TOOLBAR_MODE_FIRST};
    if (index >= TOOLBAR_LAYER_FIRST && index < TOOLBAR_LAYER_FIRST + EDITOR_LAYER_COUNT)
        return {K::SetLayer, index - TOOLBAR_LAYER_FIRST};
    if (index >= TOOLBAR_TOOL_FIRST && index < TOOLBAR_TOOL_FIRST + 3) return {K::SetTool, index - TOOLBAR_TOOL_FIRST};
    return {};
}

// The table is built on the first call and kept from then on, so the returned reference stays
// valid. The number of layer entries follows EDITOR_LAYER_COUNT, which is why the table is joined
// from three parts: the File menu, the layers and the rest.
const std::vector<TEditorMenuEntry>& EditorMenuTable()
{
    static const std::vector<TEditorMenuEntry> table = [] {
        // Function keys are counted on from F1: KEY_F1 + 4 makes Play Map F5, and KEY_F1 + 3 with
        // CTRL makes Exit Ctrl+F4.
        std::vector<TEditorMenuEntry> t = {
            Item("&File/&New", MENU_NEW, 'N', CTRL, "new.png"),
            Item("&File/&Open", MENU_OPEN, 'O', CTRL, "open.png"),
            Separator("&File"),
            Item("&File/&Save", MENU_SAVE, 'S', CTRL, "save.png"),
            // Not Ctrl+S as Save: one key cannot choose between the two.
            Item("&File/Save &As", MENU_SAVEAS, 'S', CTRL | MODIFIER_SHIFT, "saveas.png"),
            Separator("&File"),
            Item("&File/Play Map", MENU_PLAY_MAP, KEY_F1 + 4, 0, "play.png"),
            Separator("&File"),
            Item("&File/E&xit", MENU_EXIT, KEY_F1 + 3, CTRL, ""),
        };
        for (int layer = 0; layer < EDITOR_LAYER_COUNT; ++layer)
            t.push_back(Item("&Edit/&Change Layer/Layer " + std::to_string(layer + 1), MENU_LAYER_1 + layer, 0, 0,
                             "layer.png", true));
        const std::vector<TEditorMenuEntry> rest = {
            Item("&Edit/&Change Mode/Tilemap", MENU_MODE_TILEMAP, 0, 0, "tilemap.png", true),
            Item("&Edit/&Change Mode/Collision", MENU_MODE_COLLISION, 0, 0, "collision.png", true),
            Item("&Edit/&Change Mode/Object", MENU_MODE_OBJECT, 0, 0, "object_properties.png", true),
            Item("&Edit/&Change Tool/Select", MENU_TOOL_SELECT, 0, 0, "select.png", true),
            Item("&Edit/&Change Tool/Paint", MENU_TOOL_PAINT, 0, 0, "paint.png", true),
            Item("&Edit/&Change Tool/Flood", MENU_TOOL_FILL, 0, 0, "fill.png", true),
            Separator("&Edit"),
            Item("&Edit/Object Properties", MENU_OBJECT_PROPERTIES, 'L', CTRL, "object_properties.png"),
            Separator("&Edit"),
            Item("&Edit/Delete Object", MENU_DELETE_OBJECT, KEY_DELETE, 0, "object_delete.png"),
            Item("&Map/&Map Properties", MENU_MAP_PROPERTIES, 'P', CTRL, "map_properties.png"),
            Separator("&Map"),
            Item("&Map/Toggle Zone Encapsulation", MENU_SHOW_ZONE_ENCAPSULATION, 0, 0, "zone.png", true),
            Item("&Map/Toggle Lighting", MENU_SHOW_LIGHTING, 0, 0, "about.png", true),
            Item("&Tools/Build Mod File ...", MENU_BUILD_MOD, 0, 0, "build.png"),
            Separator("&Tools"),
            Item("&Tools/Render Map ...", MENU_RENDER_MAP, 0, 0, "tilemap.png"),
            Item("&Help/&About DV SDK ...", MENU_ABOUT, 0, 0, "about.png"),
        };
        t.insert(t.end(), rest.begin(), rest.end());
        return t;
    }();
    return table;
}

const std::vector<std::string>& EditorToolbarTips()
{
    // Tips go by position, and an empty entry holds a place between two groups: "Edit Map" is
    // entry 4 and "Select" entry 14. Adding or removing one shifts all that follow, so the TOOLBAR
    // positions have to be checked with it.
    static const std::vector<std::string> tips = {
        "New Map",      "Open Map",     "Save Map",     "",
        "Edit Map",     "Edit Collision", "Edit Objects", "",
        "Edit Layer 1", "Edit Layer 2", "Edit Layer 3", "Edit Layer 4",
        "Edit Layer 5", "",             "Select",       "Paint",
        "Fill",         "",             "Map Properties", "",
        "Object Properties", "Delete Object", "",       "Show Map Zones",
        "Show Lighting", "",            "Play Map",
    };
    return tips;
}

// The version shown is part of the literal text.
std::string EditorAboutText()
{
    return "Drovask - SDK\nVersion 323\n\nMade by the Drovask developers.";
}
