/*
 * Translates key codes and modifier bits between the GUI layer and FLTK, outwards for shortcuts
 * and inwards for key events.
 */
#include "platform/gui/gui_keys.h"

#include "platform/gui/gui_events.h"

#include <FL/Enumerations.H>

int ToolkitShortcut(int key, int mods)
{
    int shortcut = 0;
    // The toolkit names letter keys in lower case, so 'S' becomes 's'. Letters must come in upper
    // case, as 'p' has the same value as KEY_F1 (112).
    if (key >= 'A' && key <= 'Z')
        shortcut = key - 'A' + 'a';
    else if (key >= KEY_F1 && key < KEY_F1 + 12)
        shortcut = FL_F + 1 + (key - KEY_F1);
    else if (key == KEY_DELETE)
        shortcut = FL_Delete;
    else if (key == KEY_ENTER)
        shortcut = FL_Enter;
    else if (key == KEY_ESCAPE)
        shortcut = FL_Escape;
    else if (key == KEY_BACKSPACE)
        shortcut = FL_BackSpace;
    else if (key == KEY_TAB)
        shortcut = FL_Tab;
    else
        shortcut = key;
    if (mods & MODIFIER_SHIFT) shortcut |= FL_SHIFT;
    if (mods & MODIFIER_CONTROL) shortcut |= FL_CTRL;
    if (mods & MODIFIER_OPTION) shortcut |= FL_ALT;
    if (mods & MODIFIER_SYSTEM) shortcut |= FL_META;
    return shortcut;
}

int KeyFromToolkit(int toolkitKey)
{
    if (toolkitKey >= 'a' && toolkitKey <= 'z') return toolkitKey - 'a' + 'A';
    if ((toolkitKey >= '0' && toolkitKey <= '9') || toolkitKey == ' ') return toolkitKey;
    if (toolkitKey > FL_F && toolkitKey <= FL_F + 12) return KEY_F1 + (toolkitKey - FL_F - 1);
    switch (toolkitKey) {
    case FL_Delete: return KEY_DELETE;
    // The keypad's Enter shares this code, so translating back gives the main Enter.
    case FL_Enter:
    case FL_KP_Enter: return KEY_ENTER;
    case FL_Escape: return KEY_ESCAPE;
    case FL_BackSpace: return KEY_BACKSPACE;
    case FL_Tab: return KEY_TAB;
    default: return 0;
    }
}

// Other state bits, such as Caps Lock or a held mouse button, are dropped, so they cannot upset
// RaiseHotKey's exact comparison.
int ModifiersFromToolkit(int toolkitState)
{
    int mods = 0;
    if (toolkitState & FL_SHIFT) mods |= MODIFIER_SHIFT;
    if (toolkitState & FL_CTRL) mods |= MODIFIER_CONTROL;
    if (toolkitState & FL_ALT) mods |= MODIFIER_OPTION;
    if (toolkitState & FL_META) mods |= MODIFIER_SYSTEM;
    return mods;
}
