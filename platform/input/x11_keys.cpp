/*
 * Maps X11 symbols and buttons to key codes. Symbols in contiguous runs (digits, letters, keypad
 * digits, F1 to F12) are computed from their offset in the run; the others are looked up in a
 * table, and a symbol found in neither gives 0.
 */
#include "platform/input/x11_keys.h"

#include <X11/keysym.h>

#include <unordered_map>

namespace {

const std::unordered_map<unsigned long, int>& NamedKeySyms()
{
    // Built once, on the first lookup. Several symbols may share a code: the keypad's End gives 97
    // just as its 1 does (96 + 1), so a key keeps its code whichever of the two symbols arrives.
    static const std::unordered_map<unsigned long, int> table = {
        {XK_BackSpace, 8}, {XK_Tab, 9}, {XK_ISO_Left_Tab, 9}, {XK_Clear, 12}, {XK_Return, 13},
        {XK_KP_Enter, 13}, {XK_Pause, 19}, {XK_Caps_Lock, 20}, {XK_Escape, 27}, {XK_space, 32},
        {XK_Prior, 33}, {XK_Next, 34}, {XK_End, 35}, {XK_Home, 36}, {XK_Left, 37}, {XK_Up, 38},
        {XK_Right, 39}, {XK_Down, 40}, {XK_Select, 41}, {XK_Print, 42}, {XK_Execute, 43},
        {XK_Insert, 45}, {XK_Delete, 46}, {XK_Super_L, 91}, {XK_Super_R, 92}, {XK_Menu, 93},
        {XK_KP_Insert, 96}, {XK_KP_End, 97}, {XK_KP_Down, 98}, {XK_KP_Next, 99}, {XK_KP_Left, 100},
        {XK_KP_Begin, 101}, {XK_KP_Right, 102}, {XK_KP_Home, 103}, {XK_KP_Up, 104}, {XK_KP_Prior, 105},
        {XK_KP_Multiply, 106}, {XK_KP_Add, 107}, {XK_KP_Separator, 108}, {XK_KP_Subtract, 109},
        {XK_KP_Decimal, 110}, {XK_KP_Delete, 110}, {XK_KP_Divide, 111}, {XK_Num_Lock, 144},
        {XK_Scroll_Lock, 145}, {XK_Shift_L, 160}, {XK_Shift_R, 161}, {XK_Control_L, 162},
        {XK_Control_R, 163}, {XK_Alt_L, 164}, {XK_Alt_R, 165}, {XK_ISO_Level3_Shift, 165},
        {XK_semicolon, 186}, {XK_equal, 187}, {XK_comma, 188}, {XK_minus, 189}, {XK_period, 190},
        {XK_slash, 191}, {XK_grave, 192}, {XK_bracketleft, 219}, {XK_backslash, 220},
        {XK_bracketright, 221}, {XK_apostrophe, 222}, {XK_less, 226},
    };
    return table;
}

}  // namespace

int TranslateX11KeySym(unsigned long keysym)
{
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<int>(48 + (keysym - XK_0));
    // Both cases give one code: c and C are each 65 + 2 = 67.
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<int>(65 + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<int>(65 + (keysym - XK_A));
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<int>(96 + (keysym - XK_KP_0));
    if (keysym >= XK_F1 && keysym <= XK_F12) return static_cast<int>(112 + (keysym - XK_F1));
    const auto found = NamedKeySyms().find(keysym);
    return found == NamedKeySyms().end() ? 0 : found->second;
}

int TranslateX11Button(unsigned int button)
{
    switch (button) {
    case 1: return 1;
    // Middle and right swap numbers here; X11 buttons from 4 up, such as the wheel, give 0.
    case 2: return 3;
    case 3: return 2;
    default: return 0;
    }
}
