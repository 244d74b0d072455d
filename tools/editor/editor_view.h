#pragma once
// What the editor window shows for a state of the session: title, menu checks, tool-bar
// states, which controls are enabled and the status line. SyncWindow applies it.
#include <optional>
#include <string>
#include <vector>

class TEditorSession;

struct TEditorView {
    std::string Title;
    std::vector<int> CheckedMenus;     // among the layer, mode, tool and toggle items
    std::vector<int> SelectedButtons;  // among tool-bar buttons 4 to 17, 23 and 24
    bool ObjectCommandsEnabled = false;  // buttons 20, 21 and the two object menu items
    bool ShowTileset = true;             // the tileset canvas, else the two trees
    bool CollisionComboEnabled = false;
    bool AlphaSliderEnabled = false;
    bool FlipComboEnabled = false;
    int FlipItem = 0;
    // Absent without a tileset: the status line keeps its last text.
    std::optional<std::string> StatusText;
};

TEditorView ComposeEditorView(const TEditorSession& session, const std::string& gameName);
