#pragma once
// Key codes of the GUI layer's hot keys and menu shortcuts: letters as their upper-case
// character, digits as themselves, and the named keys below.
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_TAB = 9;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_SPACE = 32;
constexpr int KEY_DELETE = 46;
constexpr int KEY_F1 = 112;  // F1 to F12 follow on

// The toolkit's shortcut value for a key code with modifier bits (MODIFIER_*).
int ToolkitShortcut(int key, int mods);
// The key code of a toolkit key value, 0 for a key without one.
int KeyFromToolkit(int toolkitKey);
// The modifier bits of a toolkit event state.
int ModifiersFromToolkit(int toolkitState);
