#pragma once
// The map editor's modes, tools, menu ids and tool-bar buttons.

constexpr int EDIT_MODE_MAP = 0;
constexpr int EDIT_MODE_COLLISION = 1;
constexpr int EDIT_MODE_OBJECT = 2;

constexpr int EDIT_TOOL_SELECT = 0;
constexpr int EDIT_TOOL_PAINT = 1;
constexpr int EDIT_TOOL_FILL = 2;

// A map of the editor has five layers; the third is edited at start.
constexpr int EDITOR_LAYER_COUNT = 5;

constexpr int MENU_NEW = 1;
constexpr int MENU_OPEN = 2;
constexpr int MENU_SAVE = 3;
constexpr int MENU_SAVEAS = 4;
constexpr int MENU_EXIT = 5;
constexpr int MENU_LAYER_1 = 6;  // to MENU_LAYER_1 + 4
constexpr int MENU_MODE_TILEMAP = 11;
constexpr int MENU_MODE_COLLISION = 12;
constexpr int MENU_MODE_OBJECT = 13;
constexpr int MENU_OBJECT_PROPERTIES = 14;
constexpr int MENU_DELETE_OBJECT = 15;
constexpr int MENU_MAP_PROPERTIES = 16;
constexpr int MENU_SHOW_ZONE_ENCAPSULATION = 17;
constexpr int MENU_SHOW_LIGHTING = 18;
constexpr int MENU_ABOUT = 19;
constexpr int MENU_PLAY_MAP = 20;
constexpr int MENU_TOOL_PAINT = 21;
constexpr int MENU_TOOL_FILL = 22;
constexpr int MENU_BUILD_MOD = 23;
constexpr int MENU_TOOL_SELECT = 24;
constexpr int MENU_RENDER_MAP = 34;

// Tool-bar buttons by index (the gaps between groups have no name).
constexpr int TOOLBAR_NEW_MAP = 0;
constexpr int TOOLBAR_OPEN_MAP = 1;
constexpr int TOOLBAR_SAVE_MAP = 2;
constexpr int TOOLBAR_MODE_FIRST = 4;    // 4 + mode
constexpr int TOOLBAR_LAYER_FIRST = 8;   // 8 + layer
constexpr int TOOLBAR_TOOL_FIRST = 14;   // 14 + tool
constexpr int TOOLBAR_MAP_PROPERTIES = 18;
constexpr int TOOLBAR_OBJECT_PROPERTIES = 20;
constexpr int TOOLBAR_DELETE_OBJECT = 21;
constexpr int TOOLBAR_SHOW_ZONES = 23;
constexpr int TOOLBAR_SHOW_LIGHTING = 24;
constexpr int TOOLBAR_PLAY_MAP = 26;
constexpr int TOOLBAR_BUTTON_COUNT = 27;

// Hot keys: S with Control saves, bare H and V flip the painted tiles.
constexpr int HOTKEY_SAVE = 83;
constexpr int HOTKEY_FLIP_HORIZONTAL = 72;
constexpr int HOTKEY_FLIP_VERTICAL = 86;
