#pragma once
// What the editor's menu items and tool-bar buttons do, as tables the window builds its bars
// from and dispatches through.
#include <string>
#include <vector>

enum class TEditorCommandKind {
    None,
    NewMap,
    OpenMap,
    SaveMap,
    SaveMapAs,
    PlayMap,
    Exit,
    SetLayer,  // Value: the layer
    SetMode,   // Value: EDIT_MODE_*
    SetTool,   // Value: EDIT_TOOL_*
    ObjectProperties,
    DeleteObject,
    MapProperties,
    ToggleAreaShading,
    ToggleLighting,
    BuildMod,
    RenderMap,
    About,
};

struct TEditorCommand {
    TEditorCommandKind Kind = TEditorCommandKind::None;
    int Value = 0;
    bool operator==(const TEditorCommand&) const = default;
};

TEditorCommand MenuCommand(int id);
TEditorCommand ToolbarCommand(int index);

// One line of the menu table in the order the bar is built. Id 0 is a separator in the menu
// named by Path.
struct TEditorMenuEntry {
    std::string Path;
    int Id = 0;
    int Key = 0;
    int Mods = 0;
    std::string Icon;  // file under "pak::Bin\Graphics\Editor\menu\", "" for none
    bool Checkable = false;
};
const std::vector<TEditorMenuEntry>& EditorMenuTable();
// The tool bar's tips by button index; "" is a gap.
const std::vector<std::string>& EditorToolbarTips();

// The about notice's text.
std::string EditorAboutText();
